/*
 * Converts small pictures with Bmp2YUV into frames allocated here and compares single samples with
 * colours worked out in floating point. YuvFrame supplies the target frame, Reference the wanted
 * values and Sample the stored ones, and a difference of up to 1 passes. Solid pictures run over
 * several sizes and input formats, two-coloured and patterned ones show which pixels a chroma
 * sample is made from, and the last case expects a plain false for input that does not fit. The
 * tests share no state, as each makes its own pictures and frames.
 */
#include "AvOwners.h"
#include "Bmp2YUV.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Format and sides must be set before av_frame_get_buffer, which works out the planes from them.
// The result is checked with EXPECT, since ASSERT cannot be used in a function that returns a
// value.
TFramePtr YuvFrame(int width, int height, AVPixelFormat format = AV_PIX_FMT_YUV420P)
{
    TFramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    return frame;
}

// BT.601 studio range, computed exactly.
struct TYuv
{
    // Kept unrounded, so the tolerance of 1.0 covers a converter that rounds either way.
    double Y, U, V;
};
// White gives Y = 16 + 219 = 235 and U = V = 128, as the chroma factors add up to zero. Pure red
// gives about 81.5, 90.2 and 240.
TYuv Reference(QRgb c)
{
    const double r = qRed(c), g = qGreen(c), b = qBlue(c);
    return {16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255, 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255,
            128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255};
}

// Rows are linesize bytes apart, which may be more than the width. x and y count samples of the
// given plane, so for 4:2:0 chroma they are half the picture's coordinates.
int Sample(const AVFrame& frame, int plane, int x, int y)
{
    return frame.data[plane][y * frame.linesize[plane] + x];
}
} // namespace

TEST(Bmp2YUV, SolidColoursAtAnySizeAndFormat)
{
    const QRgb colours[] = {qRgb(0, 0, 0),   qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0),
                            qRgb(0, 0, 255), qRgb(128, 128, 128), qRgb(200, 120, 30)};
    // Odd sides matter here: 5 x 4 has 3 x 2 chroma samples, and 1 x 1 still has one.
    const QSize sizes[] = {{1, 1}, {3, 3}, {4, 2}, {5, 4}, {18, 7}};
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_BGR888}) {
        for (const QSize& size : sizes) {
            for (QRgb colour : colours) {
                SCOPED_TRACE(testing::Message() << "format " << format << ", " << size.width() << " x "
                                                << size.height() << ", colour " << std::hex << colour);
                QImage picture(size, format);
                picture.fill(QColor::fromRgb(colour));
                TFramePtr frame = YuvFrame(size.width(), size.height());
                ASSERT_TRUE(Bmp2YUV(picture, frame.get()));
                const TYuv want = Reference(colour);
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x)
                        ASSERT_NEAR(Sample(*frame, 0, x, y), want.Y, 1.0) << x << ", " << y;
                // Rounds up so that the chroma sample of a last odd row or column is checked too:
                // (7 + 1) / 2 = 4 rows for a height of 7.
                for (int y = 0; y < (size.height() + 1) / 2; ++y)
                    for (int x = 0; x < (size.width() + 1) / 2; ++x) {
                        ASSERT_NEAR(Sample(*frame, 1, x, y), want.U, 1.0) << x << ", " << y;
                        ASSERT_NEAR(Sample(*frame, 2, x, y), want.V, 1.0) << x << ", " << y;
                    }
            }
        }
    }
}

// Each chroma sample comes from its own 2 x 2 block, the last column of an odd
// width from that column alone; luma stays per pixel.
TEST(Bmp2YUV, ChromaOfEachBlockIsItsOwnColour)
{
    const QRgb left = qRgb(255, 0, 0);
    const QRgb right = qRgb(0, 0, 255);
    QImage picture(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        picture.setPixel(0, y, left);
        picture.setPixel(1, y, left);
        picture.setPixel(2, y, right);
    }
    TFramePtr frame = YuvFrame(3, 2);
    ASSERT_TRUE(Bmp2YUV(picture, frame.get()));
    EXPECT_NEAR(Sample(*frame, 0, 1, 1), Reference(left).Y, 1.0);
    EXPECT_NEAR(Sample(*frame, 0, 2, 1), Reference(right).Y, 1.0);
    EXPECT_NEAR(Sample(*frame, 1, 0, 0), Reference(left).U, 1.0);
    EXPECT_NEAR(Sample(*frame, 2, 0, 0), Reference(left).V, 1.0);
    // Chroma column 1 covers picture column 2 alone. Red mixed into it would pull U from 240 down
    // towards 90.
    EXPECT_NEAR(Sample(*frame, 1, 1, 0), Reference(right).U, 1.0);
    EXPECT_NEAR(Sample(*frame, 2, 1, 0), Reference(right).V, 1.0);
}

// A picture that the scaler enlarges keeps every pixel's colour, in every
// input format and on odd sides.
TEST(Bmp2YUV, FullChromaGivesEachPixelItsOwnColour)
{
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(200, 120, 30)};
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_BGR888}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        QImage picture(5, 3, format);
        // The index moves by 1 across and by 2 down, so direct neighbours always differ: row 0 is
        // 0 1 2 3 0, row 1 is 2 3 0 1 2. Chroma shared between pixels would show at once.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, colours[(x + 2 * y) % 4]);
        TFramePtr frame = YuvFrame(5, 3, AV_PIX_FMT_YUV444P);
        ASSERT_TRUE(Bmp2YUV(picture, frame.get()));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const TYuv want = Reference(colours[(x + 2 * y) % 4]);
                ASSERT_NEAR(Sample(*frame, 0, x, y), want.Y, 1.0) << x << ", " << y;
                ASSERT_NEAR(Sample(*frame, 1, x, y), want.U, 1.0) << x << ", " << y;
                ASSERT_NEAR(Sample(*frame, 2, x, y), want.V, 1.0) << x << ", " << y;
            }
    }
}

TEST(Bmp2YUV, RefusesOtherSizesAndFormats)
{
    TFramePtr frame = YuvFrame(4, 4);
    EXPECT_FALSE(Bmp2YUV(QImage(4, 2, QImage::Format_RGB32), frame.get()));
    EXPECT_FALSE(Bmp2YUV(QImage(4, 4, QImage::Format_Grayscale8), frame.get()));
    EXPECT_FALSE(Bmp2YUV(QImage(4, 4, QImage::Format_RGB32), nullptr));
    // The temporary frame lives until the whole statement ends, so the raw pointer stays valid
    // during the call.
    EXPECT_FALSE(Bmp2YUV(QImage(4, 4, QImage::Format_RGB32), YuvFrame(4, 4, AV_PIX_FMT_YUV422P).get()));
}
