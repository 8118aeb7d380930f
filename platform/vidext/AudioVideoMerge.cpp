#include "AudioVideoMerge.h"

#include "AvUtils.h"
#include "BasUtils.h"
#include "Log.h"
#include "RegularFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

// Owners of the objects that only the merge uses; the others are the kit's.
struct TResamplerFree
{
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};
struct TAudioFifoFree
{
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
using TResamplerPtr = std::unique_ptr<SwrContext, TResamplerFree>;
using TAudioFifoPtr = std::unique_ptr<AVAudioFifo, TAudioFifoFree>;

// ---------------------------------------------------------------------------
// Failures of the merge. Only these become the merge's error text: anything
// else (a cancel thrown by the progress handler) passes through StartMerge.

class EMergeFailure
{
public:
    explicit EMergeFailure(QString text) : FText(std::move(text)) {}
    const QString& Text() const { return FText; }

private:
    QString FText;
};

// "Merge: <stage> "<file>": <library text>"
[[noreturn]] void Fail(const QString& stage, const QString& file, int code = 0)
{
    QString text = QStringLiteral("Merge: %1 \"%2\"").arg(stage, file);
    if (code < 0)
        text += QStringLiteral(": ") + AvErrorText(code);
    throw EMergeFailure(text);
}

QByteArray LocalPath(const QString& file)
{
    return QFile::encodeName(file);
}

template <typename T>
T* Checked(T* object, const QString& stage, const QString& file)
{
    if (!object)
        Fail(stage, file, AVERROR(ENOMEM));
    return object;
}

// How long opening a file and finding its streams may take: a file that
// takes longer is no music the merge can use.
constexpr auto OPEN_TIME_LIMIT = std::chrono::seconds(20);

// The library keeps its own copy of the interrupt callback in the file it
// opens, for the input's whole life: the deadline it reads lives with the
// thread, which runs the whole merge, and is lifted once the input is open.
thread_local std::chrono::steady_clock::time_point GOpenDeadline = std::chrono::steady_clock::time_point::max();

int PastDeadline(void*)
{
    return std::chrono::steady_clock::now() > GOpenDeadline ? 1 : 0;
}

TInputContextPtr OpenInput(const QString& file, const QString& kind)
{
    // A missing file is left to the library, whose words say so.
    const QString fault = QFileInfo::exists(file) ? TRegularFile::Check(file, TReadKind::Music) : QString();
    if (!fault.isEmpty())
        throw EMergeFailure(QStringLiteral("Merge: cannot open the %1 \"%2\": %3").arg(kind, file, fault));
    AVFormatContext* raw = Checked(avformat_alloc_context(), QStringLiteral("cannot open the %1").arg(kind), file);
    GOpenDeadline = std::chrono::steady_clock::now() + OPEN_TIME_LIMIT;
    raw->interrupt_callback = {PastDeadline, nullptr};
    int ret = avformat_open_input(&raw, LocalPath(file).constData(), nullptr, nullptr);
    if (ret < 0) {
        GOpenDeadline = std::chrono::steady_clock::time_point::max();
        Fail(QStringLiteral("cannot open the %1").arg(kind), file, ret);
    }
    TInputContextPtr input(raw);
    ret = avformat_find_stream_info(input.get(), nullptr);
    // Reading on is bounded by the video's length.
    GOpenDeadline = std::chrono::steady_clock::time_point::max();
    if (ret < 0)
        Fail(QStringLiteral("cannot read the streams of the %1").arg(kind), file, ret);
    return input;
}

// ---------------------------------------------------------------------------
// The first-pass video: its stream and the span its frames cover.

int64_t FallbackFrameDuration(const AVStream* stream)
{
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    return std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), stream->time_base));
}

class TVideoSource
{
public:
    explicit TVideoSource(const QString& file) : FFile(file) {}

    // Reads every packet once to learn where the video starts and ends: the
    // containers' own duration fields are estimates in some formats (mpeg-ps).
    void Open()
    {
        FInput = OpenInput(FFile, QStringLiteral("video file"));
        FIndex = av_find_best_stream(FInput.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (FIndex < 0)
            Fail(QStringLiteral("no video stream in the video file"), FFile);
        FFrameDuration = FallbackFrameDuration(Stream());
        ScanSpan();
        FInput = OpenInput(FFile, QStringLiteral("video file"));
    }

    AVFormatContext* Input() const { return FInput.get(); }
    AVStream* Stream() const { return FInput->streams[FIndex]; }
    int Index() const { return FIndex; }
    int64_t Start() const { return FStart; }
    int64_t Duration() const { return FEnd - FStart; }  // stream time base
    int64_t FrameDuration() const { return FFrameDuration; }
    const QString& File() const { return FFile; }

private:
    void ScanSpan()
    {
        TPacketPtr packet(Checked(av_packet_alloc(), QStringLiteral("cannot read the video file"), FFile));
        FStart = std::numeric_limits<int64_t>::max();
        FEnd = std::numeric_limits<int64_t>::min();
        int ret;
        while ((ret = av_read_frame(FInput.get(), packet.get())) >= 0) {
            const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (packet->stream_index == FIndex && ts != AV_NOPTS_VALUE) {
                FStart = std::min(FStart, ts);
                FEnd = std::max(FEnd, ts + (packet->duration > 0 ? packet->duration : FFrameDuration));
            }
            av_packet_unref(packet.get());
        }
        if (ret != AVERROR_EOF)
            Fail(QStringLiteral("cannot read the video file"), FFile, ret);
        if (FEnd <= FStart)
            Fail(QStringLiteral("no video frames in the video file"), FFile);
    }

    QString FFile;
    TInputContextPtr FInput;
    int FIndex = -1;
    int64_t FStart = 0;
    int64_t FEnd = 0;
    int64_t FFrameDuration = 0;
};

// ---------------------------------------------------------------------------
// The music: decoded frame by frame, started again from its beginning when
// looping. Damaged packets are skipped as players do; music that yields no
// sound at all is an error.

class TMusicSource
{
public:
    using TSink = std::function<void(const AVFrame&)>;

    TMusicSource(const QString& file, bool loop) : FFile(file), FLoop(loop) {}

    void Open()
    {
        FDecoder.reset();
        FInput = OpenInput(FFile, QStringLiteral("music file"));
        const AVCodec* codec = nullptr;
        FIndex = av_find_best_stream(FInput.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (FIndex == AVERROR_DECODER_NOT_FOUND)
            Fail(QStringLiteral("no decoder for the music file"), FFile, FIndex);
        if (FIndex < 0)
            Fail(QStringLiteral("no audio stream in the music file"), FFile);
        const QString stage = QStringLiteral("cannot open a decoder for the music file");
        FDecoder.reset(Checked(avcodec_alloc_context3(codec), stage, FFile));
        const AVStream* stream = FInput->streams[FIndex];
        int ret = avcodec_parameters_to_context(FDecoder.get(), stream->codecpar);
        if (ret >= 0) {
            FDecoder->pkt_timebase = stream->time_base;
            ret = avcodec_open2(FDecoder.get(), codec, nullptr);
        }
        if (ret < 0)
            Fail(stage, FFile, ret);
        RefuseOddSound();
        if (!FPacket)
            FPacket.reset(Checked(av_packet_alloc(), stage, FFile));
        if (!FFrame)
            FFrame.reset(Checked(av_frame_alloc(), stage, FFile));
    }

    const AVCodecContext* Decoder() const { return FDecoder.get(); }

    // Decodes the next packet into sink; false once the music has ended.
    bool DecodeMore(const TSink& sink)
    {
        if (FEnded)
            return false;
        const int ret = av_read_frame(FInput.get(), FPacket.get());
        if (ret < 0) {
            if (ret != AVERROR_EOF)
                FLastError = ret;
            EndPass(sink);
            return !FEnded;
        }
        if (FPacket->stream_index == FIndex) {
            const int sent = avcodec_send_packet(FDecoder.get(), FPacket.get());
            if (sent < 0)
                FLastError = sent;
            else
                ReceiveFrames(sink);
        }
        av_packet_unref(FPacket.get());
        return true;
    }

private:
    // Resampling a few samples a second up to the output's rate takes
    // minutes and gigabytes; no real music is made that way.
    void RefuseOddSound() const
    {
        const int rate = FDecoder->sample_rate;
        if (rate < MIN_SAMPLE_RATE || rate > MAX_SAMPLE_RATE)
            throw EMergeFailure(QStringLiteral("Merge: cannot use the music file \"%1\": its sample rate is %2 Hz, "
                                               "music of %3 Hz to %4 Hz is taken")
                                    .arg(FFile)
                                    .arg(rate)
                                    .arg(MIN_SAMPLE_RATE)
                                    .arg(MAX_SAMPLE_RATE));
        if (FDecoder->ch_layout.nb_channels > MAX_CHANNELS)
            throw EMergeFailure(QStringLiteral("Merge: cannot use the music file \"%1\": it has %2 channels, at most %3")
                                    .arg(FFile)
                                    .arg(FDecoder->ch_layout.nb_channels)
                                    .arg(MAX_CHANNELS));
    }

    static constexpr int MIN_SAMPLE_RATE = 4000;
    static constexpr int MAX_SAMPLE_RATE = 768000;
    static constexpr int MAX_CHANNELS = 16;

    void EndPass(const TSink& sink)
    {
        if (avcodec_send_packet(FDecoder.get(), nullptr) >= 0)
            ReceiveFrames(sink);
        if (FTotalSamples == 0)
            Fail(QStringLiteral("cannot decode the music file"), FFile,
                 FLastError < 0 ? FLastError : AVERROR_INVALIDDATA);
        // A pass without sound would make looping spin forever.
        if (FLoop && FPassSamples > 0) {
            FPassSamples = 0;
            Open();
        } else {
            FEnded = true;
        }
    }

    void ReceiveFrames(const TSink& sink)
    {
        int ret;
        while ((ret = avcodec_receive_frame(FDecoder.get(), FFrame.get())) >= 0) {
            FPassSamples += FFrame->nb_samples;
            FTotalSamples += FFrame->nb_samples;
            sink(*FFrame);
            av_frame_unref(FFrame.get());
        }
        if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
            FLastError = ret;
    }

    QString FFile;
    bool FLoop;
    TInputContextPtr FInput;
    TCodecContextPtr FDecoder;
    TPacketPtr FPacket;
    TFramePtr FFrame;
    int FIndex = -1;
    int64_t FPassSamples = 0;
    int64_t FTotalSamples = 0;
    int FLastError = 0;
    bool FEnded = false;
};

// ---------------------------------------------------------------------------
// Encoder choices.

const AVOutputFormat* ChooseMuxer(const TVideoOutputConfig& config, const QString& outputFile)
{
    const QString ext = QLatin1Char('.') + QFileInfo(outputFile).suffix().toLower();
    const char* name = nullptr;
    if (config.VideoFormat < VF_COUNT && ext == QLatin1String(ALL_VFS[config.VideoFormat].Ext))
        name = ALL_VFS[config.VideoFormat].Muxer;
    // Several muxers claim ".vob"; guessing would pick the SVCD one.
    if (!name && ext == QLatin1String(".vob"))
        name = "vob";
    const AVOutputFormat* format = name ? av_guess_format(name, nullptr, nullptr) : nullptr;
    return format ? format : av_guess_format(nullptr, LocalPath(outputFile).constData(), nullptr);
}

const AVCodec* FindAudioEncoder(const TVideoOutputConfig& config, const AVOutputFormat* muxer,
                                const QString& outputFile)
{
    const QString name = AudioEncoderCode(config.AudioEncoder).trimmed();
    const AVCodec* codec = nullptr;
    if (name.isEmpty()) {
        codec = muxer->audio_codec != AV_CODEC_ID_NONE ? avcodec_find_encoder(muxer->audio_codec) : nullptr;
        if (!codec)
            Fail(QStringLiteral("no default audio encoder for the output file"), outputFile);
        return codec;
    }
    codec = avcodec_find_encoder_by_name(name.toUtf8().constData());
    if (!codec) {
        // A codec name ("mp3") rather than an encoder name ("libmp3lame").
        if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(name.toUtf8().constData()))
            codec = avcodec_find_encoder(descriptor->id);
    }
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO)
        Fail(QStringLiteral("audio encoder \"%1\" not found for the output file").arg(name), outputFile);
    if (avformat_query_codec(muxer, codec->id, FF_COMPLIANCE_NORMAL) == 0)
        Fail(QStringLiteral("the container cannot hold \"%1\" audio in the output file").arg(name), outputFile);
    return codec;
}

int NearestSampleRate(const AVCodec* codec, int wanted)
{
    if (!codec->supported_samplerates)
        return wanted;
    int best = codec->supported_samplerates[0];
    for (const int* rate = codec->supported_samplerates; *rate; ++rate) {
        if (std::abs(*rate - wanted) < std::abs(best - wanted))
            best = *rate;
    }
    return best;
}

AVSampleFormat ChooseSampleFormat(const AVCodec* codec, AVSampleFormat preferred)
{
    if (!codec->sample_fmts)
        return preferred;
    for (const AVSampleFormat* format = codec->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
        if (*format == preferred)
            return preferred;
    }
    return codec->sample_fmts[0];
}

// Sets the encoder's layout to the default one of that many channels, or the
// nearest layout the encoder offers.
void ChooseChannelLayout(const AVCodec* codec, int channels, AVChannelLayout* layout)
{
    av_channel_layout_default(layout, channels);
    if (!codec->ch_layouts)
        return;
    const AVChannelLayout* sameCount = nullptr;
    for (const AVChannelLayout* offered = codec->ch_layouts; offered->nb_channels; ++offered) {
        if (av_channel_layout_compare(offered, layout) == 0)
            return;
        if (!sameCount && offered->nb_channels == channels)
            sameCount = offered;
    }
    av_channel_layout_uninit(layout);
    av_channel_layout_copy(layout, sameCount ? sameCount : codec->ch_layouts);
}

// Keeps a codec tag that the output container knows for this codec, as a
// stream copy should; otherwise the muxer picks its own.
unsigned int CopyCodecTag(const AVOutputFormat* muxer, const AVCodecParameters* source)
{
    unsigned int tag = 0;
    if (!muxer->codec_tag || av_codec_get_id(muxer->codec_tag, source->codec_tag) == source->codec_id
        || !av_codec_get_tag2(muxer->codec_tag, source->codec_id, &tag))
        return source->codec_tag;
    return 0;
}

// ---------------------------------------------------------------------------
// The output is written beside its final name and renamed into place only
// when complete, so a failed or cancelled merge leaves no half-written file
// and a file that existed before is kept.

class TPartialOutput
{
public:
    explicit TPartialOutput(const QString& finalFile)
        : FFinalFile(finalFile), FPartFile(finalFile + QLatin1Char('.') + CreateNewGUID() + QStringLiteral(".part"))
    {
    }
    ~TPartialOutput()
    {
        if (!FCommitted)
            QFile::remove(FPartFile);
    }
    TPartialOutput(const TPartialOutput&) = delete;
    TPartialOutput& operator=(const TPartialOutput&) = delete;

    const QString& Path() const { return FPartFile; }

    void Commit()
    {
        std::error_code error;
        std::filesystem::rename(LocalPath(FPartFile).toStdString(), LocalPath(FFinalFile).toStdString(), error);
        if (error)
            throw EMergeFailure(QStringLiteral("Merge: cannot replace the output file \"%1\": %2")
                                    .arg(FFinalFile, QString::fromLocal8Bit(error.message().c_str())));
        FCommitted = true;
    }

private:
    QString FFinalFile;
    QString FPartFile;
    bool FCommitted = false;
};

// ---------------------------------------------------------------------------
// One merge from start to end.

class TMergeRun
{
public:
    explicit TMergeRun(const TAVMergeOption& option)
        : FOption(option),
          FConfig(option.VideoConfig),
          FOutputFile(option.OutputFile),
          FVideo(option.VideoFile),
          FMusic(option.AudioFiles.value(0), option.LoopAudio),
          FPartial(option.OutputFile)
    {
    }

    void Run()
    {
        CheckOptions();
        FVideo.Open();
        FMusic.Open();
        Log(QStringLiteral("video \"%1\", %2 s; music \"%3\"%4")
                .arg(FVideo.File())
                .arg(av_q2d(FVideo.Stream()->time_base) * double(FVideo.Duration()), 0, 'f', 3)
                .arg(FOption.AudioFiles.value(0), FOption.LoopAudio ? QStringLiteral(", looped") : QString()));
        CreateOutput();
        AddVideoStream();
        AddAudioStream();
        WriteHeader();
        CopyAndEncode();
        WriteTrailer();
        ReportProgress(100);
        FPartial.Commit();
        Log(QStringLiteral("wrote \"%1\"").arg(FOutputFile));
    }

private:
    void Log(const QString& text) const
    {
        if (FOption.Log)
            FOption.Log->LogTimeMsg(QStringLiteral("Merge: ") + text);
    }

    void CheckOptions() const
    {
        if (FOption.VideoFile.isEmpty())
            Fail(QStringLiteral("no video file given for the output file"), FOutputFile);
        if (FOption.AudioFiles.value(0).isEmpty())
            Fail(QStringLiteral("no music file given for the output file"), FOutputFile);
        if (FOutputFile.isEmpty())
            Fail(QStringLiteral("no output file given for the video file"), FOption.VideoFile);
    }

    // --- set-up -------------------------------------------------------------

    void CreateOutput()
    {
        const AVOutputFormat* muxer = ChooseMuxer(FConfig, FOutputFile);
        if (!muxer)
            Fail(QStringLiteral("no container format for the output file"), FOutputFile);
        AVFormatContext* raw = nullptr;
        const int ret = avformat_alloc_output_context2(&raw, muxer, nullptr, LocalPath(FPartial.Path()).constData());
        if (ret < 0)
            Fail(QStringLiteral("cannot set up the output file"), FOutputFile, ret);
        FOutput.reset(raw);
        PutIndexFirst(raw);
        const QString stage = QStringLiteral("cannot set up the output file");
        FPacket.reset(Checked(av_packet_alloc(), stage, FOutputFile));
        FFrame.reset(Checked(av_frame_alloc(), stage, FOutputFile));
    }

    void AddVideoStream()
    {
        const QString stage = QStringLiteral("cannot add the video stream to the output file");
        const AVStream* in = FVideo.Stream();
        FVideoOut = Checked(avformat_new_stream(FOutput.get(), nullptr), stage, FOutputFile);
        const int ret = avcodec_parameters_copy(FVideoOut->codecpar, in->codecpar);
        if (ret < 0)
            Fail(stage, FOutputFile, ret);
        FVideoOut->codecpar->codec_tag = CopyCodecTag(FOutput->oformat, in->codecpar);
        FVideoOut->time_base = in->time_base;
        FVideoOut->avg_frame_rate = in->avg_frame_rate;
        FVideoOut->r_frame_rate = in->r_frame_rate;
        FVideoOut->sample_aspect_ratio = in->sample_aspect_ratio;
    }

    void AddAudioStream()
    {
        const AVCodec* codec = FindAudioEncoder(FConfig, FOutput->oformat, FOutputFile);
        const QString stage = QStringLiteral("cannot open the audio encoder \"%1\" for the output file").arg(codec->name);
        FEncoder.reset(Checked(avcodec_alloc_context3(codec), stage, FOutputFile));
        ConfigureEncoder(codec);
        int ret = avcodec_open2(FEncoder.get(), codec, nullptr);
        if (ret < 0)
            Fail(stage, FOutputFile, ret);
        FAudioOut = Checked(avformat_new_stream(FOutput.get(), nullptr), stage, FOutputFile);
        ret = avcodec_parameters_from_context(FAudioOut->codecpar, FEncoder.get());
        if (ret < 0)
            Fail(stage, FOutputFile, ret);
        FAudioOut->time_base = FEncoder->time_base;
        FFrameSize = FEncoder->frame_size > 0 ? FEncoder->frame_size : 1024;
        FFifo.reset(Checked(av_audio_fifo_alloc(FEncoder->sample_fmt, FEncoder->ch_layout.nb_channels, FFrameSize),
                            stage, FOutputFile));
        // Containers that cannot start a stream before zero would shift every
        // stream by the encoder's priming delay; the audio is moved instead,
        // so the video keeps its timestamps.
        FAudioShift = (FOutput->oformat->flags & AVFMT_TS_NEGATIVE) ? 0 : FEncoder->initial_padding;
        FAudioEnd = av_rescale_q(FVideo.Duration(), FVideo.Stream()->time_base, FEncoder->time_base);
        Log(QStringLiteral("audio %1, %2 Hz, %3 channel(s), %4 bit/s")
                .arg(codec->name)
                .arg(FEncoder->sample_rate)
                .arg(FEncoder->ch_layout.nb_channels)
                .arg(FEncoder->bit_rate));
    }

    void ConfigureEncoder(const AVCodec* codec)
    {
        const AVCodecContext* decoder = FMusic.Decoder();
        AVCodecContext* encoder = FEncoder.get();
        encoder->sample_fmt = ChooseSampleFormat(codec, decoder->sample_fmt);
        encoder->sample_rate = NearestSampleRate(codec, FConfig.SampleRate > 0 ? FConfig.SampleRate : decoder->sample_rate);
        const int channels = FConfig.Channels > 0 ? FConfig.Channels : std::min(2, decoder->ch_layout.nb_channels);
        ChooseChannelLayout(codec, std::max(1, channels), &encoder->ch_layout);
        if (FConfig.AudioBitrate > 0)
            encoder->bit_rate = FConfig.AudioBitrate;
        encoder->time_base = AVRational{1, encoder->sample_rate};
        encoder->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
        if (FOutput->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }

    void WriteHeader()
    {
        int ret = 0;
        if (!(FOutput->oformat->flags & AVFMT_NOFILE)) {
            ret = avio_open(&FOutput->pb, LocalPath(FPartial.Path()).constData(), AVIO_FLAG_WRITE);
            if (ret < 0)
                Fail(QStringLiteral("cannot create the output file"), FOutputFile, ret);
        }
        ret = avformat_write_header(FOutput.get(), nullptr);
        if (ret < 0)
            Fail(QStringLiteral("cannot write the header of the output file"), FOutputFile, ret);
        FAudioPacketEnd = av_rescale_q(FAudioEnd, FEncoder->time_base, FAudioOut->time_base);
    }

    void WriteTrailer()
    {
        int ret = av_write_trailer(FOutput.get());
        if (ret >= 0 && !(FOutput->oformat->flags & AVFMT_NOFILE))
            ret = avio_closep(&FOutput->pb);
        if (ret < 0)
            Fail(QStringLiteral("cannot finish the output file"), FOutputFile, ret);
    }

    // --- the interleaved copy and encode ------------------------------------

    // Feeds the muxer from whichever stream is behind, so that its
    // interleaving queue stays short.
    void CopyAndEncode()
    {
        const AVRational videoBase = FVideo.Stream()->time_base;
        while (!FVideoDone || !FAudioDone) {
            const bool videoBehind = av_compare_ts(FVideoPos, videoBase, AudioPos(), FEncoder->time_base) <= 0;
            if (!FVideoDone && (FAudioDone || videoBehind))
                CopyVideoPacket();
            else
                EncodeAudioFrame();
            ReportProgress(CurrentPercent());
        }
    }

    int64_t AudioPos() const { return FSamplesSent + FAudioShift; }

    int CurrentPercent() const
    {
        const AVRational videoBase = FVideo.Stream()->time_base;
        int64_t done = FVideoDone ? FVideo.Duration() : FVideoPos;
        if (!FAudioDone)
            done = std::min(done, av_rescale_q(AudioPos(), FEncoder->time_base, videoBase));
        return int(std::clamp<int64_t>(done * 100 / FVideo.Duration(), 0, 99));
    }

    // The handler may throw to cancel; everything here is owned, so the
    // exception simply unwinds.
    void ReportProgress(int percent)
    {
        if (percent <= FLastPercent)
            return;
        FLastPercent = percent;
        if (FOption.OnProgress)
            FOption.OnProgress(percent);
    }

    void CopyVideoPacket()
    {
        AVPacket* packet = FPacket.get();
        const int ret = av_read_frame(FVideo.Input(), packet);
        if (ret == AVERROR_EOF) {
            FVideoDone = true;
            return;
        }
        if (ret < 0)
            Fail(QStringLiteral("cannot read the video file"), FVideo.File(), ret);
        if (packet->stream_index != FVideo.Index()) {
            av_packet_unref(packet);
            return;
        }
        if (packet->duration <= 0)
            packet->duration = FVideo.FrameDuration();
        // Program streams leave out timestamps of frames that share a packet.
        if (packet->dts == AV_NOPTS_VALUE && packet->pts == AV_NOPTS_VALUE && FNextVideoDts != AV_NOPTS_VALUE)
            packet->dts = FNextVideoDts;
        if (packet->dts != AV_NOPTS_VALUE)
            FNextVideoDts = packet->dts + packet->duration;
        // The video starts at zero, where the music starts.
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts -= FVideo.Start();
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts -= FVideo.Start();
        const int64_t position = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (position != AV_NOPTS_VALUE)
            FVideoPos = std::max(FVideoPos, position);
        packet->stream_index = FVideoOut->index;
        packet->pos = -1;
        av_packet_rescale_ts(packet, FVideo.Stream()->time_base, FVideoOut->time_base);
        WritePacket(packet);
    }

    // Sends one encoder frame of music, the last one cut at the video's end;
    // flushes the encoder once there is no more.
    void EncodeAudioFrame()
    {
        // The priming samples a decoder plays first count against the video's length.
        const int64_t remaining = FAudioEnd - FAudioShift - FSamplesSent;
        const int wanted = int(std::clamp<int64_t>(remaining, 0, FFrameSize));
        FillFifo(wanted);
        const int count = std::min(wanted, av_audio_fifo_size(FFifo.get()));
        if (count > 0) {
            SendAudioFrame(count);
            return;
        }
        SendToEncoder(nullptr);
        FAudioDone = true;
    }

    void FillFifo(int wanted)
    {
        const TMusicSource::TSink sink = [this](const AVFrame& frame) { Resample(&frame); };
        while (av_audio_fifo_size(FFifo.get()) < wanted && !FMusicEnded) {
            if (!FMusic.DecodeMore(sink)) {
                FMusicEnded = true;
                if (FResampler)
                    Resample(nullptr);  // the resampler's delayed samples
            }
        }
    }

    // Converts decoded music (nullptr drains the resampler) into the fifo.
    void Resample(const AVFrame* in)
    {
        if (in)
            PrepareResampler(*in);
        const int capacity = swr_get_out_samples(FResampler.get(), in ? in->nb_samples : 0);
        if (capacity <= 0)
            return;
        const QString stage = QStringLiteral("cannot convert the music for the output file");
        TFramePtr out(Checked(av_frame_alloc(), stage, FOutputFile));
        out->format = FEncoder->sample_fmt;
        out->sample_rate = FEncoder->sample_rate;
        out->nb_samples = capacity;
        int ret = av_channel_layout_copy(&out->ch_layout, &FEncoder->ch_layout);
        if (ret >= 0)
            ret = av_frame_get_buffer(out.get(), 0);
        if (ret >= 0)
            ret = swr_convert(FResampler.get(), out->extended_data, capacity,
                              in ? const_cast<const uint8_t**>(in->extended_data) : nullptr, in ? in->nb_samples : 0);
        if (ret > 0)
            ret = av_audio_fifo_write(FFifo.get(), reinterpret_cast<void**>(out->extended_data), ret);
        if (ret < 0)
            Fail(stage, FOutputFile, ret);
    }

    // (Re)creates the resampler for the decoder's current output.
    void PrepareResampler(const AVFrame& in)
    {
        if (FResampler && in.format == FResampledFormat && in.sample_rate == FResampledRate
            && in.ch_layout.nb_channels == FResampledChannels)
            return;
        AVChannelLayout layout{};
        if (in.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&layout, in.ch_layout.nb_channels);
        else
            av_channel_layout_copy(&layout, &in.ch_layout);
        SwrContext* raw = nullptr;
        int ret = swr_alloc_set_opts2(&raw, &FEncoder->ch_layout, FEncoder->sample_fmt, FEncoder->sample_rate, &layout,
                                      AVSampleFormat(in.format), in.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&layout);
        FResampler.reset(raw);
        if (ret >= 0)
            ret = swr_init(FResampler.get());
        if (ret < 0)
            Fail(QStringLiteral("cannot convert the music for the output file"), FOutputFile, ret);
        FResampledFormat = in.format;
        FResampledRate = in.sample_rate;
        FResampledChannels = in.ch_layout.nb_channels;
    }

    void SendAudioFrame(int count)
    {
        const QString stage = QStringLiteral("cannot encode the audio of the output file");
        AVFrame* frame = FFrame.get();
        av_frame_unref(frame);
        frame->format = FEncoder->sample_fmt;
        frame->sample_rate = FEncoder->sample_rate;
        frame->nb_samples = count;
        int ret = av_channel_layout_copy(&frame->ch_layout, &FEncoder->ch_layout);
        if (ret >= 0)
            ret = av_frame_get_buffer(frame, 0);
        if (ret >= 0)
            ret = av_audio_fifo_read(FFifo.get(), reinterpret_cast<void**>(frame->extended_data), count);
        if (ret < 0)
            Fail(stage, FOutputFile, ret);
        frame->pts = FSamplesSent;
        FSamplesSent += count;
        SendToEncoder(frame);
    }

    void SendToEncoder(const AVFrame* frame)
    {
        const QString stage = QStringLiteral("cannot encode the audio of the output file");
        int ret = avcodec_send_frame(FEncoder.get(), frame);
        if (ret < 0)
            Fail(stage, FOutputFile, ret);
        while ((ret = avcodec_receive_packet(FEncoder.get(), FPacket.get())) >= 0)
            WriteAudioPacket(FPacket.get());
        if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
            Fail(stage, FOutputFile, ret);
    }

    // Encoders without small last frames pad the last one with silence; its
    // duration is cut so that the audio ends with the video.
    void WriteAudioPacket(AVPacket* packet)
    {
        packet->stream_index = FAudioOut->index;
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += FAudioShift;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += FAudioShift;
        av_packet_rescale_ts(packet, FEncoder->time_base, FAudioOut->time_base);
        if (packet->pts != AV_NOPTS_VALUE) {
            if (packet->pts >= FAudioPacketEnd) {
                av_packet_unref(packet);
                return;
            }
            packet->duration = std::min(packet->duration, FAudioPacketEnd - packet->pts);
        }
        WritePacket(packet);
    }

    void WritePacket(AVPacket* packet)
    {
        const int ret = av_interleaved_write_frame(FOutput.get(), packet);
        if (ret < 0)
            Fail(QStringLiteral("cannot write the output file"), FOutputFile, ret);
    }

    const TAVMergeOption& FOption;
    const TVideoOutputConfig& FConfig;
    const QString& FOutputFile;

    TVideoSource FVideo;
    TMusicSource FMusic;
    // Declared before the output so that it is removed after the output is closed.
    TPartialOutput FPartial;
    TOutputContextPtr FOutput;
    AVStream* FVideoOut = nullptr;
    AVStream* FAudioOut = nullptr;
    TCodecContextPtr FEncoder;
    TResamplerPtr FResampler;
    TAudioFifoPtr FFifo;
    TFramePtr FFrame;
    TPacketPtr FPacket;

    int FFrameSize = 0;
    int64_t FAudioEnd = 0;        // samples, where the video ends
    int64_t FAudioShift = 0;      // samples the audio packets are moved by
    int64_t FNextVideoDts = AV_NOPTS_VALUE;  // input time base, before the shift
    int64_t FAudioPacketEnd = 0;  // the same in the audio stream's time base
    int64_t FSamplesSent = 0;
    int64_t FVideoPos = 0;        // latest copied video time, input time base
    int FResampledFormat = -1;
    int FResampledRate = 0;
    int FResampledChannels = 0;
    int FLastPercent = -1;
    bool FVideoDone = false;
    bool FAudioDone = false;
    bool FMusicEnded = false;
};

}  // namespace

void CopyAVMOption(TAVMergeOption& dest, const TAVMergeOption& source)
{
    dest = source;
}

TAudioVideoMerge::TAudioVideoMerge() = default;
TAudioVideoMerge::~TAudioVideoMerge() = default;

void TAudioVideoMerge::SetOption(const TAVMergeOption& option)
{
    CopyAVMOption(FOption, option);
}

bool TAudioVideoMerge::StartMerge()
{
    try {
        TMergeRun run(FOption);
        run.Run();
        return true;
    } catch (const EMergeFailure& failure) {
        if (FOption.Log)
            FOption.Log->LogTimeMsg(failure.Text());
        if (FOption.OnError)
            FOption.OnError(failure.Text());
        return false;
    }
}
