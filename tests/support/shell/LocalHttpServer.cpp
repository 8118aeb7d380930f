/*
 * Listens on a loopback port the system picks, gathers each connection's bytes in FPending until a
 * request head is complete, then records the request, answers it from Answers and hangs up. It
 * runs wholly on the event loop of its own thread, so a client that blocks that thread waits in
 * vain.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

TLocalHttpServer::TLocalHttpServer()
{
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                FPending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QString TLocalHttpServer::Url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void TLocalHttpServer::Serve(QTcpSocket* socket)
{
    QByteArray& pending = FPending[socket];
    pending += socket->readAll();
    if (!pending.contains("\r\n\r\n"))
        return;
    // left() copies the bytes, so the line outlives the buffer that the next statement removes;
    // the pending reference must not be used after that.
    const QByteArray requestLine = pending.left(pending.indexOf("\r\n"));
    FPending.remove(socket);
    Requests << QString::fromLatin1(requestLine.left(requestLine.lastIndexOf(' ')));
    const QString path = QString::fromLatin1(requestLine.split(' ').value(1));
    // For "GET /a?x=1 HTTP/1.1" the lookup uses "/a", while Requests keeps "GET /a?x=1".
    const Answer answer = Answers.value(path.section(QLatin1Char('?'), 0, 0), Answer{404, "not here"});
    if (!answer.Drop) {
        socket->write("HTTP/1.1 " + QByteArray::number(answer.Status) + " Status\r\nContent-Length: "
                      + QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n\r\n" + answer.Body);
        socket->flush();
    }
    socket->disconnectFromHost();
}
