// The window's animation and the preview's single frames come from two
// compositions (one incremental, one per frame); they must not drift apart.
#include "GIFAnimation.h"
#include "GIFImage.h"
#include "Gif2Video.h"
#include "GifWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum : std::uint8_t { RED = 0, GREEN = 1, BLUE = 2, WHITE = 3, CLEAR = 4 };

TGifFrameSpec Frame(const QRect& rect, int disposal, std::uint8_t index, bool holes = false, bool interlaced = false)
{
    TGifFrameSpec frame{.rect = rect, .disposal = disposal, .delay = 2, .interlaced = interlaced};
    // A diagonal pattern, with every third pixel transparent when holes.
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            frame.pixels.push_back(holes && (x + y) % 3 == 0 ? std::uint8_t(CLEAR) : std::uint8_t((index + x + y) % 4));
    if (holes)
        frame.transparent = CLEAR;
    return frame;
}

// An 8 x 6 GIF of frames over a blue background; its path, empty on failure.
QString WriteGif(const QTemporaryDir& dir, const char* name, const std::vector<TGifFrameSpec>& frames)
{
    TGifWriter writer(8, 6);
    writer.SetGlobalPalette({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000});
    writer.SetBackgroundIndex(BLUE);
    for (const TGifFrameSpec& f : frames)
        writer.AddFrame(f);
    const QString path = dir.filePath(QString::fromLatin1(name));
    return writer.Save(path) ? path : QString();
}

TEST(GifAnimationMatch, EveryAnimatedFrameEqualsThePreviewOfThatFrame)
{
    const QRect screen(0, 0, 8, 6);
    const std::vector<TGifFrameSpec> frames = {
        Frame(screen, 1, RED),
        Frame({1, 1, 4, 3}, 2, GREEN, true),   // cleared to the background after its turn
        Frame({2, 0, 5, 5}, 3, BLUE, false, true), // put back to what it covered; interlaced
        Frame({0, 2, 3, 3}, 0, WHITE, true, true),
        Frame(screen, 3, GREEN),               // a full, opaque frame restored to previous
        Frame({3, 3, 5, 3}, 1, RED, true),
        Frame(screen, 2, BLUE),                // full frame cleared to the background
        Frame(screen, 0, WHITE, true),         // transparent full frame over the cleared screen
        Frame({6, 4, 4, 4}, 2, RED),           // partly outside the screen
        Frame({0, 0, 2, 2}, 3, BLUE, true),
    };
    QTemporaryDir dir;
    const QString path = WriteGif(dir, "all-disposals.gif", frames);
    ASSERT_FALSE(path.isEmpty());

    TGIFAnimation animation;
    animation.LoadFromFile(path);
    TGIFImage still;
    still.LoadFromFile(path);
    const int count = animation.Count();
    // Two passes: the wrap to the first frame starts the canvas afresh.
    for (int step = 0; step < 2 * count; ++step) {
        const int index = animation.StepForward();
        ASSERT_EQ(index, step % count);
        const QImage expected = MakeSubImagePreviewBmp(still, index, animation.GetBackgroundColorEx());
        EXPECT_EQ(animation.CurrentFrame().convertToFormat(QImage::Format_RGB32),
                  expected.convertToFormat(QImage::Format_RGB32))
            << "frame " << index << " of pass " << step / count;
    }
}

TEST(GifAnimationMatch, ADamagedFrameIsLeftOutAndTheOthersStillPlay)
{
    const QRect screen(0, 0, 8, 6);
    TGifFrameSpec damaged = Frame({1, 1, 4, 3}, 1, GREEN);
    damaged.codes = QByteArray("\xff\xff\xff\xff", 4); // codes that were never defined
    QTemporaryDir dir;
    const QString path = WriteGif(dir, "damaged.gif", {Frame(screen, 1, RED), damaged, Frame(screen, 1, BLUE)});
    ASSERT_FALSE(path.isEmpty());

    TGIFAnimation animation;
    animation.LoadFromFile(path);
    TGIFImage still;
    still.LoadFromFile(path);
    ASSERT_EQ(animation.StepForward(), 0);
    const QImage first = animation.CurrentFrame().copy();
    ASSERT_EQ(animation.StepForward(), 1);
    EXPECT_EQ(animation.CurrentFrame(), first); // nothing of the damaged frame drawn
    ASSERT_EQ(animation.StepForward(), 2);
    EXPECT_EQ(animation.CurrentFrame().convertToFormat(QImage::Format_RGB32),
              MakeSubImagePreviewBmp(still, 2, animation.GetBackgroundColorEx()).convertToFormat(QImage::Format_RGB32));
}

} // namespace
