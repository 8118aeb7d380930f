#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

const QString INSTANCE_NAME = QStringLiteral("MX_Vexo_EXE");
constexpr int CONNECT_TIMEOUT_MS = 2000;

QString RuntimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/');
}

// One message a line: "<msg> <wParam> <lParam>".
QByteArray EncodeMessage(unsigned msg, qintptr wParam, qintptr lParam)
{
    return QByteArray::number(msg) + ' ' + QByteArray::number(wParam) + ' ' + QByteArray::number(lParam) + '\n';
}

} // namespace

TSingleInstance::TSingleInstance(const QString& folder) : FFolder(folder.isEmpty() ? RuntimeFolder() : folder)
{
}

TSingleInstance::~TSingleInstance()
{
    if (FServer)
        FServer->close();
}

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
    // Only a dead owner makes the lock stale, never its age: the first
    // instance may run for days.
    lock->setStaleLockTime(0);
    // A lock that cannot be made at all (an unwritable folder) must not keep
    // the user from working: only a lock held by another instance counts.
    if (!lock->tryLock(0))
        return lock->error() != QLockFile::LockFailedError;
    FLock = std::move(lock);

    // The lock is ours, so a socket left by a crashed instance is stale.
    QLocalServer::removeServer(ServerName());
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = FServer->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, &TSingleInstance::ReadMessages);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Without the socket the instance still runs alone; later instances end
    // without being able to tell it.
    FServer->listen(ServerName());
    return true;
}

void TSingleInstance::ReadMessages()
{
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (!socket)
        return;
    while (socket->canReadLine()) {
        const QList<QByteArray> fields = socket->readLine(64).trimmed().split(' ');
        if (fields.size() != 3)
            continue;
        bool okMsg = false, okW = false, okL = false;
        const unsigned msg = fields[0].toUInt(&okMsg);
        const qintptr wParam = fields[1].toLongLong(&okW);
        const qintptr lParam = fields[2].toLongLong(&okL);
        if (okMsg && okW && okL)
            emit MessageReceived(msg, wParam, lParam);
    }
}

bool TSingleInstance::PostToRunningInstance(unsigned msg, qintptr wParam, qintptr lParam) const
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(CONNECT_TIMEOUT_MS))
        return false;
    socket.write(EncodeMessage(msg, wParam, lParam));
    const bool sent = socket.waitForBytesWritten(CONNECT_TIMEOUT_MS);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(CONNECT_TIMEOUT_MS);
    return sent;
}
