#pragma once
// Scan-line raster routines on RGB32 pictures and byte masks. Every block
// transfer is clipped to the destination.
#include "ByteMask.h"

#include <QImage>
#include <QRect>

#include <cstdint>

// 0x00BBGGRR colour to an opaque QRgb.
QRgb ColorToRgb(std::uint32_t color);
// And back: the colour's red, green and blue as 0x00BBGGRR.
std::uint32_t RgbToColor(QRgb rgb);

void ScanLineFillBmpBit24(QImage& bmp, const QRect& rect, QRgb color);
void ScanLineFillBmpBit1(TByteMask& mask, const QRect& rect, std::uint8_t value);
// Copies src (whole) to (x, y) of dest.
void BmpBitBlt24(QImage& dest, int x, int y, const QImage& src);
// The same, only where mask is 0 (mask has src's size).
void TransparentBltBmp24(QImage& dest, int x, int y, const QImage& src, const TByteMask& mask);
// dest := dest AND src inside the block at (x, y).
void BmpBitBlt1And(TByteMask& dest, int x, int y, const TByteMask& src);
// Copies the block rect of src into a new picture of rect's size.
QImage CopyBlock24(const QImage& src, const QRect& rect);
// A picture shrunk to size, as RGB32, each pixel the mean of four samples on a
// grid of twice that size: about what area averaging gives, for a fraction of
// its time. size must be at least 1 x 1 and at most half of src's size.
QImage ShrinkBy4Samples(const QImage& src, const QSize& size);
