/*
 * Keeps the mask in one block, row after row without padding, so the width is also the distance
 * between rows. Row and At do no range check; the Fill that takes a rectangle clips it first.
 */
#pragma once
// A one-bit-per-pixel mask kept as bytes: 1 = transparent or background,
// 0 = opaque pixel.
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <vector>

class TByteMask
{
public:
    TByteMask() = default;
    TByteMask(int width, int height, std::uint8_t value = 1)
        : FWidth(width), FHeight(height), FBits(static_cast<size_t>(width) * height, value)
    {
    }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool IsEmpty() const { return FBits.empty(); }
    std::uint8_t* Row(int y) { return FBits.data() + static_cast<size_t>(y) * FWidth; }
    const std::uint8_t* Row(int y) const { return FBits.data() + static_cast<size_t>(y) * FWidth; }
    std::uint8_t At(int x, int y) const { return Row(y)[x]; }

    void Fill(std::uint8_t value) { std::fill(FBits.begin(), FBits.end(), value); }
    // Sets the part of rect inside the mask to value.
    void Fill(const QRect& rect, std::uint8_t value)
    {
        // A rectangle wholly outside gives an empty intersection, whose bottom lies above its top,
        // so the loop does not run. bottom() is the last row inside, hence <=.
        const QRect r = rect.intersected(QRect(0, 0, FWidth, FHeight));
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(Row(y) + r.left(), r.width(), value);
    }

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint8_t> FBits;
};
