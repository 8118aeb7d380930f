#include "FirstPaintWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

void TFirstPaintWatch::Then(QWidget& window, std::function<void()> action)
{
    // The application filters for the watch: the window's children paint
    // before the window may. The watch lives with the window.
    QCoreApplication::instance()->installEventFilter(new TFirstPaintWatch(window, std::move(action)));
}

TFirstPaintWatch::TFirstPaintWatch(QWidget& window, std::function<void()> action)
    : QObject(&window), FWindow(window), FAction(std::move(action))
{
}

bool TFirstPaintWatch::eventFilter(QObject* watched, QEvent* e)
{
    if (!FPainted && e->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == &FWindow) {
        FPainted = true;
        // Painting and putting the result on the screen happen in one pass of
        // the repaint manager; a zero timer fires after both.
        QTimer::singleShot(0, this, &TFirstPaintWatch::Run);
    }
    return false;
}

void TFirstPaintWatch::Run()
{
    QCoreApplication::instance()->removeEventFilter(this);
    const std::function<void()> action = std::move(FAction);
    deleteLater();
    action();
}
