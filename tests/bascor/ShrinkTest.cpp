#include "RasterUtils.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace
{

QImage Filled(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST(ShrinkBy4Samples, EachPixelIsTheRoundedMeanOfItsFourSamplesPerChannel)
{
    // 4 x 4 shrunk to 2 x 2 samples every pixel once: each result is the mean
    // of one 2 x 2 block, with no carry from one channel into the next.
    QImage source(4, 4, QImage::Format_RGB32);
    const QRgb block[2][4] = {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
                              {0xff000000, 0xffffffff, 0xff000000, 0xffffffff}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, block[x < 2 ? 0 : 1][(y % 2) * 2 + x % 2]);
    source.setPixel(0, 2, 0xff0a1421); // the lower left block: four different colours
    source.setPixel(1, 2, 0xff0b1522);
    source.setPixel(0, 3, 0xff0c1623);
    source.setPixel(1, 3, 0xff0d1725);

    const QImage shrunk = ShrinkBy4Samples(source, QSize(2, 2));
    ASSERT_EQ(shrunk.size(), QSize(2, 2));
    EXPECT_EQ(shrunk.pixel(0, 0), 0xffffffffu);
    EXPECT_EQ(shrunk.pixel(1, 0), 0xff808080u); // two black, two white: 127.5 rounds up
    EXPECT_EQ(shrunk.pixel(0, 1), 0xff0c1623u); // (0x21+0x22+0x23+0x25)/4 = 34.75 -> 35
    EXPECT_EQ(shrunk.pixel(1, 1), 0xff808080u);
}

TEST(ShrinkBy4Samples, OddRatiosKeepPlacesAndTakeOtherFormats)
{
    // Left half red, right half blue, 1280 x 720 to the preview's 333 x 209.
    QImage source = Filled(1280, 720, qRgb(255, 0, 0));
    for (int y = 0; y < 720; ++y)
        for (int x = 640; x < 1280; ++x)
            source.setPixel(x, y, qRgb(0, 0, 255));
    for (const QImage& picture : {source, source.convertToFormat(QImage::Format_ARGB32)}) {
        const QImage shrunk = ShrinkBy4Samples(picture, QSize(333, 209));
        ASSERT_EQ(shrunk.size(), QSize(333, 209));
        EXPECT_EQ(shrunk.format(), QImage::Format_RGB32);
        for (int y : {0, 104, 208}) {
            EXPECT_EQ(shrunk.pixel(0, y), qRgb(255, 0, 0));
            EXPECT_EQ(shrunk.pixel(165, y), qRgb(255, 0, 0));
            EXPECT_EQ(shrunk.pixel(167, y), qRgb(0, 0, 255));
            EXPECT_EQ(shrunk.pixel(332, y), qRgb(0, 0, 255));
        }
    }
}
