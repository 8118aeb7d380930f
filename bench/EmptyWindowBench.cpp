// The yardstick for the main window's start: an empty Qt window of the main
// window's size, shown the same way. Prints the wall clock once it has been
// painted and put on the screen ("first paint NS"), then ends:
//     EmptyWindowBench [--label]
// With --label the window holds one line of text, the least any real window
// shows: it adds what Qt's first text costs (the font database, a font
// engine, the glyphs drawn).
#include "MainFrm.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
// Reports after the window's first paint: painting and putting the result on
// the screen happen in one pass of the repaint manager, a zero timer fires
// after both.
class TPaintWatch : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && watched->isWidgetType()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::printf("first paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(TMainForm::DESIGN_SIZE);
    if (argc > 1 && QByteArray(argv[1]) == "--label")
        (new QLabel(QStringLiteral("Vexo GIF to Video"), &window))->move(12, 12);
    TPaintWatch watch;
    window.installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}
