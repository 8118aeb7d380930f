#pragma once
// A small HTTP server on 127.0.0.1 for the install-tracking tests. It answers
// GET requests by path (the query ignored) and records each request line
// without its protocol. A path without an answer gets 404; an answer with
// Drop set closes the connection without a word.
#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class TLocalHttpServer : public QTcpServer
{
public:
    struct Answer
    {
        int Status = 200;
        QByteArray Body;
        bool Drop = false;
    };

    TLocalHttpServer();

    QString Url(const QString& path) const;

    QMap<QString, Answer> Answers;
    QStringList Requests;

private:
    void Serve(QTcpSocket* socket);

    QMap<QTcpSocket*, QByteArray> FPending;
};
