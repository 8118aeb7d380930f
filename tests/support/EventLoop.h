#pragma once
// Runs the Qt event loop in tests that wait for timers or posted events.
#include <functional>

// Processes events until done() holds or timeoutMs passed; returns done().
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Processes events for ms milliseconds.
void SpinFor(int ms);
