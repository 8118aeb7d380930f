#include "WorkerPool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace {
// Linux gives each thread a nice level of its own.
void LowerCallingThreadPriority()
{
    constexpr int LowestPriority = 19;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), LowestPriority);
}
} // namespace

TWorkerPool::TWorkerPool(int threads, TPriority priority)
{
    for (int i = 0; i < std::max(1, threads); ++i)
        FThreads.emplace_back([this, priority] { Run(priority); });
}

TWorkerPool::~TWorkerPool()
{
    {
        std::lock_guard<std::mutex> guard(FLock);
        FStopping = true;
    }
    FWake.notify_all();
    for (std::thread& thread : FThreads)
        thread.join();
}

std::future<void> TWorkerPool::Submit(std::function<void()> job)
{
    std::packaged_task<void()> task(std::move(job));
    std::future<void> result = task.get_future();
    {
        std::lock_guard<std::mutex> guard(FLock);
        FJobs.push_back(std::move(task));
    }
    FWake.notify_one();
    return result;
}

void TWorkerPool::Run(TPriority priority)
{
    if (priority == TPriority::Background)
        LowerCallingThreadPriority();
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock<std::mutex> guard(FLock);
            FWake.wait(guard, [this] { return FStopping || !FJobs.empty(); });
            if (FJobs.empty())
                return;
            task = std::move(FJobs.front());
            FJobs.pop_front();
        }
        task(); // a job's exception is stored in its future
    }
}
