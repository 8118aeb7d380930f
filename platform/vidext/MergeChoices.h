#pragma once
// What the merge writes: the container for the output file, the audio
// encoder and its settings nearest to the job's, and the video's codec tag.
#include "Ffvclutils.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QString>

// The job's container, else the one the output file's extension names;
// nullptr when there is none.
const AVOutputFormat* ChooseMuxer(const TVideoOutputConfig& config, const QString& outputFile);
// The job's audio encoder, by encoder or codec name, else the container's
// default; raises the merge's error when there is none the container holds.
const AVCodec* FindAudioEncoder(const TVideoOutputConfig& config, const AVOutputFormat* muxer,
                                const QString& outputFile);
int NearestSampleRate(const AVCodec* codec, int wanted);
AVSampleFormat ChooseSampleFormat(const AVCodec* codec, AVSampleFormat preferred);
// Sets the encoder's layout to the default one of that many channels, or the
// nearest layout the encoder offers.
void ChooseChannelLayout(const AVCodec* codec, int channels, AVChannelLayout* layout);
// Keeps a codec tag that the output container knows for this codec, as a
// stream copy should; otherwise the muxer picks its own.
unsigned int CopyCodecTag(const AVOutputFormat* muxer, const AVCodecParameters* source);
