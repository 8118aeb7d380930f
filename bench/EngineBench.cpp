// Runs one engine job from the command line, for the benchmark scripts:
//   EngineBench video  IN OUT FPS WxH BITRATE      (WxH "orig" keeps the size)
//   EngineBench frames IN DIR/ bmp|png|jpg QUALITY
// Exit status 0 on success; the error text goes to standard error.
#include "AvLibrary.h"
#include "ConvertTypes.h"
#include "EngineMessage.h"
#include "Gif2VideoClass.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {
class Receiver : public QObject
{
public:
    QString Error;
    bool Done = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != TEngineMessageEvent::eventType())
            return QObject::event(e);
        const auto* m = static_cast<TEngineMessageEvent*>(e);
        if (m->Msg == WM_CONVERT_ERROR)
            Error = m->Text;
        return true;
    }
};

int Usage()
{
    std::fprintf(stderr, "usage: EngineBench video IN OUT FPS WxH|orig BITRATE\n"
                         "       EngineBench frames IN DIR/ bmp|png|jpg QUALITY\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    // The FFmpeg libraries open while Qt starts.
    const TConvertMode mode = argc > 1 && std::strcmp(argv[1], "video") == 0 ? cmVideo : cmImageSerial;
    const TGPImageType format = argc > 4 && std::strcmp(argv[4], "png") == 0 ? gpitPng : gpitBmp;
    if (NeedsAvLibraries(mode, format))
        TAvLibrary::Instance().Prefetch(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + "/resource/FFDLL/");
    // The engine draws on QImage only: no window system is needed.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7 && args.size() != 6)
        return Usage();
    TConvertFlagV job;
    job.FInputFile = QFileInfo(args[2]).absoluteFilePath();
    TConfigFlagV config;
    Receiver receiver;
    config.FHandle = &receiver;
    config.FTempDir = QDir::tempPath() + "/";
    config.FLibDir = QCoreApplication::applicationDirPath() + "/resource/FFDLL/";
    if (args[1] == "video" && args.size() == 7) {
        job.FOutputFile = QFileInfo(args[3]).absoluteFilePath();
        const TVideoFormat format = VideoFormatFromExtension("." + QFileInfo(args[3]).suffix());
        TVideoOutputInfo info(format);
        job.FVideoConfig.VideoFormat = format;
        job.FVideoConfig.VideoEncoder = info.DefVideoEncoder();
        job.FVideoConfig.FrameRate = args[4].toInt();
        job.FKeepOrigSize = args[5] == "orig";
        if (!job.FKeepOrigSize) {
            const QStringList size = args[5].split('x');
            job.FVideoConfig.Width = size.value(0).toInt();
            job.FVideoConfig.Height = size.value(1).toInt();
        }
        QString rate = args[6];
        const int scale = rate.endsWith('M') ? 1000000 : rate.endsWith('k') ? 1000 : 1;
        if (scale > 1)
            rate.chop(1);
        job.FVideoConfig.VideoBitrate = static_cast<int>(rate.toDouble() * scale);
    } else if (args[1] == "frames" && args.size() == 6) {
        config.FConvertMode = cmImageSerial;
        job.FOutputFile = QFileInfo(args[3]).absoluteFilePath() + "/";
        job.FImageFormat = args[4] == "bmp" ? gpitBmp : args[4] == "png" ? gpitPng : gpitJpeg;
        job.FImageQuality = static_cast<std::uint8_t>(args[5].toInt());
        job.FFilePrefix = "";
    } else {
        return Usage();
    }
    std::vector<const TConvertFlagV*> jobs{&job};
    TConvertThreadV thread(jobs, config);
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread.Resume();
    loop.exec();
    thread.wait();
    QCoreApplication::processEvents();
    if (!receiver.Error.isEmpty()) {
        std::fprintf(stderr, "%s\n", receiver.Error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
