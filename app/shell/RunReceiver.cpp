/*
 * Filters the engine's events by run number and decodes those of the followed run into signals.
 * event() takes them in, and Dispatch counts skips and failures and notes a stop, so that Finished
 * can report the totals; call Follow before the run's first message, or that message is lost.
 */
#include "RunReceiver.h"

#include "EngineMessage.h"
#include "RunMessages.h"

TRunReceiver::TRunReceiver(QObject* parent) : QObject(parent)
{
}

void TRunReceiver::Follow(quint64 run)
{
    FRun = run;
    FFollowing = true;
    FSkipped = 0;
    FFailed = 0;
    FCancelled = false;
}

bool TRunReceiver::event(QEvent* e)
{
    if (e->type() != TEngineMessageEvent::eventType())
        return QObject::event(e);
    const auto& message = *static_cast<TEngineMessageEvent*>(e);
    if (FFollowing && message.Run == FRun)
        Dispatch(message.Msg, message.WParam, message.LParam, message.Text);
    // Messages of other runs count as handled too, so QObject never sees them.
    return true;
}

void TRunReceiver::Dispatch(unsigned msg, qintptr wParam, qintptr lParam, const QString& text)
{
    const auto first = static_cast<int>(wParam);
    const auto second = static_cast<int>(lParam);
    switch (msg) {
    case WM_CONVERT_PROGRESS: {
        const TJobPlace place = UnpackJobPlace(wParam);
        emit Progress(place.Index, place.Count, second);
        break;
    }
    case WM_CONVERT_SUCCESS:
        emit JobSucceeded(second, first);
        break;
    case WM_CONVERT_ERROR:
        ++FFailed;
        emit JobFailed(second, text);
        break;
    case WM_CONVERT_SKIPPED:
        ++FSkipped;
        emit JobSkipped(second, first);
        break;
    case WM_CONVERT_STOPPED:
        FCancelled = true;
        break;
    case WM_CONVERT_FINISH:
        // Cleared before the signal, so that a slot may call Follow for the next run.
        FFollowing = false;
        emit Finished(first, FSkipped, FFailed, FCancelled);
        break;
    default:
        break;
    }
}
