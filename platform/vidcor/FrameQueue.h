#pragma once
// A small bounded queue of pictures between the thread that produces them and
// the thread that encodes them. A null picture marks the end of the input.
#include "AvUtils.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

class TFrameQueue
{
public:
    explicit TFrameQueue(std::size_t capacity) : FCapacity(capacity) {}

    std::size_t Capacity() const { return FCapacity; }

    // Waits for room; false when the queue was aborted (the picture is dropped).
    bool Push(TFramePtr frame);
    // Waits for a picture; false when the queue was aborted.
    bool Pop(TFramePtr& frame);
    // Wakes both sides for good; later pushes and pops fail.
    void Abort();

private:
    const std::size_t FCapacity;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TFramePtr> FFrames;
    bool FAborted = false;
};
