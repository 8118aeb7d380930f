/*
 * Supports tests of the conversion engine from input to result. It writes small pictures and
 * tones, fills in run settings and jobs, and runs a conversion thread while the recorder collects
 * the messages the engine posts. Those messages arrive through the event loop, so RunToEnd belongs
 * on the thread the recorder lives in. Results are examined from outside the engine: ProbeMedia
 * reads streams and packets with FFmpeg's libraries, and DecodeVideoPictures runs the ffmpeg
 * program.
 */
#include "EngineHarness.h"

#include "EngineMessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QThread>

#include <cmath>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

std::vector<TRecordedMessage> TMessageRecorder::Of(unsigned msg) const
{
    std::vector<TRecordedMessage> found;
    for (const TRecordedMessage& m : Messages)
        if (m.Msg == msg)
            found.push_back(m);
    return found;
}

// Condenses a run into one comparable string, in order of arrival. A success with LParam 0
// followed by a finish with WParam 1 and LParam 0 reads "S0 F1/0"; messages of other kinds leave
// no trace.
QString TMessageRecorder::Summary() const
{
    QStringList parts;
    for (const TRecordedMessage& m : Messages) {
        if (m.Msg == WM_CONVERT_SUCCESS)
            parts << QString("S%1").arg(m.LParam);
        else if (m.Msg == WM_CONVERT_ERROR)
            parts << QString("E%1").arg(m.LParam);
        else if (m.Msg == WM_CONVERT_SKIPPED)
            parts << QString("K%1").arg(m.LParam);
        else if (m.Msg == WM_CONVERT_STOPPED)
            parts << QString("X%1").arg(m.LParam);
        else if (m.Msg == WM_CONVERT_FINISH)
            parts << QString("F%1/%2").arg(m.WParam).arg(m.LParam);
    }
    return parts.join(' ');
}

bool TMessageRecorder::event(QEvent* e)
{
    if (e->type() != TEngineMessageEvent::eventType())
        return QObject::event(e);
    const auto* m = static_cast<TEngineMessageEvent*>(e);
    // Copied field by field, because Qt deletes a posted event once it has been delivered.
    Messages.push_back({m->Msg, m->WParam, m->LParam, m->Text, m->Run});
    return true;
}

bool RunToEnd(TConvertThreadV& thread, int timeoutMs)
{
    thread.Resume();
    QElapsedTimer timer;
    timer.start();
    while (!thread.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // On a timeout the thread is still running, so the caller must not treat it as finished.
        if (timer.elapsed() > timeoutMs)
            return false;
    }
    thread.wait();
    // The engine may have posted its last messages just before the thread ended; this pass
    // delivers them before the caller looks at the recorder.
    QCoreApplication::processEvents();
    return true;
}

TConfigFlagV MakeRunFlags(QObject* target, const QString& tempDir, TConvertMode mode)
{
    TConfigFlagV config;
    config.FHandle = target;
    // Ensures the folder ends in a slash: "/tmp/x" becomes "/tmp/x/".
    config.FTempDir = tempDir.endsWith('/') ? tempDir : tempDir + '/';
    config.FConvertMode = mode;
    config.FLibDir = QCoreApplication::applicationDirPath() + "/resource/FFDLL/";
    return config;
}

TConvertFlagV MakeVideoJob(const QString& input, const QString& output, TVideoFormat format)
{
    TConvertFlagV job;
    job.FInputFile = input;
    job.FOutputFile = output;
    job.FKeepOrigSize = true;
    // The format's own defaults fill the job, so a test changes just the fields it is about. The
    // video bitrate is the exception, a fixed number for every format.
    TVideoOutputInfo info(format);
    job.FVideoConfig.VideoFormat = format;
    job.FVideoConfig.FrameRate = info.DefFPS().toInt();
    job.FVideoConfig.VideoEncoder = info.DefVideoEncoder();
    job.FVideoConfig.AudioEncoder = info.DefAudioEncoder();
    job.FVideoConfig.AudioBitrate = info.DefAudioBitrate();
    job.FVideoConfig.SampleRate = info.DefAudioSampleRate();
    job.FVideoConfig.Channels = info.DefChannelCount();
    job.FVideoConfig.VideoBitrate = 400000;
    return job;
}

QString WriteStillPicture(const QString& path, int width, int height, bool withAlpha)
{
    QImage image(width, height, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background has to be filled before drawing.
    image.fill(withAlpha ? QColor(0, 0, 0, 0) : QColor(30, 60, 200));
    QPainter painter(&image);
    painter.setBrush(QColor(240, 200, 20));
    // The ellipse covers the middle half of each side: for 100 by 80 its rectangle starts at 25,
    // 20 and measures 50 by 40.
    painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    painter.end();
    image.save(path);
    return path;
}

QString WriteToneWav(const QString& path, double seconds, int sampleRate)
{
    // Half a second at 44100 Hz gives 22050 samples, 44100 bytes of 16-bit mono.
    const int samples = static_cast<int>(seconds * sampleRate);
    QByteArray pcm;
    pcm.resize(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const auto v = static_cast<qint16>(8000 * std::sin(2 * M_PI * 440.0 * i / sampleRate));
        pcm[2 * i] = static_cast<char>(v & 0xFF);
        pcm[2 * i + 1] = static_cast<char>((v >> 8) & 0xFF);
    }
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    // The 36 counts what follows the RIFF size field apart from the samples: 4 bytes of "WAVE", 24
    // of format chunk and 8 of data chunk header.
    QByteArray wav = "RIFF" + le32(36 + pcm.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
                     le32(sampleRate) + le32(sampleRate * 2) + le16(2) + le16(16) + "data" + le32(pcm.size());
    wav += pcm;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(wav);
    return path;
}

namespace {
struct FormatCloser
{
    void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};

double StreamSeconds(const AVStream* stream, int64_t duration)
{
    // Timestamps count in units of the stream's time base: 180000 ticks at 1/90000 are 2 seconds.
    return duration * av_q2d(stream->time_base);
}
} // namespace

TMediaInfo ProbeMedia(const QString& path)
{
    TMediaInfo info;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        info.Error = "cannot open " + path;
        return info;
    }
    // Ownership starts here, since avformat_open_input frees the context itself when it fails.
    // From now on every return closes the file.
    std::unique_ptr<AVFormatContext, FormatCloser> ctx(raw);
    if (avformat_find_stream_info(ctx.get(), nullptr) < 0) {
        info.Error = "no stream info in " + path;
        return info;
    }
    const int video = av_find_best_stream(ctx.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(ctx.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A file without video is an error, whereas missing audio just leaves the audio fields at
    // their defaults.
    if (video < 0) {
        info.Error = "no video stream in " + path;
        return info;
    }
    const AVStream* vs = ctx->streams[video];
    info.Width = vs->codecpar->width;
    info.Height = vs->codecpar->height;
    info.VideoCodec = avcodec_get_name(vs->codecpar->codec_id);
    if (audio >= 0)
        info.AudioCodec = avcodec_get_name(ctx->streams[audio]->codecpar->codec_id);
    // INT64_MAX as a start means that no packet with a timestamp has been seen; the length is then
    // left unset.
    int64_t videoEnd = 0, audioEnd = 0, videoStart = INT64_MAX, audioStart = INT64_MAX;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(ctx.get(), packet) >= 0) {
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (packet->stream_index == video) {
            // Counts packets without decoding them.
            ++info.VideoFrames;
            if (pts != AV_NOPTS_VALUE) {
                // Packets come in decoding order, which can differ from display order, so the
                // first and last packet do not mark the span. Smallest start and largest end do.
                videoStart = std::min(videoStart, pts);
                videoEnd = std::max(videoEnd, pts + packet->duration);
            }
        } else if (packet->stream_index == audio && pts != AV_NOPTS_VALUE) {
            audioStart = std::min(audioStart, pts);
            audioEnd = std::max(audioEnd, pts + packet->duration);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (videoStart != INT64_MAX)
        info.VideoSeconds = StreamSeconds(vs, videoEnd - videoStart);
    if (audio >= 0 && audioStart != INT64_MAX)
        info.AudioSeconds = StreamSeconds(ctx->streams[audio], audioEnd - audioStart);
    info.Ok = true;
    return info;
}

std::vector<QImage> DecodeVideoPictures(const QString& path, int width, int height)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:v:0", "-fps_mode", "passthrough",
                                           "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // Any failure gives an empty list. The output is read after the process has ended, as QProcess
    // buffers it meanwhile.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    const qsizetype size = qsizetype{width} * height * 3;
    std::vector<QImage> pictures;
    // Raw video carries no dimensions, so width and height must match the file. At 4 by 2 a
    // picture takes 24 bytes; 60 bytes give two pictures and the 12 left over are ignored.
    for (qsizetype at = 0; size > 0 && at + size <= bytes.size(); at += size) {
        QImage picture(width, height, QImage::Format_RGB888);
        // Copied row by row because QImage pads its lines to 4 bytes: a width of 5 takes 15 bytes
        // in the stream but 16 in the image.
        for (int y = 0; y < height; ++y)
            memcpy(picture.scanLine(y), bytes.constData() + at + qsizetype{y} * width * 3, size_t(width) * 3);
        pictures.push_back(picture);
    }
    return pictures;
}
