#include "WorkerPool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
// Linux gives each thread a nice level of its own. Low, not the lowest: at
// the lowest a preview beside a conversion on two cores would get about one
// per cent of a core and stand nearly still; at this level it gets several
// per cent, and the conversion loses at most that.
void LowerCallingThreadPriority()
{
    constexpr int BackgroundNiceLevel = 10;
    const id_t thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && current < BackgroundNiceLevel)
        setpriority(PRIO_PROCESS, thread, BackgroundNiceLevel);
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
