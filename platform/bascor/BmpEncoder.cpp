/*
 * Lays out a whole BMP file in memory: the sizes are worked out first, then the header fields are
 * placed, then the image's rows are copied in reverse order. The buffer starts uninitialized, so
 * the header, the pixels and the row padding must between them write each byte.
 */
#include "BmpEncoder.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;

// Low byte first, whatever the machine's own order: 54 in four bytes becomes 36 00 00 00 in hex.
void PutLE(char* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

void PutRow(char* out, const QRgb* pixels, int width)
{
    for (int x = 0; x < width; ++x) {
        const QRgb p = pixels[x];
        out[3 * x] = static_cast<char>(qBlue(p));
        out[3 * x + 1] = static_cast<char>(qGreen(p));
        out[3 * x + 2] = static_cast<char>(qRed(p));
    }
}
} // namespace

QByteArray EncodeBmp24(const QImage& image)
{
    // PutRow reads pixels as QRgb, so other formats are brought to 32 bits first.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    // Rounds up to a multiple of 4: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
    const qsizetype stride = (static_cast<qsizetype>(width) * 3 + 3) & ~qsizetype{3};
    const qsizetype pixelBytes = stride * height;
    const qsizetype offset = FileHeaderSize + InfoHeaderSize;
    QByteArray bytes(offset + pixelBytes, Qt::Uninitialized);
    char* p = bytes.data();
    // Fields not set below stay 0, among them compression, where 0 means none.
    std::memset(p, 0, static_cast<size_t>(offset));
    p[0] = 'B';
    p[1] = 'M';
    PutLE(p + 2, static_cast<std::uint32_t>(bytes.size()), 4);
    PutLE(p + 10, static_cast<std::uint32_t>(offset), 4);
    char* info = p + FileHeaderSize;
    PutLE(info, InfoHeaderSize, 4);
    PutLE(info + 4, static_cast<std::uint32_t>(width), 4);
    PutLE(info + 8, static_cast<std::uint32_t>(height), 4); // positive: bottom row first
    PutLE(info + 12, 1, 2);                                  // planes
    PutLE(info + 14, 24, 2);                                 // bits per pixel
    PutLE(info + 20, static_cast<std::uint32_t>(pixelBytes), 4);
    PutLE(info + 24, static_cast<std::uint32_t>(rgb.dotsPerMeterX()), 4);
    PutLE(info + 28, static_cast<std::uint32_t>(rgb.dotsPerMeterY()), 4);
    for (int y = 0; y < height; ++y) {
        char* row = p + offset + stride * (height - 1 - y);
        PutRow(row, reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), width);
        std::memset(row + 3 * width, 0, static_cast<size_t>(stride - 3 * width));
    }
    return bytes;
}
