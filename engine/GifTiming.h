#pragma once
// GIF frame timing: how many output frames each GIF frame lasts at the
// video's frame rate and speed, and which GIF frame an output frame shows.
#include <cstdint>
#include <vector>

class TGIFImage;

class TGifTiming
{
public:
    // Times every frame of gif; a frame without a rectangle of its own gets
    // no output frames, every other at least one.
    void Calculate(TGIFImage& gif, int frameRate, double speed);

    const std::vector<int>& FrameNums() const { return FFrameNums; }
    // Output frames of one pass through the animation.
    std::int64_t TotalFrames() const { return FTotalFrames; }
    // Index of the GIF frame that output frame n (1-based) shows; later
    // passes show the first one again.
    int FindSubImageIndex(std::int64_t n) const;

private:
    std::vector<int> FFrameNums;
    std::int64_t FTotalFrames = 0;
};

// Output frames a GIF delay lasts, by the timing rules.
int DelayToFrameCount(int delay, int minDelay, int maxDelay, int multiplier, int frameRate, double speed);
