#include "Bmp2YUV.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstdint>

namespace {
// Where the colours stand in one pixel of a QImage format.
struct TLayout
{
    int Step, Red, Green, Blue;
};

constexpr bool LittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
// 0xAARRGGBB words: B, G, R, A in memory on a little-endian machine.
constexpr TLayout Rgb32 = LittleEndian ? TLayout{4, 2, 1, 0} : TLayout{4, 1, 2, 3};
constexpr TLayout Rgb888 = {3, 0, 1, 2};
constexpr TLayout Bgr888 = {3, 2, 1, 0};

// BT.601 studio range with 8-bit coefficients: every step fits 16 bits, so the
// compiler runs these loops on 8 or 16 pixels at a time. libswscale takes
// 32-bit pixels through its general scaler at about a quarter of the speed;
// the two differ by at most 1 in any sample.
template <TLayout L>
void LumaRow(const std::uint8_t* pixels, int width, std::uint8_t* y)
{
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = pixels + L.Step * x;
        const std::uint16_t r = p[L.Red], g = p[L.Green], b = p[L.Blue];
        y[x] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    }
}

std::uint8_t Chroma(int r, int g, int b, int kr, int kg, int kb)
{
    return static_cast<std::uint8_t>((static_cast<std::int16_t>(kr * r + kg * g + kb * b + 128) >> 8) + 128);
}

[[gnu::always_inline]] inline void ChromaOf(int r, int g, int b, std::uint8_t& u, std::uint8_t& v)
{
    u = Chroma(r, g, b, -38, -74, 112);
    v = Chroma(r, g, b, 112, -94, -18);
}

// The chroma of the 2 x 2 block whose left pixels are a (above) and c (below);
// its right pixels stand `right` bytes further on, 0 for the last column of an
// odd width, which then counts twice. Inlined, so that the row loop runs on
// many blocks at a time.
template <TLayout L>
[[gnu::always_inline]] inline void BlockChroma(const std::uint8_t* a, const std::uint8_t* c, int right, std::uint8_t& u, std::uint8_t& v)
{
    const int r = (a[L.Red] + a[right + L.Red] + c[L.Red] + c[right + L.Red] + 2) >> 2;
    const int g = (a[L.Green] + a[right + L.Green] + c[L.Green] + c[right + L.Green] + 2) >> 2;
    const int b = (a[L.Blue] + a[right + L.Blue] + c[L.Blue] + c[right + L.Blue] + 2) >> 2;
    ChromaOf(r, g, b, u, v);
}

// `below` is `above` again for the last row of an odd height.
template <TLayout L>
void ChromaRow(const std::uint8_t* above, const std::uint8_t* below, int width, std::uint8_t* u, std::uint8_t* v)
{
    const int full = width / 2;
    for (int x = 0; x < full; ++x)
        BlockChroma<L>(above + 2 * L.Step * x, below + 2 * L.Step * x, L.Step, u[x], v[x]);
    if (width % 2 == 1)
        BlockChroma<L>(above + 2 * L.Step * full, below + 2 * L.Step * full, 0, u[full], v[full]);
}

// Every pixel's own chroma, for a picture that is to be enlarged: the
// enlarged picture's 2 x 2 blocks then each have a colour of their own.
template <TLayout L>
void FullChromaRow(const std::uint8_t* pixels, int width, std::uint8_t* u, std::uint8_t* v)
{
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = pixels + L.Step * x;
        ChromaOf(p[L.Red], p[L.Green], p[L.Blue], u[x], v[x]);
    }
}

template <TLayout L>
void ConvertFull(const QImage& bmp, AVFrame* frame)
{
    for (int y = 0; y < bmp.height(); ++y) {
        const std::uint8_t* row = bmp.constScanLine(y);
        LumaRow<L>(row, bmp.width(), frame->data[0] + y * frame->linesize[0]);
        FullChromaRow<L>(row, bmp.width(), frame->data[1] + y * frame->linesize[1],
                         frame->data[2] + y * frame->linesize[2]);
    }
}

template <TLayout L>
void Convert(const QImage& bmp, AVFrame* frame)
{
    if (frame->format == AV_PIX_FMT_YUV444P) {
        ConvertFull<L>(bmp, frame);
        return;
    }
    const int width = bmp.width();
    const int height = bmp.height();
    for (int y = 0; y < height; y += 2) {
        const std::uint8_t* above = bmp.constScanLine(y);
        const std::uint8_t* below = y + 1 < height ? bmp.constScanLine(y + 1) : above;
        LumaRow<L>(above, width, frame->data[0] + y * frame->linesize[0]);
        if (y + 1 < height)
            LumaRow<L>(below, width, frame->data[0] + (y + 1) * frame->linesize[0]);
        ChromaRow<L>(above, below, width, frame->data[1] + y / 2 * frame->linesize[1],
                     frame->data[2] + y / 2 * frame->linesize[2]);
    }
}
} // namespace

bool Bmp2YUV(const QImage& bmp, AVFrame* frame)
{
    if (!frame || (frame->format != AV_PIX_FMT_YUV420P && frame->format != AV_PIX_FMT_YUV444P) ||
        bmp.width() != frame->width || bmp.height() != frame->height)
        return false;
    switch (bmp.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        Convert<Rgb32>(bmp, frame);
        return true;
    case QImage::Format_RGB888:
        Convert<Rgb888>(bmp, frame);
        return true;
    case QImage::Format_BGR888:
        Convert<Bgr888>(bmp, frame);
        return true;
    default:
        return false;
    }
}
