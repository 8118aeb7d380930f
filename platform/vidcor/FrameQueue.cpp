/*
 * One mutex and one condition variable serve both sides, so every change wakes all waiters and
 * each rechecks its own condition.
 */
#include "FrameQueue.h"

bool TFrameQueue::Push(TFramePtr frame)
{
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [this] { return FAborted || FFrames.size() < FCapacity; });
    if (FAborted)
        return false;
    FFrames.push_back(std::move(frame));
    FChanged.notify_all();
    return true;
}

bool TFrameQueue::Pop(TFramePtr& frame)
{
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [this] { return FAborted || !FFrames.empty(); });
    if (FAborted)
        return false;
    frame = std::move(FFrames.front());
    FFrames.pop_front();
    FChanged.notify_all();
    return true;
}

void TFrameQueue::Abort()
{
    std::lock_guard<std::mutex> lock(FLock);
    FAborted = true;
    // Pictures still waiting are dropped, so nothing queued before the abort is popped after it.
    FFrames.clear();
    FChanged.notify_all();
}
