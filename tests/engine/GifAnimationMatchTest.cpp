// The window's animation and the preview's single frames come from two
// compositions (one incremental, one per frame); they must not drift apart.
#include "EventLoop.h"
#include "GIFAnimation.h"
#include "GIFImage.h"
#include "Gif2Video.h"
#include "GifWriter.h"
#include "RasterUtils.h"
#include "SampleGrid.h"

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

// Frames with every disposal, transparency, interlacing, and a frame partly
// outside the screen, on an 8 x 6 screen.
std::vector<TGifFrameSpec> AllDisposals()
{
    const QRect screen(0, 0, 8, 6);
    return {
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
}

// One GIF opened twice: as the window's animation and for the preview's
// single frames.
class GifAnimationMatch : public testing::Test
{
protected:
    void Load(const char* name, const std::vector<TGifFrameSpec>& frames)
    {
        const QString path = WriteGif(Dir, name, frames);
        ASSERT_FALSE(path.isEmpty());
        Animation.LoadFromFile(path);
        Still.LoadFromFile(path);
    }
    // The preview's picture of the frame the animation shows.
    QImage Expected()
    {
        return MakeSubImagePreviewBmp(Still, Animation.CurrentIndex(), Animation.GetBackgroundColorEx())
            .convertToFormat(QImage::Format_RGB32);
    }
    // The frame on show holds the preview's pixels at its grid's samples.
    void ExpectSamples(int step)
    {
        const QImage expected = Expected();
        const QImage& frame = Animation.CurrentFrame();
        const TSampleGrid grid(expected.size(), frame.size());
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                ASSERT_EQ(frame.pixel(x, y), expected.pixel(grid.SourceX(x), grid.SourceY(y)))
                    << "sample " << x << "," << y << " of frame " << Animation.CurrentIndex() << " at step " << step;
    }

    QTemporaryDir Dir;
    TGIFAnimation Animation;
    TGIFImage Still;
};

TEST_F(GifAnimationMatch, EveryAnimatedFrameEqualsThePreviewOfThatFrame)
{
    ASSERT_NO_FATAL_FAILURE(Load("all-disposals.gif", AllDisposals()));
    const int count = Animation.Count();
    // Two passes: the wrap to the first frame starts the canvas afresh.
    for (int step = 0; step < 2 * count; ++step) {
        ASSERT_EQ(Animation.StepForward(), step % count);
        EXPECT_EQ(Animation.CurrentFrame().convertToFormat(QImage::Format_RGB32), Expected())
            << "frame " << step % count << " of pass " << step / count;
    }
}

TEST_F(GifAnimationMatch, ASampledAnimationHoldsTheFramesPixelsAtItsSamples)
{
    // Composed at a grid's samples only, each frame must hold what the whole
    // composition has at those pixels, also after the grid changes mid-play
    // (the frame on show is composed again) and across the wrap to frame 0.
    ASSERT_NO_FATAL_FAILURE(Load("all-disposals.gif", AllDisposals()));
    const int count = Animation.Count();
    const QSize sizes[] = {{5, 4}, {3, 3}, {8, 6}};
    Animation.SetSampleSize(sizes[0]);
    for (int step = 0; step < 2 * count; ++step) {
        ASSERT_EQ(Animation.StepForward(), step % count);
        ASSERT_EQ(Animation.CurrentFrame().size(), sizes[step / 4 % 3]);
        ExpectSamples(step);
        if (step % 4 == 3) {
            Animation.SetSampleSize(sizes[(step / 4 + 1) % 3]);
            ExpectSamples(step);
        }
    }
    Animation.SetSampleSize(QSize(9, 6));
    EXPECT_EQ(Animation.CurrentFrame().size(), QSize(8, 6)) << "a grid larger than the screen composes every pixel";
}

TEST_F(GifAnimationMatch, WithAShowSizeEachFrameComesShrunkFromItsSamples)
{
    // The all-disposals screen is 8 x 6: a show size of at most half of it is
    // composed on a grid of twice the size and shrunk; a larger one gets the
    // whole frames, as without a show size.
    ASSERT_NO_FATAL_FAILURE(Load("all-disposals.gif", AllDisposals()));
    const int count = Animation.Count();
    TGIFAnimation sampled;
    sampled.LoadFromFile(Dir.filePath(QStringLiteral("all-disposals.gif")));
    const QSize showSizes[] = {{4, 3}, {3, 2}, {5, 3}};
    for (int step = 0; step < 2 * count; ++step) {
        const QSize show = showSizes[step / 3 % 3];
        Animation.SetShowSize(show);
        sampled.SetSampleSize(2 * show);
        ASSERT_EQ(Animation.StepForward(), sampled.StepForward());
        const bool shrunk = show.width() * 2 <= 8 && show.height() * 2 <= 6;
        const QImage expected = shrunk ? ShrinkBy4Samples(sampled.CurrentFrame(), show) : Expected();
        EXPECT_EQ(Animation.CurrentFrame().convertToFormat(QImage::Format_RGB32),
                  expected.convertToFormat(QImage::Format_RGB32))
            << "frame " << step % count << " shown at " << show.width() << " x " << show.height();
    }
}

TEST_F(GifAnimationMatch, APlayedAnimationShowsEveryFrameInTurnThroughResizesAndPauses)
{
    // Played frames are composed away from the caller's thread: each must
    // still come in turn and whole, also when the grid changes while the next
    // frame is in the works, and a pause in the middle of that leaves the
    // animation where it stands.
    ASSERT_NO_FATAL_FAILURE(Load("all-disposals.gif", AllDisposals()));
    const int count = Animation.Count();
    const QSize sizes[] = {{5, 4}, {8, 6}, {3, 3}};
    std::vector<int> painted;
    int loops = 0;
    QObject::connect(&Animation, &TGIFAnimation::Paint, [&] {
        ExpectSamples(static_cast<int>(painted.size()));
        painted.push_back(Animation.CurrentIndex());
    });
    QObject::connect(&Animation, &TGIFAnimation::Loop, [&] { ++loops; });
    Animation.SetAnimate(true);
    for (int resize = 0; resize < 6; ++resize) {
        const size_t before = painted.size();
        ASSERT_TRUE(SpinUntil([&] { return painted.size() > before; }));
        Animation.SetSampleSize(sizes[resize % 3]);
    }
    ASSERT_TRUE(SpinUntil([&] { return loops == 1 && painted.size() > static_cast<size_t>(count) + 2; }));
    Animation.SetAnimate(false);
    const int stoppedAt = Animation.CurrentIndex();
    const size_t paints = painted.size();
    SpinFor(60);
    EXPECT_EQ(painted.size(), paints) << "no frame is painted after the pause";
    EXPECT_EQ(Animation.StepForward(), (stoppedAt + 1) % count) << "stepping goes on after the pause";
    ExpectSamples(-1);
    for (size_t i = 0; i < painted.size(); ++i)
        EXPECT_EQ(painted[i], static_cast<int>(i) % count) << "paint " << i;
}

TEST_F(GifAnimationMatch, ADamagedFrameIsLeftOutAndTheOthersStillPlay)
{
    const QRect screen(0, 0, 8, 6);
    TGifFrameSpec damaged = Frame({1, 1, 4, 3}, 1, GREEN);
    damaged.codes = QByteArray("\xff\xff\xff\xff", 4); // codes that were never defined
    ASSERT_NO_FATAL_FAILURE(Load("damaged.gif", {Frame(screen, 1, RED), damaged, Frame(screen, 1, BLUE)}));
    ASSERT_EQ(Animation.StepForward(), 0);
    const QImage first = Animation.CurrentFrame().copy();
    ASSERT_EQ(Animation.StepForward(), 1);
    EXPECT_EQ(Animation.CurrentFrame(), first); // nothing of the damaged frame drawn
    ASSERT_EQ(Animation.StepForward(), 2);
    EXPECT_EQ(Animation.CurrentFrame().convertToFormat(QImage::Format_RGB32), Expected());
}

} // namespace
