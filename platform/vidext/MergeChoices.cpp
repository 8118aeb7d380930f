/*
 * Settles what a merge needs before it writes: the muxer, the audio encoder, the rate, sample
 * format and channel layout that encoder accepts, and the tag of the copied stream. The functions
 * keep no state; the muxer comes first because the encoder and the tag are checked against it.
 */
#include "MergeChoices.h"

#include "MergeFailure.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <QFileInfo>

#include <cstdlib>

const AVOutputFormat* ChooseMuxer(const TVideoOutputConfig& config, const QString& outputFile)
{
    const QString ext = QLatin1Char('.') + QFileInfo(outputFile).suffix().toLower();
    const char* name = nullptr;
    // The configured format counts only when its extension matches the file's; otherwise the file
    // name decides. The bound check keeps the table index in range.
    if (config.VideoFormat < VF_COUNT && ext == QLatin1String(ALL_VFS[config.VideoFormat].Ext))
        name = ALL_VFS[config.VideoFormat].Muxer;
    // Several muxers claim ".vob"; guessing would pick the SVCD one.
    if (!name && ext == QLatin1String(".vob"))
        name = "vob";
    const AVOutputFormat* format = name ? av_guess_format(name, nullptr, nullptr) : nullptr;
    return format ? format : av_guess_format(nullptr, MergeLocalPath(outputFile).constData(), nullptr);
}

const AVCodec* FindAudioEncoder(const TVideoOutputConfig& config, const AVOutputFormat* muxer,
                                const QString& outputFile)
{
    const QString name = AudioEncoderCode(config.AudioEncoder).trimmed();
    const AVCodec* codec = nullptr;
    if (name.isEmpty()) {
        codec = muxer->audio_codec != AV_CODEC_ID_NONE ? avcodec_find_encoder(muxer->audio_codec) : nullptr;
        if (!codec)
            RaiseMergeError(QStringLiteral("no default audio encoder for the output file"), outputFile);
        return codec;
    }
    codec = avcodec_find_encoder_by_name(name.toUtf8().constData());
    if (!codec) {
        // A codec name ("mp3") rather than an encoder name ("libmp3lame").
        if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(name.toUtf8().constData()))
            codec = avcodec_find_encoder(descriptor->id);
    }
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO)
        RaiseMergeError(QStringLiteral("audio encoder \"%1\" not found for the output file").arg(name), outputFile);
    // Only 0 means a definite no. A negative answer means the muxer cannot tell, and is let
    // through.
    if (avformat_query_codec(muxer, codec->id, FF_COMPLIANCE_NORMAL) == 0)
        RaiseMergeError(QStringLiteral("the container cannot hold \"%1\" audio in the output file").arg(name), outputFile);
    return codec;
}

int NearestSampleRate(const AVCodec* codec, int wanted)
{
    if (!codec->supported_samplerates)
        return wanted;
    // The list ends with 0. A tie keeps the earlier entry; for 22050 wanted from 48000, 44100 and
    // 32000, the distances 25950, 22050 and 9950 give 32000.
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
    // The preferred format is not on offer, so the encoder's first one is used and the samples
    // must be converted to it.
    return codec->sample_fmts[0];
}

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
    // With no layout of the wanted count, the encoder's first is taken: 6 channels for an encoder
    // offering mono, then stereo, become mono. Callers must therefore read the count from the
    // layout, not from what they asked for.
    av_channel_layout_copy(layout, sameCount ? sameCount : codec->ch_layouts);
}

unsigned int CopyCodecTag(const AVOutputFormat* muxer, const AVCodecParameters* source)
{
    unsigned int tag = 0;
    // The source tag is kept when the muxer has no tag table, when the table maps it to the same
    // codec, or when the table has no tag for that codec. Otherwise 0 lets the muxer pick its own;
    // the tag looked up here only shows that one exists.
    if (!muxer->codec_tag || av_codec_get_id(muxer->codec_tag, source->codec_tag) == source->codec_id
        || !av_codec_get_tag2(muxer->codec_tag, source->codec_id, &tag))
        return source->codec_tag;
    return 0;
}
