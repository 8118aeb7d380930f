// Encodes a still picture into a video through the encoder kit, the way a
// still-picture job does it (the picture stretched once, then every frame a
// copy of it converted by Bmp2YUV), for bench/still-to-video.sh:
//   StillToVideoBench IN OUT [SECONDS FPS WxH BITRATE]   (default 10 25 1280x720 2M)
// Exit status 0 on success; the error text goes to standard error.
#include "Bmp2YUV.h"
#include "FFEncoder.h"
#include "FFLogger.h"
#include "Ffvclutils.h"
#include "FrameInputAdapter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace {
int Usage()
{
    std::fprintf(stderr, "usage: StillToVideoBench IN OUT [SECONDS FPS WxH BITRATE]\n");
    return 2;
}

// Turns "2M" into 2000000 and "800k" into 800000; a number without a suffix is taken as it is. The
// suffixes are case-sensitive, and text that is no number gives 0.
int ParseRate(QString rate)
{
    const int scale = rate.endsWith('M') ? 1000000 : rate.endsWith('k') ? 1000 : 1;
    if (scale > 1)
        rate.chop(1);
    return static_cast<int>(rate.toDouble() * scale);
}

// Fills the whole canvas without keeping the picture's proportions. A file QImage cannot read
// draws nothing and leaves the canvas black.
QImage StretchedPicture(const QString& fileName, int width, int height)
{
    QImage canvas(width, height, QImage::Format_RGB888);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), QImage(fileName));
    return canvas;
}
} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts too, so the four optional values are given all together or not at
    // all.
    if (args.size() != 3 && args.size() != 7)
        return Usage();
    const double seconds = args.value(3, "10").toDouble();
    const int fps = args.value(4, "25").toInt();
    const QStringList size = args.value(5, "1280x720").split('x');
    // Rounds up to a multiple of 4: 1278 becomes 1280, while 0 stays 0 and is refused below.
    const int width = (size.value(0).toInt() + 3) / 4 * 4;
    const int height = (size.value(1).toInt() + 3) / 4 * 4;
    const int bitrate = ParseRate(args.value(6, "2M"));
    // A partial frame counts as a whole one: 2.5 seconds at 25 fps is 62.5, so 63 frames.
    const int frames = static_cast<int>(std::ceil(seconds * fps));
    if (width <= 0 || height <= 0 || fps <= 0 || frames <= 0)
        return Usage();

    const QImage picture = StretchedPicture(args[1], width, height);
    QString error;
    FFLoggerNeeded();
    // Keeps the latest message of level 0; a non-empty text after the run makes the exit status 1.
    FF_Logger()->SetOnLog([&error](void*, int, int level, const QString& text) {
        if (level == 0)
            error = text;
    });
    if (!LoadAVLib(QString()))
        return 1;
    register_frameinput();

    TFrameInputAdapter adapter;
    // Frame numbers up to the count are served and the next one ends the input: with 250 frames,
    // number 251 gets -1. The callback refers to local variables, which must outlive the run.
    adapter.OnReadFrame = [&](TFrameInputAdapter*, AVFrame* buffer, const TFrameInfo& info) {
        if (info.FrameNumber > frames)
            return -1;
        // A deep copy for every frame, so its cost is part of what is measured.
        const QImage frame = picture.copy();
        return Bmp2YUV(frame, buffer) ? 0 : -1;
    };
    TFFEncoder encoder;
    TInputOptions input;
    InitInputOptions(input);
    input.ForceFormat = "frameinput";
    const QString parameters =
        QString::asprintf("a=%lld;r=%d/%d;s=%d*%d;bpp=%d;t=%s;pf=yuv420p", adapter.Id(), fps, 1, width, height, 24, "yuv");
    const int index = encoder.AddTask(parameters, input);
    TOutputOptions output;
    InitOutputOptions(output);
    output.FrameSize = QString("%1x%2").arg(width).arg(height);
    output.DisableAudio = true;
    output.VideoCodec = "libx264";
    output.VideoPreset = "libx264-default";
    output.VideoBitrate = bitrate;
    output.OverwriteOutput = true;
    if (index < 0 || !encoder.SetOutputFile(index, args[2], output)) {
        std::fprintf(stderr, "%s\n", encoder.LastErrorText().toLocal8Bit().constData());
        return 1;
    }
    encoder.Start(0);
    // The log callback holds a reference to the local error text, so it is removed before that
    // goes away.
    FF_Logger()->ClearOnLog();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
