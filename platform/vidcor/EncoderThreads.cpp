#include "EncoderThreads.h"

#include <QThread>

#include <algorithm>

// Measured on 15 cores (GIF to MP4, x264 medium): 1280x720 frames took 0.85 s
// with 15 threads and 0.72 s with 22; 320x240 frames took 8 % longer with
// x264's own 7 threads than with 15 and no longer with 11, and 64x64 frames a
// third longer with its 2. Every thread costs memory in proportion to the
// picture, so short frames get no more than they use.
int EncoderThreadCount(AVCodecID codec, int height, int cores)
{
    cores = std::max(1, cores);
    if (codec != AV_CODEC_ID_H264)
        return cores;
    const int rows = (std::max(1, height) + 15) / 16;
    const int most = std::max(1, cores * 3 / 2);
    return std::clamp(std::max(rows / 2, cores * 2 / 3), 1, most);
}

int EncoderThreadCount(AVCodecID codec, int height)
{
    // Counts the cores of the process's affinity mask, as x264 does, not all
    // of the machine's.
    return EncoderThreadCount(codec, height, QThread::idealThreadCount());
}
