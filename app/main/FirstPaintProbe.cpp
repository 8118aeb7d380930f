/*
 * Reads the environment once per Install and has the first-paint callback print the clock before
 * it asks the application to quit.
 */
#include "FirstPaintProbe.h"

#include "FirstPaintWatch.h"

#include <QApplication>

#include <cstdio>
#include <ctime>

namespace {
constexpr char ProbeVariable[] = "VEXO_FIRST_PAINT_PROBE";

void PrintClock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // One second and 5 ns print as 1000000005.
    std::printf("first paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    // Output to a pipe is usually buffered, so the flush delivers the line at once.
    std::fflush(stdout);
}
} // namespace

void TFirstPaintProbe::Install(QWidget& window)
{
    const QByteArray mode = qgetenv(ProbeVariable);
    if (mode != "print" && mode != "quit")
        return;
    TFirstPaintWatch::Then(window, [quit = mode == "quit"] {
        PrintClock();
        if (quit)
            QApplication::quit();
    });
}
