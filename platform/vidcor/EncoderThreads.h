#pragma once
// How many threads an encoder is given for pictures of a size.
#include <cstdint> // the FFmpeg headers need its constant macros in C++

extern "C" {
#include <libavcodec/codec_id.h>
}

// H.264 (x264) gets one and a half threads per core at most, and one per two
// macroblock rows, as x264 itself chooses; but short frames, where that rule
// leaves cores idle, get two thirds of the cores, up to 10. Other encoders get
// one per core. `cores` is what the process may run on.
int EncoderThreadCount(AVCodecID codec, int height, int cores);
// The same for the cores this process may run on now.
int EncoderThreadCount(AVCodecID codec, int height);
