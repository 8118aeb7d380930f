#include "GifTiming.h"

#include "BasUtils.h"
#include "GIFImage.h"

#include <algorithm>
#include <cmath>

namespace {
// One GIF frame never lasts more output frames than this (a minute of delay
// at a very low speed would otherwise overflow the counts).
constexpr long long MAX_FRAMES_PER_GIF_FRAME = 1 << 24;

double EffectiveSpeed(double speed)
{
    // Zero, negative or not-a-number speeds play the GIF at its own speed.
    return (std::isnan(speed) || speed <= 0) ? 1.0 : speed;
}

// Output frames for v milliseconds times frames per second, rounded to the
// nearest whole frame (halves to even).
long long RoundFrames(double v, double speed)
{
    return RoundHalfEven(std::min(v / 1000.0 / EffectiveSpeed(speed), 9.0e15));
}

// A GIF delay in hundredths of a second as the timing rules count it.
int EffectiveDelay(int delay, int minDelay, int maxDelay)
{
    // Browsers and FFmpeg show delays of 0 and 1 hundredths as a tenth of a second.
    const int d = delay <= 1 ? 10 : delay;
    return std::min(std::max(d, minDelay), maxDelay);
}

// Output frames a GIF delay lasts when each frame is rounded on its own.
int DelayToFrameCount(int delay, int minDelay, int maxDelay, int multiplier, int frameRate, double speed)
{
    const long long v = static_cast<long long>(multiplier) * EffectiveDelay(delay, minDelay, maxDelay) * frameRate;
    const long long frames = RoundFrames(static_cast<double>(v), speed);
    return static_cast<int>(std::clamp(frames, 1LL, MAX_FRAMES_PER_GIF_FRAME));
}
} // namespace

void TGifTiming::Calculate(TGIFImage& gif, int frameRate, double speed, TFrameTiming timing)
{
    FFrameNums.assign(static_cast<size_t>(gif.Count()), 0);
    FTotalFrames = 0;
    FSpeed = EffectiveSpeed(speed);
    FEnds.assign(static_cast<size_t>(gif.Count()), 0);
    FLastShown = 0;
    FPassTime = 0;
    if (timing == ftRoundEachFrame)
        RoundEachFrame(gif, frameRate, speed);
    else
        KeepGifLength(gif, frameRate, speed);
}

void TGifTiming::RoundEachFrame(TGIFImage& gif, int frameRate, double speed)
{
    for (int i = 0; i < gif.Count(); ++i) {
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

void TGifTiming::KeepGifLength(TGIFImage& gif, int frameRate, double speed)
{
    // The running time is kept exactly, in milliseconds times frames per
    // second; each frame ends at the output frame nearest to it, so a frame
    // takes up the rounding left over by the frames before it.
    long long elapsed = 0;
    int last = -1;
    for (int i = 0; i < gif.Count(); ++i) {
        const TGIFSubImage& sub = gif.Images(i);
        if (!sub.EmptyRect())
            elapsed += static_cast<long long>(gif.DelayMultiplier()) *
                       EffectiveDelay(sub.DelayEx(), gif.MinDelay(), gif.MaxDelay()) * frameRate;
        FEnds[static_cast<size_t>(i)] = elapsed;
        if (sub.EmptyRect())
            continue;
        const long long end = RoundFrames(static_cast<double>(elapsed), speed);
        const long long frames = std::min(std::max(end - FTotalFrames, 0LL), MAX_FRAMES_PER_GIF_FRAME);
        FFrameNums[static_cast<size_t>(i)] = static_cast<int>(frames);
        FTotalFrames += frames;
        last = i;
    }
    FPassTime = elapsed;
    FLastShown = std::max(last, 0);
    // A GIF shorter than half an output frame still shows its last picture once.
    if (last >= 0 && FTotalFrames == 0) {
        FFrameNums[static_cast<size_t>(last)] = 1;
        FTotalFrames = 1;
    }
}

std::int64_t TGifTiming::PassesFrames(std::int64_t passes) const
{
    if (!OnGifClock())
        return passes * FTotalFrames;
    // The tiny GIF's one frame stays when all passes together are shorter
    // than half an output frame.
    return std::max<std::int64_t>(FrameAt(static_cast<double>(passes) * static_cast<double>(FPassTime)), FTotalFrames);
}

std::int64_t TGifTiming::FrameAt(double t) const
{
    return RoundFrames(t, FSpeed);
}

int TGifTiming::FindSubImageIndex(std::int64_t n) const
{
    if (FTotalFrames <= 0)
        return 0;
    if (n <= FTotalFrames || !OnGifClock())
        return FindInWholePasses(n);
    return FindOnGifClock(n);
}

int TGifTiming::FindInWholePasses(std::int64_t n) const
{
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

int TGifTiming::FindOnGifClock(std::int64_t n) const
{
    // Pass p starts after output frame FrameAt(p * pass) and ends with frame
    // FrameAt((p + 1) * pass); the estimate is off by a pass at most.
    const double pass = static_cast<double>(FPassTime);
    const double passFrames = pass / 1000.0 / FSpeed;
    auto passStart = [&](std::int64_t p) { return FrameAt(static_cast<double>(p) * pass); };
    std::int64_t p = static_cast<std::int64_t>(std::min(static_cast<double>(n - 1) / passFrames, 1.0e15));
    while (p > 0 && passStart(p) >= n)
        --p;
    while (passStart(p + 1) < n)
        ++p;
    // The first frame whose end falls on or after output frame n; a frame
    // without a rectangle ends where the one before it does, so it is never
    // the first.
    const double start = static_cast<double>(p) * pass;
    const auto shown = std::partition_point(FEnds.begin(), FEnds.end(), [&](long long end) {
        return FrameAt(start + static_cast<double>(end)) < n;
    });
    return shown == FEnds.end() ? FLastShown : static_cast<int>(shown - FEnds.begin());
}
