/*
 * Spins the event loop in short slices, testing the condition between them and once more after the
 * time runs out.
 */
#include "EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

bool SpinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void SpinFor(int ms)
{
    SpinUntil([] { return false; }, ms);
}
