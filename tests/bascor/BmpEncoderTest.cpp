/*
 * Encodes small pictures of several widths as 24-bit BMP and lets Qt's own reader decode them,
 * which must give back the same pixels.
 */
#include "BmpEncoder.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(BmpEncoder, ReadersSeeTheSamePictureAtAnyRowPadding)
{
    for (int width : {1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(width);
        QImage picture(width, 3, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, qRgb(x * 40, y * 90, (x + y) * 20));
        const QByteArray bmp = EncodeBmp24(picture);
        // BMP rows are padded to a multiple of 4 bytes: width 3 needs 9 bytes and takes 12, width
        // 4 needs exactly 12.
        const int stride = (width * 3 + 3) / 4 * 4;
        EXPECT_EQ(bmp.size(), 54 + stride * 3);
        QImage read;
        ASSERT_TRUE(read.loadFromData(bmp, "BMP"));
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);
    }
}
