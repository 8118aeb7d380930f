#include "EncodeFixture.h"

#include "AvUtils.h"
#include "FFLogger.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <thread>

void FillPattern(AVFrame* frame, int number)
{
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            const bool square = std::abs(x - number * 3 % frame->width) < 12 && std::abs(y - frame->height / 2) < 12;
            frame->data[0][y * frame->linesize[0] + x] =
                square ? 235 : static_cast<uint8_t>(16 + (x + number * 2) % 200);
        }
    for (int y = 0; y < frame->height / 2; ++y)
        for (int x = 0; x < frame->width / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(64 + (x * 4 + number) % 128);
            frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(64 + (y * 4 + number * 3) % 128);
        }
}

QStringList TEncodeRun::Errors() const
{
    QStringList errors;
    for (const TLogLine& line : Log)
        if (line.Level == 0)
            errors << line.Text;
    return errors;
}

QString ParameterText(const TFrameInputAdapter& adapter, int fps, int width, int height)
{
    return QStringLiteral("a=%1;r=%2/1;s=%3*%4;bpp=24;t=yuv;pf=yuv420p")
        .arg(adapter.Id())
        .arg(fps)
        .arg(width)
        .arg(height);
}

TEncodeRun EncodeFrames(const TEncodeRequest& request)
{
    TEncodeRun run;
    const std::thread::id caller = std::this_thread::get_id();
    auto checkThread = [&run, caller] { run.AllEventsOnCallingThread &= std::this_thread::get_id() == caller; };
    FFLoggerNeeded();
    FF_Logger()->SetOnLog([&](void*, int, int level, const QString& text) {
        checkThread();
        run.Log.push_back({level, text});
    });
    register_frameinput();

    TFrameInputAdapter adapter;
    adapter.OnReadHeader = [&](TFrameInputAdapter*) {
        checkThread();
        ++run.Headers;
    };
    adapter.OnReadClose = [&](TFrameInputAdapter*) {
        checkThread();
        ++run.Closes;
    };
    adapter.OnReadFrame = [&](TFrameInputAdapter*, AVFrame* frame, const TFrameInfo& info) {
        checkThread();
        if (info.FrameNumber > request.Frames)
            return -1;
        FillPattern(frame, info.FrameNumber);
        return 0;
    };
    TFFEncoder encoder;
    encoder.OnProgress = [&](TFFEncoder*, const TProgressInfo& info) {
        checkThread();
        run.Progress.push_back(info.FramesWritten);
    };
    encoder.OnTerminate = [&](TFFEncoder*, const TEndInfo& info) {
        checkThread();
        run.Success = info.Success;
    };
    TOutputOptions options = request.Options;
    options.OverwriteOutput = request.Overwrite;

    TInputOptions input;
    InitInputOptions(input);
    input.ForceFormat = QStringLiteral("frameinput");
    const int index = encoder.AddTask(ParameterText(adapter, request.Fps, request.Width, request.Height), input);
    run.Started = index >= 0 && encoder.SetOutputFile(index, request.FileName, options);
    if (run.Started)
        encoder.Start(0);
    if (!run.Started || !run.Success)
        run.ErrorText = encoder.LastErrorText();
    FF_Logger()->ClearOnLog();
    return run;
}

TVideoProbe ProbeVideo(const QString& fileName)
{
    TVideoProbe probe;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(fileName).constData(), nullptr, nullptr) < 0)
        return probe;
    TInputContextPtr input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return probe;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return probe;
    const AVStream* stream = input->streams[index];
    probe.Opened = true;
    probe.Codec = QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id));
    probe.Width = stream->codecpar->width;
    probe.Height = stream->codecpar->height;
    if (input->duration != AV_NOPTS_VALUE)
        probe.ContainerDuration = input->duration / double(AV_TIME_BASE);

    TPacketPtr packet(av_packet_alloc());
    int64_t first = std::numeric_limits<int64_t>::max(), end = std::numeric_limits<int64_t>::min();
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            ++probe.Packets;
            const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            first = std::min(first, pts);
            end = std::max(end, pts + packet->duration);
        }
        av_packet_unref(packet.get());
    }
    if (probe.Packets > 0)
        probe.Span = (end - first) * av_q2d(stream->time_base);
    return probe;
}
