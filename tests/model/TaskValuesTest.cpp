// The rules by which typed settings become stored values, shared by the
// settings panel, both dialogs and the command line.
#include "TaskValues.h"

#include <gtest/gtest.h>

// The fallback 7 differs from both ends of the range, so each row shows which path was taken: "-5"
// parses and is clamped to 0, while "8.5" is not a whole number and gives 7. "99999999999" gives 7
// and not 100, because it does not fit an int and counts as unreadable.
TEST(TaskValues, ImageQualityIsClampedAndFallsBackOnlyForText)
{
    struct Case
    {
        const char* Text;
        int Expected;
    };
    const Case cases[] = {
        {"85", 85}, {" 85 ", 85}, {"0", 0}, {"100", 100}, {"-5", 0}, {"300", 100}, {"99999999999", 7}, {"abc", 7},
        {"", 7},    {"8.5", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ImageQualityFromText(QString::fromLatin1(c.Text), 7), c.Expected);
    }
    EXPECT_EQ(ImageQualityFromText(QStringLiteral("x")), DEFAULT_IMAGE_QUALITY);
}

TEST(TaskValues, OnlyJpegHasAQuality)
{
    EXPECT_FALSE(ImageFormatHasQuality(gpitBmp));
    EXPECT_TRUE(ImageFormatHasQuality(gpitJpeg));
    EXPECT_FALSE(ImageFormatHasQuality(gpitPng));
}

TEST(TaskValues, RangesNameTheirBounds)
{
    EXPECT_TRUE(PictureSideRange().Holds(16384));
    EXPECT_FALSE(PictureSideRange().Holds(16385));
    EXPECT_FALSE(PictureSideRange().Holds(0));
    EXPECT_EQ(RangeMessage(QStringLiteral("Width"), PictureSideRange()),
              QStringLiteral("Width must be a whole number from 1 to 16384."));
    // The unit is repeated after both bounds, not only after the last one.
    EXPECT_EQ(RangeMessage(QStringLiteral("Speed"), SpeedPercentRange(), QStringLiteral("%")),
              QStringLiteral("Speed must be a whole number from 1% to 1000%."));
}
