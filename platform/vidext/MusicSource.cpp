/*
 * Decodes one music file packet by packet and hands the frames to the caller's sink. Each pass
 * ends in a flush of the decoder, after which a looped file is opened afresh and a plain one is
 * finished. Decoding errors only leave their code behind, which is told if no sound comes out at
 * all.
 */
#include "MusicSource.h"

#include "EngineError.h"
#include "MergeFailure.h"
#include "MergeInput.h"

// Replaces the decoder, so a pointer from Decoder() holds only until DecodeMore starts another
// pass.
void TMusicSource::Open()
{
    FDecoder.reset();
    FInput = OpenMergeInput(FFile, QStringLiteral("music file"));
    const AVCodec* codec = nullptr;
    FIndex = av_find_best_stream(FInput.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (FIndex == AVERROR_DECODER_NOT_FOUND)
        RaiseMergeError(QStringLiteral("no decoder for the music file"), FFile, FIndex);
    if (FIndex < 0)
        RaiseMergeError(QStringLiteral("no audio stream in the music file"), FFile);
    const QString stage = QStringLiteral("cannot open a decoder for the music file");
    FDecoder.reset(MergeChecked(avcodec_alloc_context3(codec), stage, FFile));
    const AVStream* stream = FInput->streams[FIndex];
    int ret = avcodec_parameters_to_context(FDecoder.get(), stream->codecpar);
    if (ret >= 0) {
        FDecoder->pkt_timebase = stream->time_base;
        ret = avcodec_open2(FDecoder.get(), codec, nullptr);
    }
    if (ret < 0)
        RaiseMergeError(stage, FFile, ret);
    // Checked after opening, when the decoder may have set its own rate and channels, and again at
    // every pass.
    RefuseOddSound();
    if (!FPacket)
        FPacket.reset(MergeChecked(av_packet_alloc(), stage, FFile));
    if (!FFrame)
        FFrame.reset(MergeChecked(av_frame_alloc(), stage, FFile));
}

bool TMusicSource::DecodeMore(const TSink& sink)
{
    if (FEnded)
        return false;
    const int ret = av_read_frame(FInput.get(), FPacket.get());
    // A read error ends the pass just as the end of the file does; true is returned if looping
    // began a new one.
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

void TMusicSource::RefuseOddSound() const
{
    const int rate = FDecoder->sample_rate;
    if (rate < MIN_SAMPLE_RATE || rate > MAX_SAMPLE_RATE)
        RaiseError(QStringLiteral("Merge: cannot use the music file \"%1\": its sample rate is %2 Hz, "
                                  "music of %3 Hz to %4 Hz is taken")
                       .arg(FFile)
                       .arg(rate)
                       .arg(MIN_SAMPLE_RATE)
                       .arg(MAX_SAMPLE_RATE));
    if (FDecoder->ch_layout.nb_channels > MAX_CHANNELS)
        RaiseError(QStringLiteral("Merge: cannot use the music file \"%1\": it has %2 channels, at most %3")
                       .arg(FFile)
                       .arg(FDecoder->ch_layout.nb_channels)
                       .arg(MAX_CHANNELS));
}

void TMusicSource::EndPass(const TSink& sink)
{
    // A null packet makes the decoder give up the frames it still holds; it takes no more packets
    // after that, hence Open for the next pass.
    if (avcodec_send_packet(FDecoder.get(), nullptr) >= 0)
        ReceiveFrames(sink);
    if (FTotalSamples == 0)
        RaiseMergeError(QStringLiteral("cannot decode the music file"), FFile,
                        FLastError < 0 ? FLastError : AVERROR_INVALIDDATA);
    // A pass without sound would make looping spin forever.
    if (FLoop && FPassSamples > 0) {
        // Counted per pass, since FTotalSamples holds the earlier passes too and could not show
        // one without sound.
        FPassSamples = 0;
        Open();
    } else {
        FEnded = true;
    }
}

void TMusicSource::ReceiveFrames(const TSink& sink)
{
    int ret;
    while ((ret = avcodec_receive_frame(FDecoder.get(), FFrame.get())) >= 0) {
        FPassSamples += FFrame->nb_samples;
        FTotalSamples += FFrame->nb_samples;
        // The sink can use the frame only during the call, as its data is released right after.
        sink(*FFrame);
        av_frame_unref(FFrame.get());
    }
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
        FLastError = ret;
}
