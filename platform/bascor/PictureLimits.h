#pragma once
// How large a picture and how long a video the program takes on. A few
// frames of the largest picture must fit in memory at once, every side must
// fit the video encoders, and a video must end within a day; a file asking
// for more is refused with the numbers before anything is allocated for it.
#include <QString>

#include <cstdint>

class TPictureLimits
{
public:
    // The widest and tallest picture the video encoders take.
    static constexpr int MaxSide = 16384;
    // 64 megapixels: 256 MB for one RGB32 picture of that size.
    static constexpr long long MaxPixels = 64'000'000;
    static constexpr std::int64_t MaxVideoSeconds = 24 * 3600;

    // Empty when a width x height picture fits in memory, else the reason in
    // the user's words: "too large: 8192 × 8192 pixels (67 megapixels), at
    // most 64 megapixels". For every picture read.
    static QString MemoryFault(long long width, long long height);
    // MemoryFault, and the encoders' sides: "too large: 65536 × 1024 pixels,
    // at most 16384 on a side". For a video's pictures.
    static QString SizeFault(long long width, long long height);
    // Empty when a video of frames frames at frameRate is within the limit,
    // else "it would run 546 hours, at most 24 hours".
    static QString LengthFault(std::int64_t frames, int frameRate);
    // An amount over its limit, with the fewest decimals (up to six) that
    // show it over: 64.01 beside a limit of 64, never "64, at most 64".
    static QString Above(double value, double limit);
};
