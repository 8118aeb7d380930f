#include "FirstPaintProbe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
constexpr char ProbeVariable[] = "VEXO_FIRST_PAINT_PROBE";
}

void TFirstPaintProbe::Install(QWidget& window)
{
    const QByteArray mode = qgetenv(ProbeVariable);
    if (mode != "print" && mode != "quit")
        return;
    // The application owns the probe: it watches every widget's paint, as the
    // window's children paint before the window may.
    QApplication::instance()->installEventFilter(new TFirstPaintProbe(window, mode == "quit"));
}

TFirstPaintProbe::TFirstPaintProbe(QWidget& window, bool quit)
    : QObject(QApplication::instance()), FWindow(window), FQuit(quit)
{
}

bool TFirstPaintProbe::eventFilter(QObject* watched, QEvent* e)
{
    if (!FPainted && e->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == &FWindow) {
        FPainted = true;
        // Painting and putting the result on the screen happen in one pass of
        // the repaint manager; a zero timer fires after both.
        QTimer::singleShot(0, this, &TFirstPaintProbe::Report);
    }
    return false;
}

void TFirstPaintProbe::Report()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("first paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    QApplication::instance()->removeEventFilter(this);
    if (FQuit)
        QApplication::quit();
}
