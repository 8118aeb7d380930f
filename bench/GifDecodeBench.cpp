// Decodes every frame of GIF files, once with our decoder and once with
// giflib's own DGifSlurp, and prints the time of each; then the time the
// window's preview takes to draw every frame sampled on a grid of a quarter
// of the screen's size (the streamed decoder), beside drawing them whole:
//   GifDecodeBench FILE...
#include "GIFImage.h"
#include "SampleGrid.h"

#include <gif_lib.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {
// The clock covers loading the file as well as walking its frames. The pixel total sums each
// sub-image's own width times height, so frames that cover only part of the picture count for
// their part.
double OursSeconds(const QString& file, long long& pixels)
{
    QElapsedTimer timer;
    timer.start();
    TGIFImage gif;
    gif.LoadFromFile(file);
    pixels = 0;
    for (int i = 0; i < gif.Count(); ++i) {
        TGIFSubImage& sub = gif.Images(i);
        pixels += static_cast<long long>(sub.Bitmap().width()) * sub.Bitmap().height();
        sub.FreeBitmap();
    }
    return timer.nsecsElapsed() / 1e9;
}

// Every frame drawn onto the screen, or onto a grid's samples of it, the
// best of three passes.
double DrawSeconds(const QString& file, bool sampled)
{
    TGIFImage gif;
    gif.LoadFromFile(file);
    const QSize screen(gif.Width(), gif.Height());
    const TSampleGrid grid(screen, QSize(std::max(1, screen.width() / 4), std::max(1, screen.height() / 4)));
    QImage picture(sampled ? grid.Size() : screen, QImage::Format_RGB32);
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < gif.Count(); ++i) {
            if (sampled)
                gif.Images(i).DrawSampledInto(picture, grid);
            else
                gif.Images(i).DrawInto(picture);
        }
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// DGifSlurp leaves each frame as palette indexes, so no conversion to colours is part of this
// time.
double GiflibSeconds(const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.toLocal8Bit().constData(), &error);
    // The null test comes first, so DGifSlurp gets only an opened file; one that fails while being
    // read is still closed below.
    if (!gif || DGifSlurp(gif) == GIF_ERROR)
        std::fprintf(stderr, "giflib cannot read %s\n", qPrintable(file));
    if (gif)
        DGifCloseFile(gif, &error);
    return timer.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%-24s %12s %10s %10s %8s %10s %10s\n", "gif", "Mpixels", "ours_s", "giflib_s", "speedup", "whole_s",
                "sampled_s");
    for (int i = 1; i < argc; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        long long pixels = 0;
        const double ours = OursSeconds(file, pixels);
        const double giflib = GiflibSeconds(file);
        std::printf("%-24s %12.1f %10.3f %10.3f %8.2f %10.3f %10.3f\n", qPrintable(file.section('/', -1)),
                    pixels / 1e6, ours, giflib, giflib / ours, DrawSeconds(file, false), DrawSeconds(file, true));
    }
    return 0;
}
