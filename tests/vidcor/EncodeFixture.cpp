/*
 * Encodes synthetic pictures with TFFEncoder and measures the written file, so tests can check
 * both the events and the result. EncodeFrames ties an adapter, an encoder and the shared logger
 * to one TEncodeRun, which their handlers fill in during the run. The adapter's id travels to the
 * encoder inside the text from ParameterText. ProbeVideo needs nothing but the finished file and
 * shares no state with the run.
 */
#include "EncodeFixture.h"

#include "AvUtils.h"
#include "FFLogger.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <random>
#include <thread>

void FillPattern(AVFrame* frame, int number)
{
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            // The centre moves three pixels a frame and wraps at the width: frame 10 at width 160
            // is centred on 30 and covers columns 19 to 41.
            const bool square = std::abs(x - number * 3 % frame->width) < 12 && std::abs(y - frame->height / 2) < 12;
            frame->data[0][y * frame->linesize[0] + x] =
                square ? 235 : static_cast<uint8_t>(16 + (x + number * 2) % 200);
        }
    // Both colour planes have half the width and height in yuv420p. Rows are addressed through
    // linesize, which may be larger than the width.
    for (int y = 0; y < frame->height / 2; ++y)
        for (int x = 0; x < frame->width / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(64 + (x * 4 + number) % 128);
            frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(64 + (y * 4 + number * 3) % 128);
        }
}

void FillNoise(AVFrame* frame, int number)
{
    FillPattern(frame, number);
    // Seeded with the frame number, so a frame gets the same noise on each run. About one
    // brightness value in three is replaced.
    std::mt19937 random(static_cast<unsigned>(number));
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            if (random() % 3 == 0)
                frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(16 + random() % 220);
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
    // The &= makes a single event on another thread stick for the whole run.
    auto checkThread = [&run, caller] { run.AllEventsOnCallingThread &= std::this_thread::get_id() == caller; };
    FFLoggerNeeded();
    // The handler refers to locals of this function, so it must be cleared before returning.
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
        // With Frames at 50, number 50 is still drawn and 51 ends the input.
        if (info.FrameNumber > request.Frames)
            return -1;
        (request.Noisy ? FillNoise : FillPattern)(frame, info.FrameNumber);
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
    // A negative index means AddTask failed, and SetOutputFile is then not called.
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
    // Ownership starts only here, because avformat_open_input frees the context itself when it
    // fails.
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

    // Span in presentation stamps when every packet has one (program streams
    // leave some out), else in decoding stamps.
    struct TRange
    {
        int64_t First = std::numeric_limits<int64_t>::max();
        int64_t End = std::numeric_limits<int64_t>::min();
        bool Complete = true;
        void Add(int64_t stamp, int64_t duration)
        {
            if (stamp == AV_NOPTS_VALUE) {
                Complete = false;
                return;
            }
            // Presentation stamps can arrive out of order, so both ends are searched for.
            First = std::min(First, stamp);
            End = std::max(End, stamp + duration);
        }
    } presentation, decoding;
    TPacketPtr packet(av_packet_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            ++probe.Packets;
            presentation.Add(packet->pts, packet->duration);
            decoding.Add(packet->dts, packet->duration);
        }
        av_packet_unref(packet.get());
    }
    const TRange& range = presentation.Complete ? presentation : decoding;
    // Without packets the range still holds its extreme start values, so Span stays 0. Fifty
    // packets of 1/25 second give (50 - 0) / 25 = 2 seconds.
    if (probe.Packets > 0 && range.Complete)
        probe.Span = (range.End - range.First) * av_q2d(stream->time_base);
    return probe;
}
