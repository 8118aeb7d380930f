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

// args: the whole command line, the driver's name first.
bool ParseJob(const QStringList& args, TConvertFlagV& job, TConfigFlagV& config)
{
    if (args.size() != 7 && args.size() != 6)
        return false;
    job.FInputFile = QFileInfo(args[2]).absoluteFilePath();
    config.FTempDir = QDir::tempPath() + "/";
    config.FLibDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + "/resource/FFDLL/";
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
        return true;
    }
    if (args[1] == "frames" && args.size() == 6) {
        config.FConvertMode = cmImageSerial;
        job.FOutputFile = QFileInfo(args[3]).absoluteFilePath() + "/";
        job.FImageFormat = args[4] == "bmp" ? gpitBmp : args[4] == "png" ? gpitPng : gpitJpeg;
        job.FImageQuality = static_cast<std::uint8_t>(args[5].toInt());
        job.FFilePrefix = "";
        return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    TConvertFlagV job;
    TConfigFlagV config;
    if (!ParseJob(args, job, config))
        return Usage();
    // The job is known before Qt starts: the FFmpeg libraries open meanwhile.
    if (NeedsAvLibraries(config.FConvertMode, job.FImageFormat))
        TAvLibrary::Instance().Prefetch(config.FLibDir);
    // The engine draws on QImage only: no window system is needed.
    QCoreApplication app(argc, argv);
    Receiver receiver;
    config.FHandle = &receiver;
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
