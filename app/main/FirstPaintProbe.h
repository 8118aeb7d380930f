#pragma once
// For the start-up benchmark: once a window has been painted and put on the
// screen for the first time, prints the wall clock (CLOCK_REALTIME, in
// nanoseconds) as "first paint NS" to standard output and, if asked, ends the
// program. The benchmark takes the clock before it launches the program, so
// the difference covers loading, start-up, layout and the first paint.
//
// Switched on by VEXO_FIRST_PAINT_PROBE ("print" or "quit"); otherwise Install
// does nothing.
class QWidget;

class TFirstPaintProbe
{
public:
    // Watches window's first paint when the environment asks for it.
    static void Install(QWidget& window);
};
