#include "GifTiming.h"

#include "BasUtils.h"
#include "GIFImage.h"

#include <algorithm>
#include <cmath>

namespace {
double EffectiveSpeed(double speed)
{
    // Zero, negative or not-a-number speeds play the GIF at its own speed.
    return (std::isnan(speed) || speed <= 0) ? 1.0 : speed;
}
} // namespace

int DelayToFrameCount(int delay, int minDelay, int maxDelay, int multiplier, int frameRate, double speed)
{
    // Browsers and FFmpeg show delays of 0 and 1 hundredths as a tenth of a second.
    int d = delay <= 1 ? 10 : delay;
    d = std::min(std::max(d, minDelay), maxDelay);
    const long long v = static_cast<long long>(multiplier) * d * frameRate;
    const long long frames = RoundHalfEven(v / 1000.0 / EffectiveSpeed(speed));
    return frames < 1 ? 1 : static_cast<int>(std::min<long long>(frames, 1 << 24));
}

void TGifTiming::Calculate(TGIFImage& gif, int frameRate, double speed)
{
    const int count = gif.Count();
    FFrameNums.assign(static_cast<size_t>(count), 0);
    FTotalFrames = 0;
    for (int i = 0; i < count; ++i) {
        // A frame outside the screen draws nothing but keeps its time.
        const TGIFSubImage& sub = gif.Images(i);
        if (sub.EmptyRect())
            continue;
        const int frames =
            DelayToFrameCount(sub.DelayEx(), gif.MinDelay(), gif.MaxDelay(), gif.DelayMultiplier(), frameRate, speed);
        FFrameNums[static_cast<size_t>(i)] = frames;
        FTotalFrames += frames;
    }
}

int TGifTiming::FindSubImageIndex(std::int64_t n) const
{
    if (FTotalFrames <= 0)
        return 0;
    if (n > FTotalFrames)
        n = (n - 1) % FTotalFrames + 1;
    std::int64_t sum = 0;
    for (size_t i = 0; i < FFrameNums.size(); ++i) {
        sum += FFrameNums[i];
        if (sum >= n)
            return static_cast<int>(i);
    }
    return 0;
}
