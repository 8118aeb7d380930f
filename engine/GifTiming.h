#pragma once
// GIF frame timing: how many output frames each GIF frame lasts at the
// video's frame rate and speed, and which GIF frame an output frame shows.
#include <cstdint>
#include <vector>

class TGIFImage;

// How GIF delays become whole output frames.
enum TFrameTiming : std::uint8_t {
    // Each frame ends at the output frame nearest to the running time up to
    // its end: rounding never adds up, a pass lasts the GIF's time to within
    // half an output frame, and a frame shorter than an output frame may get
    // none of its own.
    ftKeepGifLength = 0,
    // Each frame's delay is rounded to whole output frames on its own, at
    // least one; the errors add up over the pass.
    ftRoundEachFrame = 1,
};

class TGifTiming
{
public:
    // Times every frame of gif; a frame without a rectangle of its own gets
    // no output frames. A pass has at least one output frame when any frame
    // has a rectangle.
    void Calculate(TGIFImage& gif, int frameRate, double speed, TFrameTiming timing = ftKeepGifLength);

    const std::vector<int>& FrameNums() const { return FFrameNums; }
    // Output frames of one pass through the animation.
    std::int64_t TotalFrames() const { return FTotalFrames; }
    // Output frames of a number of passes. Keeping the GIF's length, the
    // passes follow each other on the GIF's own clock, so that replays do not
    // add up one pass's rounding: a pass may be a frame shorter or longer than
    // the first.
    std::int64_t PassesFrames(std::int64_t passes) const;
    // Index of the GIF frame that output frame n (1-based) shows; later
    // passes show the first one again.
    int FindSubImageIndex(std::int64_t n) const;

private:
    void RoundEachFrame(TGIFImage& gif, int frameRate, double speed);
    void KeepGifLength(TGIFImage& gif, int frameRate, double speed);
    // On the GIF's clock: the output frame at which time t, in milliseconds
    // times frames per second from the start of the video, ends.
    std::int64_t FrameAt(double t) const;
    // Only the timing that keeps the GIF's length measures a pass's time.
    bool OnGifClock() const { return FPassTime > 0; }
    int FindOnGifClock(std::int64_t n) const;
    int FindInWholePasses(std::int64_t n) const;

    std::vector<int> FFrameNums;
    std::int64_t FTotalFrames = 0;
    double FSpeed = 1.0;
    // Each frame's end, and a pass's length, in milliseconds times frames per
    // second; a frame without a rectangle of its own ends where it starts.
    std::vector<long long> FEnds;
    long long FPassTime = 0;
    int FLastShown = 0;  // the last frame with a rectangle
};

