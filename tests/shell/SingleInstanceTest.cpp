// The instance lock and the message to the running instance.
#include "ShellFixture.h"
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSysInfo>
#include <QTemporaryDir>

namespace {

// Every test gets a fresh folder and passes it to TSingleInstance, so instances within one test
// compete with each other and not with those of another test.
class SingleInstanceTest : public ::testing::Test
{
protected:
    QString Folder() const { return FFolder.path() + QStringLiteral("/"); }

private:
    QTemporaryDir FFolder;
};

// The messages an instance receives, as "msg wParam lParam".
class THeard
{
public:
    // The connection hangs on the instance, not on this object, and the lambda keeps a pointer to
    // this. A THeard must therefore stay in place for as long as its instance can still deliver
    // messages.
    explicit THeard(TSingleInstance& instance)
    {
        QObject::connect(&instance, &TSingleInstance::MessageReceived, &instance,
                         [this](unsigned msg, qintptr wParam, qintptr lParam) {
                             FTexts << QStringLiteral("%1 %2 %3").arg(msg).arg(wParam).arg(lParam);
                         });
    }
    // Lets the event loop deliver, for at most ten seconds.
    QStringList Wait()
    {
        const QDeadlineTimer deadline(10000);
        while (FTexts.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The wait ends with the first message. After ten silent seconds the list is still empty,
        // so the caller's comparison fails instead of hanging.
        return FTexts;
    }

private:
    QStringList FTexts;
};

TEST_F(SingleInstanceTest, FilesReachTheFirstWhateverTheirNames)
{
    TSingleInstance first(Folder());
    ASSERT_TRUE(first.IsFirstInstance());
    QList<QStringList> received;
    QObject::connect(&first, &TSingleInstance::FilesReceived, &first,
                     [&received](const QStringList& files) { received << files; });

    // Names that a careless message format would break: a space, UTF-8 letters beyond ASCII and a
    // line break. The last one reads exactly as THeard prints WM_OTHER_INSTANCE, yet it must
    // arrive as a file.
    const QStringList files = {"/home/u/a b.gif", QString::fromUtf8("/tmp/\xc3\xa9t\xc3\xa9.png"), "/tmp/two\nlines.gif",
                               "/tmp/1125 0 0"};
    TSingleInstance second(Folder());
    ASSERT_FALSE(second.IsFirstInstance());
    EXPECT_TRUE(second.PostFilesToRunningInstance(files));
    const QDeadlineTimer deadline(10000);
    // Both instances live in this process, so the test has to turn the event loop itself for the
    // first one to receive anything.
    while (received.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One post must give one signal with the whole list in its order, not a signal per file.
    EXPECT_EQ(received, QList<QStringList>({files}));
    // Plain messages still pass after them.
    THeard heard(first);
    EXPECT_TRUE(second.PostToRunningInstance(WM_OTHER_INSTANCE));
    EXPECT_EQ(heard.Wait(), QStringList({"1125 0 0"}));
}

TEST_F(SingleInstanceTest, FirstHoldsTheLockAndHearsFromLaterOnes)
{
    // Held by pointer so that the test can end this instance while the second one is still alive.
    auto first = std::make_unique<TSingleInstance>(Folder());
    ASSERT_TRUE(first->IsFirstInstance());
    THeard heard(*first);

    TSingleInstance second(Folder());
    EXPECT_FALSE(second.IsFirstInstance());
    EXPECT_TRUE(second.PostToRunningInstance(WM_OTHER_INSTANCE));
    EXPECT_EQ(heard.Wait(), QStringList({"1125 0 0"}));

    // Once the first has gone, the next start is the first again.
    first.reset();
    TSingleInstance third(Folder());
    EXPECT_TRUE(third.IsFirstInstance());
    // An instance that was refused is not promoted when the lock becomes free; only a new start
    // takes over.
    EXPECT_FALSE(second.IsFirstInstance());
}

TEST_F(SingleInstanceTest, LockWithoutARunningWindowIsStale)
{
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    // Read while QProcess still knows the process, because it reports 0 once the process has
    // ended.
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const struct
    {
        const char* Name;
        QByteArray Bytes;  // null: an empty folder in the lock's place
    } stale[] = {
        {"a process that has ended", QByteArray::number(deadPid) + "\nVexo\n" + host + "\n"},
        {"a live process without a window", QByteArray::number(QCoreApplication::applicationPid()) + "\nVexo\n" + host + "\n"},
        {"empty", QByteArray("")},
        {"garbage", QByteArray("\x01\x02 no lock here\n")},
        {"a folder", QByteArray()},
    };
    for (const auto& test : stale) {
        SCOPED_TRACE(test.Name);
        QTemporaryDir folder;
        const QString dir = folder.path() + QStringLiteral("/");
        // The probe only supplies the lock and socket paths and is not asked whether it is first.
        // The instance created below must get the lock while the probe still exists.
        TSingleInstance probe(dir);
        if (test.Bytes.isNull()) {
            ASSERT_TRUE(QDir().mkdir(probe.LockFileName()));
        } else {
            QFile lock(probe.LockFileName());
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(test.Bytes);
        }
        // A Unix socket cannot be bound to a path that already exists. The message heard at the
        // end of the round proves that the first instance cleared this leftover and listens.
        QFile socket(probe.ServerName());  // and the socket file a crash leaves
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
        socket.close();

        TSingleInstance first(dir);
        ASSERT_TRUE(first.IsFirstInstance());
        // Taking over a stale lock is normal operation, so it must not leave a problem to report.
        EXPECT_TRUE(first.LockProblem().isEmpty()) << first.LockProblem().toStdString();
        THeard heard(first);
        TSingleInstance second(dir);
        EXPECT_FALSE(second.IsFirstInstance());
        EXPECT_TRUE(second.PostToRunningInstance(WM_OTHER_INSTANCE));
        EXPECT_EQ(heard.Wait(), QStringList({"1125 0 0"}));
    }
}

TEST_F(SingleInstanceTest, LockThatCannotBeTakenSaysWhyAndTheWindowStillOpens)
{
    TSingleInstance probe(Folder());
    // Unlike the empty folder in the stale cases, this one has contents. The instance must still
    // count as first, name the path in its explanation and leave the contents untouched.
    ASSERT_TRUE(QDir().mkpath(probe.LockFileName() + QStringLiteral("/something of the user's")));
    TSingleInstance first(Folder());
    EXPECT_TRUE(first.IsFirstInstance());
    EXPECT_TRUE(first.LockProblem().contains(probe.LockFileName())) << first.LockProblem().toStdString();
    EXPECT_TRUE(first.LockProblem().contains(QStringLiteral("remove"))) << first.LockProblem().toStdString();
    EXPECT_TRUE(QFileInfo::exists(probe.LockFileName() + QStringLiteral("/something of the user's")));
}

TEST_F(SingleInstanceTest, NobodyToTellWhenNoInstanceListens)
{
    // No instance was asked to become first here, so the post must report failure rather than
    // pretend that someone heard it.
    TSingleInstance lone(Folder());
    EXPECT_FALSE(lone.PostToRunningInstance(WM_OTHER_INSTANCE));
}

} // namespace
