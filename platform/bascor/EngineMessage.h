#pragma once
// Posted messages from a worker to a main-thread target object. One registered
// event type carries the message number, its two parameters, the identity of
// the run that posted it (so that a receiver can tell a late message of an
// earlier run from its own) and, for a failure, its own copy of the text.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>

class TEngineMessageEvent : public QEvent
{
public:
    TEngineMessageEvent(unsigned msg, qintptr wParam, qintptr lParam, QString text = {}, quint64 run = 0);

    static QEvent::Type eventType();

    unsigned Msg;
    qintptr WParam;
    qintptr LParam;
    QString Text;
    quint64 Run;
};

// Posts while the target is alive; returns whether the event was queued.
bool CheckPostMessage(const QPointer<QObject>& target, unsigned msg, qintptr wParam,
                      qintptr lParam, const QString& text = {}, quint64 run = 0);
