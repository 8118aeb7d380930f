// Decodes every frame of GIF files, once with our decoder and once with
// giflib's own DGifSlurp, and prints the pixel rate of each:
//   GifDecodeBench FILE...
#include "GIFImage.h"

#include <gif_lib.h>

#include <QCoreApplication>
#include <QElapsedTimer>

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
    std::printf("%-24s %12s %10s %10s %8s\n", "gif", "Mpixels", "ours_s", "giflib_s", "speedup");
    for (int i = 1; i < argc; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        long long pixels = 0;
        const double ours = OursSeconds(file, pixels);
        const double giflib = GiflibSeconds(file);
        // A speedup above 1 means our decoder was faster: 0.300 s for giflib against 0.200 s gives
        // 1.50.
        std::printf("%-24s %12.1f %10.3f %10.3f %8.2f\n", qPrintable(file.section('/', -1)), pixels / 1e6, ours,
                    giflib, giflib / ours);
    }
    return 0;
}
