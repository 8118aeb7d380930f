/*
 * Copies, fills and shrinks blocks of 32-bit pixels and byte masks in memory. The block operations
 * first clip to the destination, then walk the remaining rows and shift back by the block's
 * position to find the source pixel. They do not convert formats, so their images must already
 * hold 32 bits a pixel; only ShrinkBy4Samples converts its input.
 */
#include "RasterUtils.h"

#include "SampleGrid.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The part of a w x h block placed at (x, y) that lies inside dest, in dest
// coordinates; the source offset follows from it.
QRect ClipBlock(const QRect& destBounds, int x, int y, int w, int h)
{
    // A 10 x 10 block at x = -3 keeps columns 0 to 6, and its source starts at 0 - (-3) = 3.
    // Without overlap the rectangle is empty and the callers' row loops do not run.
    return QRect(x, y, w, h).intersected(destBounds);
}

QRgb* RowOf(QImage& image, int y)
{
    // scanLine gives the image its own copy of the pixels if they are shared, so writing here
    // leaves other QImage copies alone.
    return reinterpret_cast<QRgb*>(image.scanLine(y));
}

const QRgb* RowOf(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}
} // namespace

QRgb ColorToRgb(std::uint32_t color)
{
    // Red sits in the lowest byte: 0xFF8010 becomes red 16, green 128, blue 255.
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

std::uint32_t RgbToColor(QRgb rgb)
{
    // Alpha is dropped, so a round trip through ColorToRgb returns an opaque colour.
    return static_cast<std::uint32_t>(qRed(rgb)) | static_cast<std::uint32_t>(qGreen(rgb)) << 8
        | static_cast<std::uint32_t>(qBlue(rgb)) << 16;
}

void ScanLineFillBmpBit24(QImage& bmp, const QRect& rect, QRgb color)
{
    const QRect r = rect.intersected(bmp.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(RowOf(bmp, y) + r.left(), r.width(), color | 0xFF000000u);
}

void ScanLineFillBmpBit1(TByteMask& mask, const QRect& rect, std::uint8_t value)
{
    mask.Fill(rect, value);
}

void BmpBitBlt24(QImage& dest, int x, int y, const QImage& src)
{
    const QRect r = ClipBlock(dest.rect(), x, y, src.width(), src.height());
    for (int row = r.top(); row <= r.bottom(); ++row)
        std::memcpy(RowOf(dest, row) + r.left(), RowOf(src, row - y) + (r.left() - x),
                    static_cast<size_t>(r.width()) * sizeof(QRgb));
}

void TransparentBltBmp24(QImage& dest, int x, int y, const QImage& src, const TByteMask& mask)
{
    const QRect r = ClipBlock(dest.rect(), x, y, src.width(), src.height());
    for (int row = r.top(); row <= r.bottom(); ++row) {
        QRgb* out = RowOf(dest, row) + r.left();
        const QRgb* in = RowOf(src, row - y) + (r.left() - x);
        // The mask is read at the source's coordinates, so it must be at least as large as src. A
        // nonzero byte keeps the destination pixel.
        const std::uint8_t* m = mask.Row(row - y) + (r.left() - x);
        for (int i = 0; i < r.width(); ++i)
            if (!m[i])
                out[i] = in[i];
    }
}

void BmpBitBlt1And(TByteMask& dest, int x, int y, const TByteMask& src)
{
    const QRect r = ClipBlock(QRect(0, 0, dest.Width(), dest.Height()), x, y, src.Width(), src.Height());
    for (int row = r.top(); row <= r.bottom(); ++row) {
        std::uint8_t* out = dest.Row(row) + r.left();
        const std::uint8_t* in = src.Row(row - y) + (r.left() - x);
        for (int i = 0; i < r.width(); ++i)
            out[i] &= in[i];
    }
}

QImage CopyBlock24(const QImage& src, const QRect& rect)
{
    // The rectangle is not clipped: the result has its full size, with zero pixels where it
    // reaches outside src.
    return src.copy(rect);
}

namespace {
// Channel-wise rounded mean of four RGB32 pixels, opaque.
inline QRgb MeanOf4(QRgb a, QRgb b, QRgb c, QRgb d)
{
    // Red and blue share one sum without mixing: four bytes add up to at most 1020, which is 10
    // bits, and the channels lie 16 bits apart.
    const std::uint32_t redBlue = (a & 0xff00ffu) + (b & 0xff00ffu) + (c & 0xff00ffu) + (d & 0xff00ffu);
    const std::uint32_t green = (a & 0x00ff00u) + (b & 0x00ff00u) + (c & 0x00ff00u) + (d & 0x00ff00u);
    // Adding 2 to each channel before the shift rounds: 10, 11, 11, 11 sum to 43, and 45 / 4 gives
    // 11. The masks remove the remainder bits that slide into the channel below.
    return 0xff000000u | (((redBlue + 0x020002u) >> 2) & 0xff00ffu) | (((green + 0x000200u) >> 2) & 0x00ff00u);
}
} // namespace

QImage ShrinkBy4Samples(const QImage& picture, const QSize& size)
{
    const QImage src = picture.format() == QImage::Format_RGB32 ? picture
                                                                 : picture.convertToFormat(QImage::Format_RGB32);
    QImage result(size, QImage::Format_RGB32);
    // The grid is twice the result in both directions, so each result pixel averages a 2 x 2 group
    // of samples: x = 3 reads grid columns 6 and 7. Source pixels between the samples have no
    // influence.
    const TSampleGrid grid(src.size(), 2 * size);
    for (int y = 0; y < size.height(); ++y) {
        const auto* top = reinterpret_cast<const QRgb*>(src.constScanLine(grid.SourceY(2 * y)));
        const auto* bottom = reinterpret_cast<const QRgb*>(src.constScanLine(grid.SourceY(2 * y + 1)));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int left = grid.SourceX(2 * x);
            const int right = grid.SourceX(2 * x + 1);
            out[x] = MeanOf4(top[left], top[right], bottom[left], bottom[right]);
        }
    }
    return result;
}
