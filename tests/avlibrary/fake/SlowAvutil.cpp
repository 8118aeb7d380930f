// Stands in for a library whose own start-up code takes a while to run.
#include <chrono>
#include <cstdio>
#include <thread>

__attribute__((constructor)) static void StartSlowly()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::fputs("slow library started\n", stderr);
}
