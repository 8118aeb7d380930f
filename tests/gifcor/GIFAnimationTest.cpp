/*
 * Plays small GIFs, written by the tests themselves, and checks when and in what order
 * TGIFAnimation shows their frames. Animation is switched on first, then a file is loaded; from
 * there the event loop brings a Paint for each frame and a Loop when a file of several frames has
 * run through. The tests therefore spin the event loop while handlers on these signals collect
 * what was shown.
 */
#include "EventLoop.h"
#include "GIFAnimation.h"
#include "GIFImage.h"
#include "GifWriter.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

constexpr QRgb Red = 0xffff0000, Green = 0xff00ff00, Blue = 0xff0000ff;

class GIFAnimationTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;

    // frames full-screen 4 x 2 frames in red, green, blue, ... with delay.
    QString Colours(int frames, int delay)
    {
        TGifWriter w(4, 2);
        w.SetGlobalPalette({0xff0000, 0x00ff00, 0x0000ff});
        // A frame has 4 x 2 = 8 pixels of one colour; frame 4, for example, is green again, as 4 %
        // 3 = 1.
        for (int i = 0; i < frames; ++i)
            w.AddFrame({.rect = QRect(0, 0, 4, 2), .delay = delay,
                        .pixels = std::vector<std::uint8_t>(8, static_cast<std::uint8_t>(i % 3))});
        const QString path = Dir.filePath(QString("c%1.gif").arg(frames));
        EXPECT_TRUE(w.Save(path));
        return path;
    }
};

TEST(GIFAnimationDelay, ShortDelaysShowAsBrowsersShowThem)
{
    // Delays are in hundredths of a second. Those of 0 and 1 show as 100 ms, while the longer ones
    // tried here are taken as they are, so 2 gives 20 ms.
    const struct { int delay, ms; } cases[] = {{0, 100}, {1, 100}, {2, 20}, {4, 40}, {100, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(TGIFAnimation::DisplayDelayMs(c.delay), c.ms) << c.delay;
}

TEST_F(GIFAnimationTest, PlaysEachFrameThenLoopsAndStopsWhereTheLoopHandlerStops)
{
    TGIFAnimation gif;
    std::vector<int> painted;
    std::vector<QRgb> colours;
    int loops = 0;
    QObject::connect(&gif, &TGIFAnimation::Paint, [&] {
        painted.push_back(gif.CurrentIndex());
        colours.push_back(gif.CurrentFrame().pixel(0, 0));
    });
    QObject::connect(&gif, &TGIFAnimation::Loop, [&] {
        if (++loops == 2)
            gif.SetAnimate(false);
    });
    gif.SetAnimate(true);
    gif.LoadFromFile(Colours(3, 2));
    EXPECT_TRUE(painted.empty()) << "the first frame comes from the event loop";

    ASSERT_TRUE(SpinUntil([&] { return loops == 2; }));
    // 80 ms is four delays of 20 ms, time enough for a seventh paint if stopping in the handler
    // had not worked.
    SpinFor(80);
    EXPECT_EQ(painted, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(colours, (std::vector<QRgb>{Red, Green, Blue, Red, Green, Blue}));
    EXPECT_FALSE(gif.Animate());
    for (int i = 0; i < gif.Count(); ++i)
        EXPECT_FALSE(gif.Image()->Images(i).Decoded()) << "frame " << i << " kept decoded";
}

TEST_F(GIFAnimationTest, KeepsTheFilesRateAndStopsItsTimerWhenPausedOrSuspended)
{
    TGIFAnimation gif;
    int paints = 0;
    QObject::connect(&gif, &TGIFAnimation::Paint, [&] { ++paints; });
    gif.SetAnimate(true);
    gif.LoadFromFile(Colours(10, 3)); // 30 ms a frame

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(SpinUntil([&] { return paints == 10; }));
    // Nine delays between the first and the tenth frame.
    EXPECT_GE(clock.elapsed(), 9 * 30 - 5);
    // The upper limit leaves 400 ms for a busy machine.
    EXPECT_LT(clock.elapsed(), 9 * 30 + 400);

    gif.SetSuspended(true);
    int before = paints;
    SpinFor(120);
    EXPECT_EQ(paints, before) << "suspended";
    gif.SetSuspended(false);
    ASSERT_TRUE(SpinUntil([&] { return paints > before; }));

    gif.SetAnimate(false);
    before = paints;
    SpinFor(120);
    EXPECT_EQ(paints, before) << "paused";
}

TEST_F(GIFAnimationTest, SingleFrameIsPaintedOnceAndLoadErrorsLeaveItEmpty)
{
    TGIFAnimation gif;
    int paints = 0, loops = 0;
    QObject::connect(&gif, &TGIFAnimation::Paint, [&] { ++paints; });
    QObject::connect(&gif, &TGIFAnimation::Loop, [&] { ++loops; });
    gif.SetAnimate(true);
    gif.LoadFromFile(Colours(1, 2));
    // Five delays long, so a lone frame painted again on a timer would be counted.
    SpinFor(100);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(loops, 0);

    EXPECT_ANY_THROW(gif.LoadFromFile(Dir.filePath("missing.gif")));
    // A failed load also drops the file loaded before, so the queries answer for an empty image.
    EXPECT_TRUE(gif.Empty());
    EXPECT_EQ(gif.StepForward(), -1);
    EXPECT_EQ(gif.GetBackgroundColorEx(), 0u);
}

} // namespace
