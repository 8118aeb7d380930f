/*
 * Carries a converter's link to its run; each callback may be empty, and the methods here decide
 * what happens then.
 */
#include "RunContext.h"

#include "ConvertTypes.h"
#include "EngineMessage.h"

TRunContext TRunContext::Standalone(const TConfigFlagV& config)
{
    // Target and run id are captured by value, so the function does not depend on config living
    // on.
    TPost post = [target = config.FHandle, run = config.FRunId](unsigned msg, qintptr wParam, qintptr lParam,
                                                                const QString& text) {
        CheckPostMessage(target, msg, wParam, lParam, text, run);
    };
    return TRunContext(nullptr, 0, 1, std::move(post), nullptr);
}

TRunContext::TRunContext(const std::atomic<bool>* stopFlag, int index, int count, TPost post,
                         TOnMainThread onMainThread)
    : FStopFlag(stopFlag), FIndex(index), FCount(count), FPost(std::move(post)),
      FOnMainThread(std::move(onMainThread))
{
}

void TRunContext::Post(unsigned msg, qintptr wParam, qintptr lParam, const QString& text) const
{
    // Calling an empty std::function would throw; without a target the message is dropped.
    if (FPost)
        FPost(msg, wParam, lParam, text);
}

bool TRunContext::OnMainThread(const std::function<void()>& fn) const
{
    if (!FOnMainThread) {
        fn();
        return true;
    }
    return FOnMainThread(fn);
}
