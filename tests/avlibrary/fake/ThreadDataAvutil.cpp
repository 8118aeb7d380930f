// Stands in for a library whose start-up code keeps data for the thread that
// opens it, freed when that thread ends.
#include <cstdio>
#include <pthread.h>

namespace {
pthread_key_t Key;

void FreeThreadData(void* data)
{
    delete static_cast<int*>(data);
    std::fputs("thread data freed\n", stderr);
}
} // namespace

__attribute__((constructor)) static void KeepDataForThisThread()
{
    pthread_key_create(&Key, FreeThreadData);
    pthread_setspecific(Key, new int(0));
}
