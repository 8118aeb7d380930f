/*
 * Wraps a message in an event and queues it for the receiver's thread to handle later.
 */
#include "EngineMessage.h"

#include <QCoreApplication>

TEngineMessageEvent::TEngineMessageEvent(unsigned msg, qintptr wParam, qintptr lParam, QString text, quint64 run)
    : QEvent(eventType()), Msg(msg), WParam(wParam), LParam(lParam), Text(std::move(text)), Run(run)
{
}

QEvent::Type TEngineMessageEvent::eventType()
{
    // Registered once, on first use, so that later calls return the same number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool CheckPostMessage(const QPointer<QObject>& target, unsigned msg, qintptr wParam,
                      qintptr lParam, const QString& text, quint64 run)
{
    QObject* receiver = target.data();
    if (!receiver)
        return false;
    // The event queue takes ownership of the event and deletes it.
    QCoreApplication::postEvent(receiver, new TEngineMessageEvent(msg, wParam, lParam, text, run));
    return true;
}
