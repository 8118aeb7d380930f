/*
 * Copies the video packets of one file and encodes music beside them into a part file, which takes
 * the output's place only at the end. Both sources are opened first, because the streams are set
 * up from the video's time base and length and the music decoder's format. Music then flows from
 * decoder to resampler to fifo, which cuts it into encoder frames, and the packets meet the
 * video's in the interleaving writer. Audio positions count samples and video ones use the input's
 * time base, so they are rescaled wherever they meet.
 */
#include "MergeRun.h"

#include "Log.h"
#include "MergeChoices.h"
#include "MergeFailure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>

// The option is held by reference and must outlive the run. Only the first music file is used; an
// empty list gives an empty name here, which CheckOptions turns away.
TMergeRun::TMergeRun(const TAVMergeOption& option)
    : FOption(option),
      FConfig(option.VideoConfig),
      FOutputFile(option.OutputFile),
      FVideo(option.VideoFile),
      FMusic(option.AudioFiles.value(0), option.LoopAudio),
      FPartial(option.OutputFile)
{
}

void TMergeRun::Run()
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
    // The last report comes before the commit, so a handler that throws at 100 still stops the run
    // without an output file being put in place.
    ReportProgress(100);
    FPartial.Commit();
    Log(QStringLiteral("wrote \"%1\"").arg(FOutputFile));
}

void TMergeRun::Log(const QString& text) const
{
    if (FOption.Log)
        FOption.Log->LogTimeMsg(QStringLiteral("Merge: ") + text);
}

void TMergeRun::CheckOptions() const
{
    if (FOption.VideoFile.isEmpty())
        RaiseMergeError(QStringLiteral("no video file given for the output file"), FOutputFile);
    if (FOption.AudioFiles.value(0).isEmpty())
        RaiseMergeError(QStringLiteral("no music file given for the output file"), FOutputFile);
    // The video's name is known to be given by now, so it stands for the output that has none.
    if (FOutputFile.isEmpty())
        RaiseMergeError(QStringLiteral("no output file given for the video file"), FOption.VideoFile);
}

void TMergeRun::CreateOutput()
{
    const AVOutputFormat* muxer = ChooseMuxer(FConfig, FOutputFile);
    if (!muxer)
        RaiseMergeError(QStringLiteral("no container format for the output file"), FOutputFile);
    AVFormatContext* raw = nullptr;
    const int ret = avformat_alloc_output_context2(&raw, muxer, nullptr, MergeLocalPath(FPartial.Path()).constData());
    if (ret < 0)
        RaiseMergeError(QStringLiteral("cannot set up the output file"), FOutputFile, ret);
    FOutput.reset(raw);
    PutIndexFirst(raw);
    const QString stage = QStringLiteral("cannot set up the output file");
    FPacket.reset(MergeChecked(av_packet_alloc(), stage, FOutputFile));
    FFrame.reset(MergeChecked(av_frame_alloc(), stage, FOutputFile));
}

void TMergeRun::AddVideoStream()
{
    const QString stage = QStringLiteral("cannot add the video stream to the output file");
    const AVStream* in = FVideo.Stream();
    FVideoOut = MergeChecked(avformat_new_stream(FOutput.get(), nullptr), stage, FOutputFile);
    const int ret = avcodec_parameters_copy(FVideoOut->codecpar, in->codecpar);
    if (ret < 0)
        RaiseMergeError(stage, FOutputFile, ret);
    // The parameter copy brought the input container's tag along, which the output container may
    // not accept.
    FVideoOut->codecpar->codec_tag = CopyCodecTag(FOutput->oformat, in->codecpar);
    // Only a wish: writing the header may change it, so packets are rescaled to the stream's value
    // at the time they are written.
    FVideoOut->time_base = in->time_base;
    FVideoOut->avg_frame_rate = in->avg_frame_rate;
    FVideoOut->r_frame_rate = in->r_frame_rate;
    FVideoOut->sample_aspect_ratio = in->sample_aspect_ratio;
}

void TMergeRun::AddAudioStream()
{
    const AVCodec* codec = FindAudioEncoder(FConfig, FOutput->oformat, FOutputFile);
    const QString stage = QStringLiteral("cannot open the audio encoder \"%1\" for the output file").arg(codec->name);
    FEncoder.reset(MergeChecked(avcodec_alloc_context3(codec), stage, FOutputFile));
    ConfigureEncoder(codec);
    // Opening fixes the frame size and priming delay and may fill in codec headers, so the
    // settings come before it and the stream's parameters after.
    int ret = avcodec_open2(FEncoder.get(), codec, nullptr);
    if (ret < 0)
        RaiseMergeError(stage, FOutputFile, ret);
    FAudioOut = MergeChecked(avformat_new_stream(FOutput.get(), nullptr), stage, FOutputFile);
    ret = avcodec_parameters_from_context(FAudioOut->codecpar, FEncoder.get());
    if (ret < 0)
        RaiseMergeError(stage, FOutputFile, ret);
    FAudioOut->time_base = FEncoder->time_base;
    // Zero means that the encoder takes frames of any length, as PCM does; 1024 samples are then
    // sent at a time.
    FFrameSize = FEncoder->frame_size > 0 ? FEncoder->frame_size : 1024;
    FFifo.reset(MergeChecked(av_audio_fifo_alloc(FEncoder->sample_fmt, FEncoder->ch_layout.nb_channels, FFrameSize),
                        stage, FOutputFile));
    // Containers that cannot start a stream before zero would shift every
    // stream by the encoder's priming delay; the audio is moved instead,
    // so the video keeps its timestamps.
    FAudioShift = (FOutput->oformat->flags & AVFMT_TS_NEGATIVE) ? 0 : FEncoder->initial_padding;
    // A video of 900000 ticks at 1/90000 lasts 10 s, which is 480000 samples at 48000 Hz.
    FAudioEnd = av_rescale_q(FVideo.Duration(), FVideo.Stream()->time_base, FEncoder->time_base);
    Log(QStringLiteral("audio %1, %2 Hz, %3 channel(s), %4 bit/s")
            .arg(codec->name)
            .arg(FEncoder->sample_rate)
            .arg(FEncoder->ch_layout.nb_channels)
            .arg(FEncoder->bit_rate));
}

void TMergeRun::ConfigureEncoder(const AVCodec* codec)
{
    const AVCodecContext* decoder = FMusic.Decoder();
    AVCodecContext* encoder = FEncoder.get();
    encoder->sample_fmt = ChooseSampleFormat(codec, decoder->sample_fmt);
    encoder->sample_rate = NearestSampleRate(codec, FConfig.SampleRate > 0 ? FConfig.SampleRate : decoder->sample_rate);
    // Without a channel count in the job the music's own is used up to stereo, so six channels
    // become 2; a count of 0 is raised to 1 below.
    const int channels = FConfig.Channels > 0 ? FConfig.Channels : std::min(2, decoder->ch_layout.nb_channels);
    ChooseChannelLayout(codec, std::max(1, channels), &encoder->ch_layout);
    if (FConfig.AudioBitrate > 0)
        encoder->bit_rate = FConfig.AudioBitrate;
    // One tick is one sample, so a frame's pts is simply the count of samples sent before it.
    encoder->time_base = AVRational{1, encoder->sample_rate};
    encoder->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    // Such containers keep the codec headers once, outside the packets; the encoder has to know
    // before it is opened.
    if (FOutput->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

void TMergeRun::WriteHeader()
{
    int ret = 0;
    if (!(FOutput->oformat->flags & AVFMT_NOFILE)) {
        ret = avio_open(&FOutput->pb, MergeLocalPath(FPartial.Path()).constData(), AVIO_FLAG_WRITE);
        if (ret < 0)
            RaiseMergeWriteError(QStringLiteral("cannot create the output file"), FOutputFile, ret);
    }
    ret = avformat_write_header(FOutput.get(), nullptr);
    if (ret < 0)
        RaiseMergeWriteError(QStringLiteral("cannot write the header of the output file"), FOutputFile, ret);
    // Taken only now because writing the header may have changed the stream's time base.
    FAudioPacketEnd = av_rescale_q(FAudioEnd, FEncoder->time_base, FAudioOut->time_base);
}

void TMergeRun::WriteTrailer()
{
    int ret = av_write_trailer(FOutput.get());
    // Closing writes out what is still buffered, so its result counts too, and it has to happen
    // before the commit.
    if (ret >= 0 && !(FOutput->oformat->flags & AVFMT_NOFILE))
        ret = avio_closep(&FOutput->pb);
    if (ret < 0)
        RaiseMergeWriteError(QStringLiteral("cannot finish the output file"), FOutputFile, ret);
}

void TMergeRun::CopyAndEncode()
{
    const AVRational videoBase = FVideo.Stream()->time_base;
    while (!FVideoDone || !FAudioDone) {
        // With video at 90000 of 1/90000 (1 s) and audio at 47104 of 1/48000 (0.98 s), the audio
        // goes next; a tie goes to the video. Once one stream is done the other runs alone.
        const bool videoBehind = av_compare_ts(FVideoPos, videoBase, AudioPos(), FEncoder->time_base) <= 0;
        if (!FVideoDone && (FAudioDone || videoBehind))
            CopyVideoPacket();
        else
            EncodeAudioFrame();
        ReportProgress(CurrentPercent());
    }
}

int TMergeRun::CurrentPercent() const
{
    const AVRational videoBase = FVideo.Stream()->time_base;
    // The stream that is behind sets the figure: of 900000 ticks, video at 450000 and audio at
    // 432000 give 48. The cap of 99 leaves 100 to Run, once the trailer is written.
    int64_t done = FVideoDone ? FVideo.Duration() : FVideoPos;
    if (!FAudioDone)
        done = std::min(done, av_rescale_q(AudioPos(), FEncoder->time_base, videoBase));
    return int(std::clamp<int64_t>(done * 100 / FVideo.Duration(), 0, 99));
}

void TMergeRun::ReportProgress(int percent)
{
    // Only a rise is reported; FLastPercent starts at -1, so 0 gets through once.
    if (percent <= FLastPercent)
        return;
    FLastPercent = percent;
    if (!FOption.OnProgress)
        return;
    try {
        FOption.OnProgress(percent);
    } catch (...) {
        FStoppedByHandler = true;
        throw;
    }
}

void TMergeRun::CopyVideoPacket()
{
    AVPacket* packet = FPacket.get();
    const int ret = av_read_frame(FVideo.Input(), packet);
    if (ret == AVERROR_EOF) {
        FVideoDone = true;
        return;
    }
    if (ret < 0)
        RaiseMergeError(QStringLiteral("cannot read the video file"), FVideo.File(), ret);
    if (packet->stream_index != FVideo.Index()) {
        av_packet_unref(packet);
        return;
    }
    if (packet->duration <= 0)
        packet->duration = FVideo.FrameDuration();
    // Program streams leave out timestamps of frames that share a packet.
    if (packet->dts == AV_NOPTS_VALUE && packet->pts == AV_NOPTS_VALUE && FNextVideoDts != AV_NOPTS_VALUE)
        packet->dts = FNextVideoDts;
    // A packet at 7200 lasting 3600 gives 10800 to the next one that has no time of its own.
    if (packet->dts != AV_NOPTS_VALUE)
        FNextVideoDts = packet->dts + packet->duration;
    // The video starts at zero, where the music starts.
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts -= FVideo.Start();
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts -= FVideo.Start();
    // The dts climbs steadily while pts jumps about with reordered frames. A first pts of 7200
    // with a dts of 3600 makes it -3600 here, and the position stays at 0.
    const int64_t position = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (position != AV_NOPTS_VALUE)
        FVideoPos = std::max(FVideoPos, position);
    packet->stream_index = FVideoOut->index;
    packet->pos = -1;
    av_packet_rescale_ts(packet, FVideo.Stream()->time_base, FVideoOut->time_base);
    WritePacket(packet);
}

void TMergeRun::EncodeAudioFrame()
{
    // The priming samples a decoder plays first count against the video's length.
    const int64_t remaining = FAudioEnd - FAudioShift - FSamplesSent;
    // At 480000 samples with a shift of 1024 and 478208 sent, 768 remain for the last frame. A
    // video shorter than the shift gives a negative rest, clamped to 0, and the encoder is flushed
    // at once.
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

void TMergeRun::FillFifo(int wanted)
{
    const TMusicSource::TSink sink = [this](const AVFrame& frame) { Resample(&frame); };
    // One packet may yield no samples or several frames, hence the loop on the fifo's level.
    while (av_audio_fifo_size(FFifo.get()) < wanted && !FMusicEnded) {
        if (!FMusic.DecodeMore(sink)) {
            FMusicEnded = true;
            if (FResampler)
                Resample(nullptr);  // the resampler's delayed samples
        }
    }
}

void TMergeRun::Resample(const AVFrame* in)
{
    if (in)
        PrepareResampler(*in);
    // An upper bound that includes samples held back from earlier input; swr_convert returns the
    // real count, and only that many reach the fifo.
    const int capacity = swr_get_out_samples(FResampler.get(), in ? in->nb_samples : 0);
    if (capacity <= 0)
        return;
    const QString stage = QStringLiteral("cannot convert the music for the output file");
    TFramePtr out(MergeChecked(av_frame_alloc(), stage, FOutputFile));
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
        RaiseMergeError(stage, FOutputFile, ret);
}

void TMergeRun::PrepareResampler(const AVFrame& in)
{
    if (FResampler && in.format == FResampledFormat && in.sample_rate == FResampledRate
        && in.ch_layout.nb_channels == FResampledChannels)
        return;
    AVChannelLayout layout{};
    // Some files give only a channel count; the default layout for it is used, stereo for 2.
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
        RaiseMergeError(QStringLiteral("cannot convert the music for the output file"), FOutputFile, ret);
    FResampledFormat = in.format;
    FResampledRate = in.sample_rate;
    FResampledChannels = in.ch_layout.nb_channels;
}

void TMergeRun::SendAudioFrame(int count)
{
    const QString stage = QStringLiteral("cannot encode the audio of the output file");
    AVFrame* frame = FFrame.get();
    // The encoder may still hold the previous buffer, so each frame gets a new one.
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
        RaiseMergeError(stage, FOutputFile, ret);
    frame->pts = FSamplesSent;
    FSamplesSent += count;
    SendToEncoder(frame);
}

void TMergeRun::SendToEncoder(const AVFrame* frame)
{
    const QString stage = QStringLiteral("cannot encode the audio of the output file");
    int ret = avcodec_send_frame(FEncoder.get(), frame);
    if (ret < 0)
        RaiseMergeError(stage, FOutputFile, ret);
    // Emptied after every send, so the next one finds room. EAGAIN asks for more input, and EOF
    // follows the flush by a null frame.
    while ((ret = avcodec_receive_packet(FEncoder.get(), FPacket.get())) >= 0)
        WriteAudioPacket(FPacket.get());
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
        RaiseMergeError(stage, FOutputFile, ret);
}

void TMergeRun::WriteAudioPacket(AVPacket* packet)
{
    packet->stream_index = FAudioOut->index;
    // An encoder with 1024 priming samples stamps its first packet -1024; the shift brings it to
    // 0.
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
        // With the end at 480000, a packet at 479232 lasting 1024 is cut to 768.
        packet->duration = std::min(packet->duration, FAudioPacketEnd - packet->pts);
    }
    WritePacket(packet);
}

void TMergeRun::WritePacket(AVPacket* packet)
{
    // Takes over the packet's data and leaves it blank, so that FPacket can serve both the video
    // copy and the encoder.
    const int ret = av_interleaved_write_frame(FOutput.get(), packet);
    if (ret < 0)
        RaiseMergeWriteError(QStringLiteral("cannot write the output file"), FOutputFile, ret);
}
