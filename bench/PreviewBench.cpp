// Plays a GIF in the main window's preview player, looping, and reports what
// it costs: frames painted against the file's own rate, processor time as a
// share of one core, and the memory it holds beyond the window.
//   PreviewBench IN SECONDS [WIDTHxHEIGHT of the preview panel, 333x209]
#include "CvTask.h"
#include "GIFAnimation.h"
#include "GIFImage.h"
#include "PreviewPlayer.h"
#include "TqamImage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Resident memory in kB from /proc/self/status.
long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The file's own duration of one pass, in milliseconds, by the display rule.
long PassMs(const QString& file)
{
    TGIFImage gif;
    gif.LoadFromFile(file);
    long ms = 0;
    for (int i = 0; i < gif.Count(); ++i)
        ms += TGIFAnimation::DisplayDelayMs(gif.Images(i).DelayEx());
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: PreviewBench IN SECONDS [WxH]\n");
        return 2;
    }
    const QString file = QFileInfo(args[1]).absoluteFilePath();
    const int seconds = args[2].toInt();
    QSize panelSize(333, 209);
    if (args.size() > 3) {
        const QStringList wh = args[3].split('x');
        panelSize = QSize(wh.value(0).toInt(), wh.value(1).toInt());
    }

    QWidget window;
    window.resize(panelSize + QSize(40, 80));
    auto* panel = new QWidget(&window);
    panel->setGeometry(QRect(QPoint(20, 20), panelSize));
    auto* image = new TqamImage(panel);
    QPushButton play(&window), pause(&window), prior(&window), next(&window);
    QLabel label(&window);
    TPreviewPlayer player(TPreviewControls{panel, image, &play, &pause, &prior, &next, &label}, [] { return true; });
    window.show();
    app.processEvents();

    TCvTask task;
    task.FInputFile = file;
    ReadImageInfo(task);
    int paints = 0;
    // Playing is timed from the first frame on screen: before it, the file is
    // scanned once when its row is chosen.
    double playCpu0 = 0;
    QElapsedTimer playClock;
    QObject::connect(&player.Gif(), &TGIFAnimation::Paint, [&] {
        if (paints++ == 0) {
            playCpu0 = CpuSeconds();
            playClock.start();
        }
    });

    const long before = ResidentKb();
    long peak = before;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, ResidentKb()); });
    sampler.start(100);

    const double cpu0 = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    player.LoadPreview(task);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    const double wall = clock.elapsed() / 1000.0;
    const double cpu = CpuSeconds() - cpu0;
    const double playWall = playClock.isValid() ? playClock.elapsed() / 1000.0 : 0;
    const double playCpu = CpuSeconds() - playCpu0;

    const long passMs = PassMs(file);
    const double expected = wall * 1000.0 / passMs * task.FFrameCount;
    std::printf("file %s %dx%d, %d frames, %.1f MB\n", qPrintable(QFileInfo(file).fileName()), task.FOrigWidth,
                task.FOrigHeight, task.FFrameCount, QFileInfo(file).size() / 1e6);
    std::printf("played %.1f s: %d frames painted of %.0f due (%.1f%%)\n", wall, paints, expected,
                100.0 * paints / expected);
    std::printf("cpu %.2f s = %.1f%% of one core; while playing (from the first frame) %.1f%%\n", cpu,
                100.0 * cpu / wall, playWall > 0 ? 100.0 * playCpu / playWall : 0.0);
    std::printf("memory beyond the window: %.1f MB (one frame %.1f MB)\n", (peak - before) / 1024.0,
                task.FOrigWidth * task.FOrigHeight * 4 / 1048576.0);
    return 0;
}
