#pragma once
// Lines of bytes between processes of one user, over a Unix domain socket: a
// server listening at a path in the user's own folder, and the calls that
// reach it. Written on the system's sockets rather than Qt's local sockets so
// that every start of the program does without Qt Network and its libraries.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;

class TLocalLineServer : public QObject
{
    Q_OBJECT

public:
    TLocalLineServer();
    // Stops listening and removes the socket file.
    ~TLocalLineServer() override;

    // Listens at path, replacing whatever file is there (a socket left by a
    // crash); the socket file is the user's alone. False when the socket
    // cannot be made (a path too long for a socket, an unwritable folder).
    bool Listen(const QString& path);
    bool IsListening() const { return FListenFd >= 0; }

    // Sends data on a new connection to the server at path and closes it;
    // false when no server accepts it within timeoutMs or the data could not
    // all be handed over in that time.
    static bool Send(const QString& path, const QByteArray& data, int timeoutMs);
    // True when a server at path accepts a connection within timeoutMs.
    static bool Answers(const QString& path, int timeoutMs);

signals:
    // A line that ended with '\n', without it.
    void LineReceived(const QByteArray& line);

private:
    struct TConnection;

    void AcceptConnections();
    void ReadFrom(TConnection& connection);
    void Drop(const TConnection& connection);
    void Close();

    int FListenFd = -1;
    QString FPath;
    std::unique_ptr<QSocketNotifier> FListenNotifier;
    std::vector<std::unique_ptr<TConnection>> FConnections;
};
