#pragma once
// A few threads that run submitted jobs, started once instead of a thread
// per job. Jobs start in the order they were submitted; a job's result or
// exception comes back through its future. Destroying the pool runs the jobs
// still queued, then joins the threads.
//
// A pool of background priority runs its jobs at a low priority (nice 10, or
// the caller's when lower): work that may fall behind while a conversion runs,
// such as a preview.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class TWorkerPool
{
public:
    enum class TPriority { Normal, Background };
    explicit TWorkerPool(int threads, TPriority priority = TPriority::Normal);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    std::future<void> Submit(std::function<void()> job);

private:
    void Run(TPriority priority);

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::packaged_task<void()>> FJobs;
    bool FStopping = false;
    std::vector<std::thread> FThreads;
};
