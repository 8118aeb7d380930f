#include "EncoderThreads.h"

#include <gtest/gtest.h>

TEST(EncoderThreads, H264GetsThreadsByFrameHeightWithinTheCores)
{
    struct TCase
    {
        int Cores;
        int Height;
        int Threads;
    };
    const TCase cases[] = {
        {15, 720, 22},  // tall frames: one and a half per core
        {15, 1440, 22}, // never more
        {15, 360, 11},  // one per two macroblock rows
        {15, 240, 10},  // short frames keep two thirds of the cores
        {15, 64, 10},
        {64, 720, 22},  // many cores: tall frames as x264 would have them
        {64, 240, 10},  // and short ones no more than they use
        {64, 2160, 67},
        {2, 720, 3},
        {2, 64, 2},
        {1, 720, 1},
        {0, 720, 1}, // a count the system could not give
    };
    for (const TCase& c : cases)
        EXPECT_EQ(EncoderThreadCount(AV_CODEC_ID_H264, c.Height, c.Cores), c.Threads)
            << c.Cores << " cores, height " << c.Height;
}

TEST(EncoderThreads, OtherEncodersGetOneThreadPerCore)
{
    EXPECT_EQ(EncoderThreadCount(AV_CODEC_ID_VP9, 720, 15), 15);
    EXPECT_EQ(EncoderThreadCount(AV_CODEC_ID_MPEG4, 64, 2), 2);
}
