// The preview player: counting painted frames, one pass or looping, stepping
// through composed frames, still pictures, and fitting the picture.
#include "CvTask.h"
#include "EventLoop.h"
#include "GIFImage.h"
#include "Gif2Video.h"
#include "GifWriter.h"
#include "PreviewPlayer.h"
#include "TqamImage.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each row gives the room, the picture and the expected fit. The scale is the smaller of the two
// side ratios, limited to 2 unless enlarge is set. For 1000 x 500 in 331 x 205 the width ratio
// 0.331 wins, and 500 * 0.331 = 165.5 rounds to 166. For 100 x 50 the ratio 3.31 is cut to 2.
TEST(GetFillSize, KeepsProportionsAndEnlargesSmallPicturesTwofoldAtMost)
{
    const struct { int maxW, maxH, w, h; bool enlarge; QSize expected; } cases[] = {
        {331, 205, 1000, 500, false, {331, 166}},  // wide: fills the width
        {331, 205, 50, 200, false, {51, 205}},     // tall: fills the height
        {331, 205, 100, 50, false, {200, 100}},    // small: twice its size
        {331, 205, 100, 50, true, {331, 166}},     // small, enlarged to fit
        {331, 205, 331, 205, false, {331, 205}},
        {10, 10, 1, 1000, false, {1, 10}},         // never thinner than a pixel
        {331, 205, 0, 50, false, {0, 0}},          // no picture
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFillSize(c.maxW, c.maxH, c.w, c.h, c.enlarge), c.expected)
            << c.maxW << "x" << c.maxH << " for " << c.w << "x" << c.h;
}

// The panel, picture and buttons are children of Window, which deletes them. Player is declared
// last, so it is destroyed first, while the widgets it was given still exist.
class PreviewPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Window.resize(400, 300);
        Panel = new QWidget(&Window);
        Panel->setGeometry(10, 10, 333, 209);
        Image = new TqamImage(Panel);
        for (QPushButton** b : {&Play, &Pause, &Prior, &Next})
            *b = new QPushButton(&Window);
        Label = new QLabel(&Window);
        // The loop setting is passed as a function reading the member Loop, so a test can change
        // it after SetUp and before loading a preview.
        Player = std::make_unique<TPreviewPlayer>(
            TPreviewControls{Panel, Image, Play, Pause, Prior, Next, Label}, [this] { return Loop; });
        // The children exist before the window is shown, so they become visible with it. Qt delays
        // resize events for hidden widgets, and the narrowing test reads the new geometry straight
        // after a resize.
        Window.show();
    }

    // 12 frames of 8 x 4: a full first frame, then small frames, some with
    // transparent pixels, some cleared after their turn.
    TCvTask TwelveFrames(int delay = 2)
    {
        TGifWriter w(8, 4);
        w.SetGlobalPalette({0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
        w.SetBackgroundIndex(0);
        w.AddFrame({.rect = QRect(0, 0, 8, 4), .delay = delay, .pixels = std::vector<std::uint8_t>(32, 1)});
        // Every small frame stays inside 8 x 4: the left edge is at most 6 and the top at most 2,
        // each with 2 pixels to go. Disposal runs through 0 to 3, and odd frames make colour 4
        // transparent. Frame 3, for instance, sits at (3, 0) with pixels 3, 4, 4, 2, so its two
        // middle pixels let the earlier picture through.
        for (int i = 1; i < 12; ++i) {
            TGifFrameSpec f{.rect = QRect(i % 7, i % 3, 2, 2), .disposal = i % 4, .delay = delay};
            f.pixels = {std::uint8_t(i % 5), 4, std::uint8_t((i + 1) % 5), 2};
            if (i % 2) {
                f.transparent = 4;
            }
            w.AddFrame(f);
        }
        return Task(w, "twelve.gif");
    }

    TCvTask Task(TGifWriter& writer, const QString& name)
    {
        const QString path = Dir.filePath(name);
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function returning a task.
        EXPECT_TRUE(writer.Save(path));
        return Task(path);
    }

    TCvTask Still(int width, int height, const QString& name)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return Task(path);
    }

    static TCvTask Task(const QString& path)
    {
        TCvTask task;
        task.FInputFile = path;
        ReadImageInfo(task);
        return task;
    }

    // QImage comparison also takes the format into account, so this and Composed both convert to
    // RGB32 before a test compares them.
    QImage Shown() const { return Image->Picture().toImage().convertToFormat(QImage::Format_RGB32); }

    // Loads the file again and composes the frame apart from the player, so the expected picture
    // does not depend on the player's state. The index counts from 0, while the label counts from
    // 1.
    QImage Composed(const TCvTask& task, int index) const
    {
        TGIFImage gif;
        gif.LoadFromFile(task.FInputFile);
        return MakeSubImagePreviewBmp(gif, index, gif.GetBackgroundColorEx()).convertToFormat(QImage::Format_RGB32);
    }

    // The values are in the order Play, Pause, Prior, Next. More than four would read past the
    // array.
    bool Enabled(std::initializer_list<bool> expected) const
    {
        const QPushButton* buttons[] = {Play, Pause, Prior, Next};
        int i = 0;
        for (bool e : expected)
            if (buttons[i++]->isEnabled() != e)
                return false;
        return true;
    }

    QTemporaryDir Dir;
    QWidget Window;
    QWidget* Panel = nullptr;
    TqamImage* Image = nullptr;
    QPushButton *Play = nullptr, *Pause = nullptr, *Prior = nullptr, *Next = nullptr;
    QLabel* Label = nullptr;
    bool Loop = false;
    std::unique_ptr<TPreviewPlayer> Player;
};

TEST_F(PreviewPlayerTest, OnePassCountsPaintedFramesAndStopsOnTheLastComposedFrame)
{
    const TCvTask task = TwelveFrames();
    ASSERT_EQ(task.FFrameCount, 12);
    Player->LoadPreview(task);
    EXPECT_EQ(Label->text(), "0 / 12");
    EXPECT_TRUE(Enabled({false, true, false, false}));

    // The index is -1 until a frame has been painted, which is why the label began at 0. The label
    // is the index plus one.
    ASSERT_TRUE(SpinUntil([&] { return Player->FrameIndex() >= 0; }));
    EXPECT_EQ(Label->text(), "1 / 12");

    ASSERT_TRUE(SpinUntil([&] { return !Player->Gif().Animate(); }));
    EXPECT_EQ(Label->text(), "12 / 12");
    EXPECT_EQ(Shown(), Composed(task, 11));
    EXPECT_TRUE(Enabled({true, false, true, true}));

    Next->click();
    EXPECT_EQ(Label->text(), "12 / 12") << "nothing after the last frame";
    Prior->click();
    EXPECT_EQ(Label->text(), "11 / 12");
    EXPECT_EQ(Shown(), Composed(task, 10));

    // The player stands on frame 11 here, so an index of -1 proves that Play does not resume from
    // the stepped position.
    Play->click();
    EXPECT_TRUE(Player->Gif().Animate());
    EXPECT_EQ(Player->FrameIndex(), -1);
    ASSERT_TRUE(SpinUntil([&] { return Player->FrameIndex() >= 0; }));
    EXPECT_EQ(Label->text(), "1 / 12") << "Play starts again from the first frame";
}

TEST_F(PreviewPlayerTest, PauseShowsTheComposedFrameOfTheLabelsNumber)
{
    const TCvTask task = TwelveFrames(5);
    Player->LoadPreview(task);
    // The wait may end on a later frame than index 4, so the expected picture is taken from the
    // number on the label instead of a fixed one.
    ASSERT_TRUE(SpinUntil([&] { return Player->FrameIndex() >= 4; }));
    Pause->click();
    const int shown = Label->text().section(' ', 0, 0).toInt();
    EXPECT_EQ(shown, Player->FrameIndex() + 1);
    EXPECT_EQ(Shown(), Composed(task, shown - 1));
    EXPECT_TRUE(Enabled({true, false, true, true}));
    // Twelve clicks reach the first frame wherever the pause fell, since even frame 12 needs only
    // eleven. The surplus clicks check that Prior stops there.
    for (int i = 0; i < 12; ++i)
        Prior->click();
    EXPECT_EQ(Label->text(), "1 / 12");
    EXPECT_EQ(Shown(), Composed(task, 0));
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(Player->Gif().Image()->Images(i).Decoded()) << "stepping keeps no decoded frames";
}

TEST_F(PreviewPlayerTest, LoopingRestartsTheCounterAtEachPass)
{
    Loop = true;
    int passes = 0, lastIndex = -1;
    Player->LoadPreview(TwelveFrames());
    // A pass is counted when the index falls below the last one seen, so the poll may miss frames:
    // 7 followed by 2 still counts. A reset to -1 and then 0 counts once, because the second step
    // rises. Two falls mean a third pass has begun.
    ASSERT_TRUE(SpinUntil([&] {
        if (Player->FrameIndex() < lastIndex)
            ++passes;
        lastIndex = Player->FrameIndex();
        return passes == 2;
    }));
    EXPECT_TRUE(Player->Gif().Animate());
}

TEST_F(PreviewPlayerTest, StillPictureOnBlackWithEveryButtonDisabled)
{
    Player->LoadPreview(Still(40, 20, "still.png"));
    EXPECT_EQ(Label->text(), "1 / 1");
    EXPECT_TRUE(Enabled({false, false, false, false}));
    EXPECT_EQ(Panel->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(Image->size(), QSize(80, 40)) << "twice its size, no more";

    Player->ClearPreview();
    EXPECT_TRUE(Image->Picture().isNull());
    EXPECT_EQ(Label->text(), "0 / 0");
}

TEST_F(PreviewPlayerTest, NarrowingKeepsTheProportionsCentred)
{
    Player->LoadPreview(Still(400, 200, "wide.png"));
    // The picture is loaded once, so each new size must come from the panel's resize alone. Width
    // is the limit each time: 250 leaves at most 248, which gives a height of 124.
    for (int width : {333, 250, 120}) {
        Panel->resize(width, 209);
        const QRect r = Image->geometry();
        EXPECT_NEAR(double(r.width()) / r.height(), 2.0, 0.05) << width;
        EXPECT_LE(r.width(), width - 2);
        // QRect::right() is left + width - 1, hence the extra 1 in the right-hand gap. A
        // difference of one pixel is allowed because an odd remainder cannot be split evenly.
        EXPECT_LE(std::abs(r.left() - (width - r.right() - 1)), 1) << "centred at " << width;
    }
}

} // namespace
