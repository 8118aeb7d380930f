#include "EncoderThreads.h"

#include <QThread>

#include <algorithm>

namespace {
// Short frames gained nothing beyond about this many threads.
constexpr int SHORT_FRAME_THREADS = 10;
} // namespace

// Measured on 15 cores (GIF to MP4, x264 medium): 1280x720 frames took 0.85 s
// with 15 threads and 0.72 s with 22; 320x240 frames took 8 % longer with
// x264's own 7 threads than with 15 and no longer with 11, and 64x64 frames a
// third longer with its 2. Every thread costs memory in proportion to the
// picture, so short frames get no more than they use, and tall ones on many
// cores no more than x264 would give them.
int EncoderThreadCount(AVCodecID codec, int height, int cores)
{
    cores = std::max(1, cores);
    if (codec != AV_CODEC_ID_H264)
        return cores;
    const int rows = (std::max(1, height) + 15) / 16;
    const int most = std::max(1, cores * 3 / 2);
    const int shortFrames = std::min(cores * 2 / 3, SHORT_FRAME_THREADS);
    return std::clamp(std::max(rows / 2, shortFrames), 1, most);
}

int EncoderThreadCount(AVCodecID codec, int height)
{
    // Counts the cores of the process's affinity mask, as x264 does, not all
    // of the machine's.
    return EncoderThreadCount(codec, height, QThread::idealThreadCount());
}
