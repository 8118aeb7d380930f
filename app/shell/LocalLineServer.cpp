#include "LocalLineServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <utility>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Far more than any list of files a desktop hands over on a command line; a
// connection that sends more without ending its line is dropped.
constexpr qsizetype MAX_LINE = 4 * 1024 * 1024;
constexpr int CONNECT_RETRY_MS = 10;
constexpr int LISTEN_BACKLOG = 16;

// Owns one socket descriptor.
class TSocketFd
{
public:
    explicit TSocketFd(int fd = -1) : FFd(fd) {}
    TSocketFd(const TSocketFd&) = delete;
    TSocketFd& operator=(const TSocketFd&) = delete;
    ~TSocketFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

// False when the path does not fit a socket address.
bool AddressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || bytes.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    return true;
}

int NewSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// A connected socket, or -1. A server whose queue of connections is full
// refuses with EAGAIN until it accepts one, so the connection is tried again
// until the deadline.
int ConnectTo(const QString& path, const QDeadlineTimer& deadline)
{
    sockaddr_un address;
    if (!AddressOf(path, address))
        return -1;
    TSocketFd fd(NewSocket());
    if (fd.Get() < 0)
        return -1;
    for (;;) {
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd.Release();
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || deadline.hasExpired())
            return -1;
        QThread::msleep(CONNECT_RETRY_MS);
    }
}

bool SendAll(int fd, const QByteArray& data, const QDeadlineTimer& deadline)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        pollfd wait{fd, POLLOUT, 0};
        const int left = int(qMax<qint64>(0, deadline.remainingTime()));
        if (deadline.hasExpired() || ::poll(&wait, 1, left) <= 0)
            return false;
    }
    return true;
}

// Appends what fd has to pending, up to a little more than the longest line;
// true when the connection has ended (or failed).
bool ReadAvailable(int fd, QByteArray& pending)
{
    char buffer[65536];
    while (pending.size() <= MAX_LINE) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }
    return false;
}

// The lines of pending that have ended with '\n', without it; the rest stays.
QList<QByteArray> TakeEndedLines(QByteArray& pending)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1)
        lines << pending.mid(start, end - start);
    pending.remove(0, start);
    return lines;
}

// Only the user's own processes may talk to the server: the socket file is
// the user's alone, and a peer of another user is not heard either way.
bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

struct TLocalLineServer::TConnection
{
    explicit TConnection(int fd) : Fd(fd), Notifier(fd, QSocketNotifier::Read) {}

    TSocketFd Fd;
    QSocketNotifier Notifier;
    QByteArray Pending;
};

TLocalLineServer::TLocalLineServer() = default;

TLocalLineServer::~TLocalLineServer()
{
    Close();
}

// The socket is made under a name of its own, made the user's alone, and
// then renamed to path: no other user ever finds it open to them.
bool TLocalLineServer::Listen(const QString& path)
{
    Close();
    const QString madePath = path + QStringLiteral(".new");
    sockaddr_un address;
    if (!AddressOf(madePath, address))
        return false;
    TSocketFd fd(NewSocket());
    if (fd.Get() < 0)
        return false;
    const QByteArray made = QFile::encodeName(madePath);
    ::unlink(made.constData());
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    if (::chmod(made.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd.Get(), LISTEN_BACKLOG) != 0
        || ::rename(made.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(made.constData());
        return false;
    }
    FPath = path;
    FListenFd = fd.Release();
    FListenNotifier = std::make_unique<QSocketNotifier>(FListenFd, QSocketNotifier::Read);
    connect(FListenNotifier.get(), &QSocketNotifier::activated, this, &TLocalLineServer::AcceptConnections);
    return true;
}

void TLocalLineServer::Close()
{
    FConnections.clear();
    FListenNotifier.reset();
    if (FListenFd < 0)
        return;
    ::close(FListenFd);
    FListenFd = -1;
    ::unlink(QFile::encodeName(FPath).constData());
}

void TLocalLineServer::AcceptConnections()
{
    for (;;) {
        const int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (!PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        FConnections.push_back(std::make_unique<TConnection>(fd));
        TConnection* connection = FConnections.back().get();
        connect(&connection->Notifier, &QSocketNotifier::activated, this,
                [this, connection] { ReadFrom(*connection); });
    }
}

// Reads what the connection has and hands on its ended lines. At its end (or
// when it sends too much) the connection goes, and with it a last line that
// was never ended. The lines go out after the reading, with the connection's
// notifier off: a receiver may run an event loop (a message box), in which
// this connection must neither be read again nor go away.
void TLocalLineServer::ReadFrom(TConnection& connection)
{
    connection.Notifier.setEnabled(false);
    const bool ended = ReadAvailable(connection.Fd.Get(), connection.Pending);
    const QList<QByteArray> lines = TakeEndedLines(connection.Pending);
    const bool keep = !ended && connection.Pending.size() <= MAX_LINE;
    if (!keep)
        Drop(connection);
    for (const QByteArray& line : lines)
        emit LineReceived(line);
    if (keep)
        connection.Notifier.setEnabled(true);
}

// The connection goes from the event loop: the signal of its notifier, which
// called the reading, must return first.
void TLocalLineServer::Drop(const TConnection& connection)
{
    const TConnection* gone = &connection;
    QMetaObject::invokeMethod(
        this,
        [this, gone] {
            std::erase_if(FConnections, [gone](const auto& held) { return held.get() == gone; });
        },
        Qt::QueuedConnection);
}

bool TLocalLineServer::Send(const QString& path, const QByteArray& data, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const TSocketFd fd(ConnectTo(path, deadline));
    return fd.Get() >= 0 && SendAll(fd.Get(), data, deadline);
}

bool TLocalLineServer::Answers(const QString& path, int timeoutMs)
{
    const TSocketFd fd(ConnectTo(path, QDeadlineTimer(timeoutMs)));
    return fd.Get() >= 0;
}
