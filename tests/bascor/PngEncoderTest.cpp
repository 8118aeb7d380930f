#include "PngEncoder.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(PngEncoder, EachPictureDecodesToItself)
{
    // Pictures of few colours go through a palette, others through filtered
    // rows; either way, and whatever was encoded before on the same thread,
    // every pixel comes back as it was, alpha included, and colours under a
    // transparent pixel are kept apart from the same colours opaque.
    struct Case
    {
        int Width, Height;
        bool Alpha;
        bool ManyColors;
    };
    const Case cases[] = {{5, 3, false, false}, {5, 3, false, false}, {7, 2, false, false}, {7, 2, true, false},
                          {5, 3, true, false},  {1, 1, false, false}, {40, 30, false, true}, {40, 30, true, true},
                          {33, 17, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << (c.Alpha ? " alpha" : "")
                                        << (c.ManyColors ? " many colours" : ""));
        QImage picture(c.Width, c.Height, c.Alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB32);
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x) {
                const int alpha = c.Alpha ? (x + y) % 2 * 255 : 255;
                picture.setPixelColor(x, y, c.ManyColors ? QColor(x * 6, y * 8, (x * 7 + y * 13) % 256, alpha)
                                                         : QColor(x % 4 * 60, y % 3 * 80, c.Width * 5, alpha));
            }
        const QByteArray png = EncodePng(picture, 6);
        QImage read;
        ASSERT_TRUE(read.loadFromData(png, "PNG"));
        EXPECT_EQ(read.hasAlphaChannel(), c.Alpha);
        EXPECT_EQ(read.format() == QImage::Format_Indexed8, !c.ManyColors) << "a palette where the colours fit one";
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGBA8888), picture.convertToFormat(QImage::Format_RGBA8888));
    }
}
