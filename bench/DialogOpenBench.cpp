// How long a dialog takes to open: construction with its creation sequence,
// show, and the first paint, as the median of 20 openings per dialog.
//     DialogOpenBench [runs]
#include "AboutFrm.h"
#include "OverwriteFrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Notes when the window it watches has painted.
class TPaintWatch : public QObject
{
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted = true;
        return QObject::eventFilter(watched, event);
    }
};

double OpenMilliseconds(const std::function<std::unique_ptr<QWidget>()>& make)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWidget> window = make();
    TPaintWatch watch;
    window->installEventFilter(&watch);
    window->show();
    while (!watch.Painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = clock.nsecsElapsed() / 1e6;
    window->close();
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const struct
    {
        const char* Name;
        std::function<std::unique_ptr<QWidget>()> Make;
    } dialogs[] = {
        {"about", [] { return std::make_unique<TAboutForm>(); }},
        {"overwrite",
         [] {
             auto form = std::make_unique<TOverwriteForm>();
             form->SetFileName(QStringLiteral("/home/user/Videos/holiday.mp4"));
             return form;
         }},
    };
    for (const auto& dialog : dialogs) {
        OpenMilliseconds(dialog.Make);  // the first opening loads fonts and pictures once
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(OpenMilliseconds(dialog.Make));
        std::printf("%-10s median %.1f ms, slowest %.1f ms over %d openings (%s)\n", dialog.Name, Median(times),
                    *std::max_element(times.begin(), times.end()), runs, qUtf8Printable(QApplication::platformName()));
    }
    return 0;
}
