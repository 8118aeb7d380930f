#pragma once
// Posted messages from a worker to a window-side target object. One registered
// event type carries the message number and its two parameters; the error
// message also carries its own copy of the text, because the object that owns
// the original may be gone by the time the event is handled.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>

class TEngineMessageEvent : public QEvent
{
public:
    TEngineMessageEvent(unsigned msg, qintptr wParam, qintptr lParam, QString text = {});

    static QEvent::Type eventType();

    unsigned Msg;
    qintptr WParam;
    qintptr LParam;
    QString Text;
};

// Posts while the target is alive; returns whether the event was queued.
bool CheckPostMessage(const QPointer<QObject>& target, unsigned msg, qintptr wParam,
                      qintptr lParam, const QString& text = {});
