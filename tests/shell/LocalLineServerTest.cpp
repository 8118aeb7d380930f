// Lines between processes of one user over a Unix domain socket.
#include "LocalLineServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <future>

#include <sys/stat.h>

namespace {

constexpr int TIMEOUT_MS = 5000;

// The lines a server hears, gathered while the event loop runs.
class TLines
{
public:
    explicit TLines(TLocalLineServer& server)
    {
        QObject::connect(&server, &TLocalLineServer::LineReceived, &server,
                         [this](const QByteArray& line) { FLines << QString::fromUtf8(line); });
    }
    // Lets the event loop deliver until count lines came, for at most ten
    // seconds, and a moment longer for any that should not come.
    QStringList Wait(int count)
    {
        const QDeadlineTimer deadline(10000);
        while (FLines.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return std::exchange(FLines, {});
    }

private:
    QStringList FLines;
};

TEST(LocalLineServerTest, EndedLinesArriveInOrderAndAnOverlongOneIsDropped)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/channel");
    TLocalLineServer server;
    ASSERT_TRUE(server.Listen(path));
    TLines lines(server);

    struct stat status{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the socket is the user's alone";

    ASSERT_TRUE(TLocalLineServer::Send(path, "one\ntwo \xC3\xA4\n\nnever ended", TIMEOUT_MS));
    EXPECT_EQ(lines.Wait(3), QStringList({"one", "two \u00E4", ""}));

    // A sender that never ends its line loses its connection, not the server.
    // It sends from a thread of its own: the server reads on this one.
    auto overlong = std::async(std::launch::async, [&path] {
        return TLocalLineServer::Send(path, QByteArray(5 * 1024 * 1024, 'x'), TIMEOUT_MS);
    });
    while (overlong.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(TLocalLineServer::Send(path, "after\n", TIMEOUT_MS));
    EXPECT_EQ(lines.Wait(1), QStringList({"after"}));
}

// The window answers some lines with a message box, whose event loop runs
// while the connection has more to say or has ended.
TEST(LocalLineServerTest, AReceiverThatRunsAnEventLoopGetsTheRestAfterwardsInOrder)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/channel");
    TLocalLineServer server;
    ASSERT_TRUE(server.Listen(path));
    QStringList heard;
    QObject::connect(&server, &TLocalLineServer::LineReceived, &server, [&heard](const QByteArray& line) {
        heard << QString::fromUtf8(line);
        if (heard.size() == 1) {
            QEventLoop box;
            QTimer::singleShot(200, &box, &QEventLoop::quit);
            box.exec();
            heard << QStringLiteral("(box closed)");
        }
    });
    ASSERT_TRUE(TLocalLineServer::Send(path, "one\ntwo\n", TIMEOUT_MS));
    const QDeadlineTimer deadline(10000);
    while (heard.size() < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(heard, QStringList({"one", "(box closed)", "two"}));
}

TEST(LocalLineServerTest, NothingAnswersOnceTheServerIsGoneOrCouldNotListen)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/channel");
    {
        TLocalLineServer server;
        ASSERT_TRUE(server.Listen(path));
        EXPECT_TRUE(TLocalLineServer::Answers(path, TIMEOUT_MS));
    }
    EXPECT_FALSE(QFileInfo::exists(path)) << "the socket file goes with its server";
    EXPECT_FALSE(TLocalLineServer::Answers(path, TIMEOUT_MS));
    EXPECT_FALSE(TLocalLineServer::Send(path, "lost\n", TIMEOUT_MS));

    TLocalLineServer tooLong;
    const QString longPath = folder.path() + QLatin1Char('/') + QString(200, QLatin1Char('n'));
    EXPECT_FALSE(tooLong.Listen(longPath));
    EXPECT_FALSE(tooLong.IsListening());
    EXPECT_FALSE(TLocalLineServer::Send(longPath, "lost\n", TIMEOUT_MS));
}

} // namespace
