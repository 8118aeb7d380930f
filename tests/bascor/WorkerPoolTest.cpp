/*
 * Checks that jobs given to a thread pool run, and that their ends and exceptions reach the caller
 * through the returned futures. The pool's destructor must let queued jobs finish, even when
 * nobody holds their futures. A background pool must lower the priority of its own threads without
 * touching the caller's.
 */
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

TEST(WorkerPool, ResultsAndErrorsComeBackThroughTheFutures)
{
    TWorkerPool pool(2);
    std::atomic<int> sum{0};
    std::vector<std::future<void>> done;
    for (int i = 1; i <= 100; ++i)
        done.push_back(pool.Submit([&sum, i] { sum += i; }));
    std::future<void> failing = pool.Submit([] { throw std::runtime_error("disk full"); });
    // get() waits for the job, so the sum is complete when it is compared: 100 * 101 / 2 = 5050.
    for (auto& f : done)
        f.get();
    EXPECT_EQ(sum, 5050);
    EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(WorkerPool, DestroyingThePoolFinishesTheQueuedJobs)
{
    std::atomic<int> ran{0};
    {
        TWorkerPool pool(1);
        for (int i = 0; i < 20; ++i)
            pool.Submit([&ran] { ++ran; }); // futures dropped at once
    }
    EXPECT_EQ(ran, 20);
}

TEST(WorkerPool, ABackgroundPoolRunsAtALowPriorityAndLeavesTheCallersAlone)
{
    // On Linux the nice level belongs to a thread, not to the whole process, so the level is asked
    // for by thread id.
    const auto niceLevel = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
    const int callers = niceLevel();
    int background = 0, normal = 0;
    TWorkerPool(1, TWorkerPool::TPriority::Background).Submit([&] { background = niceLevel(); }).get();
    TWorkerPool(1).Submit([&] { normal = niceLevel(); }).get();
    // A higher number means a lower priority. If the tests already run at 15, the background
    // thread is expected to stay at 15 and not to be raised to 10.
    EXPECT_EQ(background, std::max(callers, 10));
    EXPECT_EQ(normal, callers);
    EXPECT_EQ(niceLevel(), callers);
}
