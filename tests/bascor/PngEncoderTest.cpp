#include "PngEncoder.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(PngEncoder, EachPictureDecodesToItselfWhateverCameBefore)
{
    // The encoder is kept open between pictures of the same size and kind;
    // a change of size or of alpha must not leak into the next file.
    struct Case
    {
        int Width, Height;
        bool Alpha;
    };
    const Case cases[] = {{5, 3, false}, {5, 3, false}, {7, 2, false}, {7, 2, true}, {5, 3, true}, {1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << (c.Alpha ? " alpha" : ""));
        QImage picture(c.Width, c.Height, c.Alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB32);
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                picture.setPixelColor(x, y, QColor(x * 30, y * 70, c.Width * 20, c.Alpha ? (x + y) % 2 * 255 : 255));
        const QByteArray png = EncodePng(picture, 3);
        QImage read;
        ASSERT_TRUE(read.loadFromData(png, "PNG"));
        EXPECT_EQ(read.hasAlphaChannel(), c.Alpha);
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGBA8888), picture.convertToFormat(QImage::Format_RGBA8888));
    }
}
