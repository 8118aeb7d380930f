#include "SingleInstance.h"

#include "LocalLineServer.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace {

const QString INSTANCE_NAME = QStringLiteral("MX_Vexo_EXE");
constexpr int CONNECT_TIMEOUT_MS = 2000;
constexpr int STARTING_WINDOW_MS = 100;

QString RuntimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/');
}

// One message a line: "<msg> <wParam> <lParam>", or "files <list>" where the
// list is the UTF-8 names, each ended by a zero byte, in Base64: a file name
// may hold any byte but zero, a line break too.
QByteArray EncodeMessage(unsigned msg, qintptr wParam, qintptr lParam)
{
    return QByteArray::number(msg) + ' ' + QByteArray::number(wParam) + ' ' + QByteArray::number(lParam) + '\n';
}

const QByteArray FILES_WORD = QByteArrayLiteral("files ");

QByteArray EncodeFiles(const QStringList& files)
{
    QByteArray names;
    for (const QString& file : files)
        names += file.toUtf8() + '\0';
    return FILES_WORD + names.toBase64() + '\n';
}

QStringList DecodeFiles(const QByteArray& encoded)
{
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    QStringList files;
    if (!decoded)
        return files;
    for (const QByteArray& name : decoded.decoded.split('\0'))
        if (!name.isEmpty())
            files << QString::fromUtf8(name);
    return files;
}

} // namespace

TSingleInstance::TSingleInstance(const QString& folder) : FFolder(folder.isEmpty() ? RuntimeFolder() : folder)
{
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::LockFileName() const
{
    return FFolder + INSTANCE_NAME + QStringLiteral(".lock");
}

QString TSingleInstance::ServerName() const
{
    return FFolder + INSTANCE_NAME;
}

bool TSingleInstance::IsFirstInstance()
{
    if (FLock)
        return true;
    auto lock = std::make_unique<QLockFile>(LockFileName());
    // Never its age makes the lock stale: the first instance may run for days.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError) {
        if (HeldByRunningWindow(*lock))
            return false;
        ClearStaleLock(*lock);
        // Another window may have started in between.
        if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError && HeldByRunningWindow(*lock))
            return false;
    }
    if (!lock->isLocked()) {
        // A lock that cannot be made at all (an unwritable folder, a folder in
        // its place) must not keep the user from working; the user hears why.
        FLockProblem = LockProblemText(lock->error());
        return true;
    }
    FLock = std::move(lock);

    // The lock is ours, so a socket left by a crashed instance is stale and
    // listening replaces it. Without the socket the instance still runs alone;
    // later instances end without being able to tell it.
    FServer = std::make_unique<TLocalLineServer>();
    connect(FServer.get(), &TLocalLineServer::LineReceived, this, &TSingleInstance::ReadMessage);
    FServer->Listen(ServerName());
    return true;
}

// Only a window that answers on the socket holds the lock. A lock that
// cannot be read (empty, garbage, a folder) or names a process that has
// ended is stale; so is one naming a live process without a window, such as
// a process that took over the number of one that crashed. The socket is
// asked twice, because a window that has just taken the lock opens its
// socket a moment later.
bool TSingleInstance::HeldByRunningWindow(const QLockFile& lock) const
{
    qint64 pid = 0;
    QString host, application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (TLocalLineServer::Answers(ServerName(), CONNECT_TIMEOUT_MS / 2))
            return true;
        QThread::msleep(STARTING_WINDOW_MS);
    }
    return false;
}

void TSingleInstance::ClearStaleLock(QLockFile& lock) const
{
    if (QFileInfo(LockFileName()).isDir())
        QDir().rmdir(LockFileName());  // only when empty: nothing of the user's goes
    else
        lock.removeStaleLockFile();
}

QString TSingleInstance::LockProblemText(int error) const
{
    const QString why = QFileInfo(LockFileName()).isDir() ? QStringLiteral("a folder has its name")
                        : error == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                               : QStringLiteral("it cannot be written");
    return QStringLiteral("Vexo cannot take its instance lock \"%1\" (%2), so it does not check for another "
                          "Vexo window. To fix this, remove \"%1\" or make its folder writable.")
        .arg(LockFileName(), why);
}

void TSingleInstance::ReadMessage(const QByteArray& received)
{
    const QByteArray line = received.trimmed();
    if (line.startsWith(FILES_WORD)) {
        const QStringList files = DecodeFiles(line.mid(FILES_WORD.size()));
        if (!files.isEmpty())
            emit FilesReceived(files);
        return;
    }
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 3)
        return;
    bool okMsg = false, okW = false, okL = false;
    const unsigned msg = fields[0].toUInt(&okMsg);
    const qintptr wParam = fields[1].toLongLong(&okW);
    const qintptr lParam = fields[2].toLongLong(&okL);
    if (okMsg && okW && okL)
        emit MessageReceived(msg, wParam, lParam);
}

bool TSingleInstance::PostToRunningInstance(unsigned msg, qintptr wParam, qintptr lParam) const
{
    return Send(EncodeMessage(msg, wParam, lParam));
}

bool TSingleInstance::PostFilesToRunningInstance(const QStringList& files) const
{
    return Send(EncodeFiles(files));
}

bool TSingleInstance::Send(const QByteArray& line) const
{
    return TLocalLineServer::Send(ServerName(), line, CONNECT_TIMEOUT_MS);
}
