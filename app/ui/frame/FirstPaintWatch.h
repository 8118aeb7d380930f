#pragma once
// Runs an action once a window has been painted and put on the screen for
// the first time: start-up work that the first paint does not need waits for
// it instead of delaying it.
//
//     TFirstPaintWatch::Then(window, [] { ... });
#include <QObject>

#include <functional>

class QWidget;

class TFirstPaintWatch : public QObject
{
    Q_OBJECT

public:
    // The action runs once, on the window's thread, from the event loop; not
    // at all when the window is never painted (the watch is the window's
    // child and goes with it).
    static void Then(QWidget& window, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TFirstPaintWatch(QWidget& window, std::function<void()> action);
    void Run();

    QWidget& FWindow;
    std::function<void()> FAction;
    bool FPainted = false;
};
