// Stands in for a library whose start-up code keeps data for the thread that
// opens it, freed as that thread ends, and whose exit-time code drops the key
// it is kept under (as SRT does). Data of a thread still ending when the key
// is dropped is never freed: the stand-in then ends the process with status 3.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace {
std::atomic<bool> OpenerEnding = false;
std::atomic<bool> DataFreed = false;

void FreeThreadData(void* data)
{
    delete static_cast<int*>(data);
    DataFreed = true;
    std::fputs("thread data freed\n", stderr);
}

// Holds the opening thread's end open for a while, as a busy machine may.
struct TSlowEnd
{
    ~TSlowEnd()
    {
        OpenerEnding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
};

struct TThreadData
{
    pthread_key_t Key;

    TThreadData()
    {
        pthread_key_create(&Key, FreeThreadData);
        pthread_setspecific(Key, new int(0));
        static thread_local TSlowEnd slowEnd;
        (void)slowEnd;
    }

    ~TThreadData()
    {
        pthread_key_delete(Key);
        if (OpenerEnding && !DataFreed) {
            std::fputs("thread data lost\n", stderr);
            std::_Exit(3);
        }
    }
} ThreadData;
} // namespace
