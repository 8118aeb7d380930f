// Composition of GIF frames (transparency, disposal, coverage mask), the frame
// timing rules, the preview and GIF videos end to end.
#include "EngineHarness.h"
#include "GIFImage.h"
#include "GifWriter.h"

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Palette indices used by the fixtures.
enum : std::uint8_t { RED = 0, GREEN = 1, BLUE = 2, WHITE = 3, CLEAR = 4, YELLOW = 5, MAGENTA = 6, CYAN = 7 };
// Written as 0xRRGGBB without alpha, in the order of the enum above, which indexes it. CLEAR is an
// ordinary black unless a frame declares it transparent.
const std::vector<std::uint32_t> PALETTE = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                            0x000000, 0xFFFF00, 0xFF00FF, 0x00FFFF};
const QRgb BACKGROUND = qRgb(0xFF, 0xFF, 0xFF);  // the GIF's background index is WHITE

// The palette index whose colour is nearest to c.
int NearestPaletteIndex(QRgb c)
{
    // Lossy video does not give back exact colours, so the tests ask for the nearest entry by
    // squared RGB distance. A decoded (250, 10, 8) is 189 away from RED and 60114 from YELLOW. On
    // a tie the lower index stays.
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < PALETTE.size(); ++i) {
        const QRgb p = 0xFF000000u | PALETTE[i];
        const int dr = qRed(c) - qRed(p), dg = qGreen(c) - qGreen(p), db = qBlue(c) - qBlue(p);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// A frame of one colour with no transparent index, which makes it opaque to the coverage mask.
// Disposal 2 clears its area to the background afterwards, 3 puts back what was there. The delay
// is in hundredths of a second. An empty rectangle gives a frame without pixels.
TGifFrameSpec Solid(const QRect& rect, std::uint8_t index, int disposal = 0, int delay = 10)
{
    TGifFrameSpec frame;
    frame.rect = rect;
    frame.disposal = disposal;
    frame.delay = delay;
    frame.pixels.assign(static_cast<size_t>(rect.width() * rect.height()), index);
    return frame;
}

// A frame whose left column is `index` and the rest transparent.
TGifFrameSpec LeftColumn(const QRect& rect, std::uint8_t index, int disposal = 0)
{
    // Starts as all CLEAR and then sets the first pixel of each row: 0, 4, 8 and 12 for a 4 x 4
    // frame. A rectangle one pixel wide ends up fully coloured but still declares a transparent
    // index, which matters for the mask.
    TGifFrameSpec frame = Solid(rect, CLEAR, disposal);
    frame.transparent = CLEAR;
    for (int y = 0; y < rect.height(); ++y)
        frame.pixels[static_cast<size_t>(y * rect.width())] = index;
    return frame;
}

// Tests here work at two levels: some step a TGif2Video by hand and look at its canvas and mask,
// others run a whole job on a worker and examine the messages and the finished file.
class GifComposeTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;

    // Calls without a name write over the same t.gif, so a loop over cases needs no clean-up. A
    // failed save marks the test as failed, but the path is returned all the same.
    QString WriteGif(int w, int h, const std::vector<TGifFrameSpec>& frames, const QString& name = "t.gif")
    {
        TGifWriter writer(w, h);
        writer.SetGlobalPalette(PALETTE);
        writer.SetBackgroundIndex(WHITE);
        for (const TGifFrameSpec& f : frames)
            writer.AddFrame(f);
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(writer.Save(path));
        return path;
    }

    // A composer ready for its first DrawNextSubImage. The GIF object has to be there before the
    // canvas and the frame counts are made from it. From then on each DrawNextSubImage call
    // composes one more GIF frame, beginning with frame 0.
    std::unique_ptr<TGif2Video> Composer(const QString& gif, int fps = 25, double speed = 1.0)
    {
        TConvertFlagV job = MakeVideoJob(gif, Dir.filePath("out.mp4"));
        job.FVideoConfig.FrameRate = fps;
        job.FSpeed = speed;
        auto composer = std::make_unique<TGif2Video>(job, MakeRunFlags(nullptr, Dir.path()));
        composer->CreateGifObj();
        composer->InitGifBackup();
        composer->CalSubFrameNums();
        return composer;
    }

    // One GIF-to-MP4 job on a worker thread, run to its end.
    bool RunVideoJob(TMessageRecorder& recorder, const QString& gif, const QString& output)
    {
        // Declared before the worker, which only gets a pointer to it, so that it is destroyed
        // after the worker.
        TConvertFlagV job = MakeVideoJob(gif, Dir.filePath(output));
        std::vector<const TConvertFlagV*> jobs{&job};
        TConvertThreadV thread(jobs, MakeRunFlags(&recorder, Dir.path()));
        return RunToEnd(thread);
    }

    // Sets the alpha byte so that the result can be compared with qRgb colours, whose alpha is
    // 255.
    static QRgb Pixel(const TGif2Video& c, int x, int y) { return c.Backup().pixel(x, y) | 0xFF000000u; }
};

TEST_F(GifComposeTest, RestoreToBackgroundShowsFrameThenClears)
{
    // The last frame declares a transparent index on purpose: a plain Solid frame would mark the
    // whole mask as covered and hide the area cleared before it.
    const QString gif = WriteGif(4, 4, {Solid({0, 0, 4, 4}, RED), Solid({0, 0, 2, 2}, GREEN, 2),
                                        LeftColumn({3, 0, 1, 4}, BLUE)});
    auto c = Composer(gif);
    c->DrawNextSubImage();
    c->DrawNextSubImage();
    EXPECT_EQ(Pixel(*c, 0, 0), qRgb(0, 255, 0)) << "the frame shows in its own picture";
    // A frame's disposal takes effect when the next one is drawn, so this call first clears the
    // green square and then draws the blue column.
    c->DrawNextSubImage();
    EXPECT_EQ(Pixel(*c, 0, 0), BACKGROUND);
    EXPECT_EQ(Pixel(*c, 2, 2), qRgb(255, 0, 0));
    // In the mask 1 stands for background and 0 for a pixel covered by a frame.
    EXPECT_EQ(c->BackupMask().At(0, 0), 1) << "cleared area is background again";
    EXPECT_EQ(c->BackupMask().At(2, 2), 0);
}

TEST_F(GifComposeTest, RestoreToPreviousPutsBackWhatWasThere)
{
    // Frame 0 covers only column 0. Frame 1 is opaque and is undone before frame 2 is drawn. Frame
    // 2 is a single pixel with a transparent index, so it leaves the rest of the restored mask as
    // it is for the checks below.
    const QString gif = WriteGif(4, 4, {LeftColumn({0, 0, 4, 4}, RED), Solid({1, 0, 2, 2}, GREEN, 3),
                                        LeftColumn({3, 3, 1, 1}, BLUE)});
    auto c = Composer(gif);
    c->DrawNextSubImage();
    c->DrawNextSubImage();
    EXPECT_EQ(Pixel(*c, 1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(c->BackupMask().At(3, 3), 0) << "an opaque frame covers the whole mask";
    c->DrawNextSubImage();
    // Pixel (1, 0) was transparent in frame 0, so what comes back there is the background, while
    // column 0 is still red.
    EXPECT_EQ(Pixel(*c, 1, 0), BACKGROUND);
    EXPECT_EQ(Pixel(*c, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(c->BackupMask().At(1, 0), 1) << "the mask is restored with the pixels";
    EXPECT_EQ(c->BackupMask().At(3, 1), 1) << "and outside the frame, where its opaque copy covered it too";
    EXPECT_EQ(c->BackupMask().At(0, 0), 0);
    EXPECT_EQ(Pixel(*c, 3, 3), qRgb(0, 0, 255));
}

TEST_F(GifComposeTest, CoverageMaskFollowsTransparency)
{
    // The second frame is one opaque pixel in the middle of the screen, much smaller than the area
    // it affects in the mask.
    const QString gif = WriteGif(4, 4, {LeftColumn({0, 0, 4, 4}, RED), Solid({2, 2, 1, 1}, GREEN)});
    auto c = Composer(gif);
    c->DrawNextSubImage();
    EXPECT_EQ(c->BackupMask().At(0, 1), 0);
    EXPECT_EQ(c->BackupMask().At(1, 1), 1) << "transparent pixel over background stays background";
    EXPECT_EQ(Pixel(*c, 1, 1), BACKGROUND);
    c->DrawNextSubImage();
    // A frame without a transparent index covers the mask for the whole screen, not just its
    // rectangle: all 16 entries turn 0, even where the background colour still shows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c->BackupMask().At(x, y), 0) << x << "," << y;
}

TEST_F(GifComposeTest, CustomBackgroundColourFillsClearedAreas)
{
    const QString gif = WriteGif(2, 2, {Solid({0, 0, 1, 1}, RED, 2), Solid({1, 1, 1, 1}, GREEN)});
    TConvertFlagV job = MakeVideoJob(gif, Dir.filePath("out.mp4"));
    // With the automatic colour off, the job's colour replaces the GIF's own background, which
    // WriteGif sets to WHITE.
    job.FAutoBkColor = false;
    // Red is the lowest byte here: 0x99 red, 0x66 green and 0x33 blue, the reverse of the order in
    // PALETTE.
    job.FBkColor = 0x00336699;  // 0x00BBGGRR
    TGif2Video c(job, MakeRunFlags(nullptr, Dir.path()));
    c.CreateGifObj();
    c.InitGifBackup();
    c.DrawNextSubImage();
    c.DrawNextSubImage();
    // This pixel was red and got cleared by disposal 2; the one checked next was never drawn on
    // and has the colour from the initial fill.
    EXPECT_EQ(Pixel(c, 0, 0), qRgb(0x99, 0x66, 0x33));
    EXPECT_EQ(Pixel(c, 0, 1), qRgb(0x99, 0x66, 0x33));
}

// One row of the timing table: the delays and job settings that go in, the output frames per GIF
// frame and the length of the whole video that must come out.
struct TimingCase
{
    const char* Name;
    std::vector<int> Delays;  // -1: a frame with an empty rectangle; -2: one outside the screen
    int Fps;
    // Zero, negative and not-a-number speeds count as 1.
    double Speed;
    // Replays after the first pass, so 2 means three passes in all.
    int LoopTimes;
    // In microseconds, with 0 for no set duration. When set, it decides the length and LoopTimes
    // is ignored.
    std::int64_t Duration;
    TFrameTiming Timing;
    std::vector<int> FrameNums;  // empty: not checked
    // Over all passes, whereas FrameNums describes a single pass.
    int VideoFrames;
};

TEST_F(GifComposeTest, TimingTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<int> tenth(3, 10);
    const std::vector<int> tenTenths(10, 10);
    // Rounds the running end of each frame, halves to even, and gives the frame the difference.
    // Delays of 10 at 25 fps end at 2.5, 5, 7.5, 10 and 12.5 output frames, rounded 2, 5, 8, 10
    // and 12, which gives 2, 3, 3, 2, 2. Errors cannot pile up, but a short frame may get 0.
    const TFrameTiming keep = ftKeepGifLength;
    // Rounds each share by itself, halves to even and with at least one frame for a visible GIF
    // frame. Ten shares of 2.5 become ten times 2, so the video has 20 frames where keeping the
    // GIF's length gives 25.
    const TFrameTiming round = ftRoundEachFrame;
    const TimingCase cases[] = {
        // The running time decides where each frame ends.
        {"ten of 10 at 25 fps last 1.0 s", tenTenths, 25, 1.0, 0, 0, keep, {2, 3, 3, 2, 2, 3, 3, 2, 2, 3}, 25},
        {"ten of 10 at 30 fps", tenTenths, 30, 1.0, 0, 0, keep, std::vector<int>(10, 3), 30},
        {"ten of 7 at 25 fps last 0.7 s", std::vector<int>(10, 7), 25, 1.0, 0, 0, keep, {}, 18},
        {"10, 20, 50 and 100 at 25 fps", {10, 20, 50, 100}, 25, 1.0, 0, 0, keep, {2, 6, 12, 25}, 45},
        {"frames shorter than an output frame may get none", std::vector<int>(10, 2), 25, 1.0, 0, 0, keep,
         {0, 1, 1, 0, 0, 1, 1, 0, 0, 1}, 5},
        {"a very short GIF still has a frame", {2}, 10, 1.0, 0, 0, keep, {1}, 1},
        {"the last frame shows when the GIF is shorter than half a frame", {2, 2}, 10, 1.0, 0, 0, keep, {0, 1}, 1},
        {"speed 2", tenTenths, 25, 2.0, 0, 0, keep, {}, 12},
        {"speed 0.5", tenTenths, 25, 0.5, 0, 0, keep, std::vector<int>(10, 5), 50},
        {"speed 0 is 1", tenth, 30, 0.0, 0, 0, keep, {3, 3, 3}, 9},
        {"negative speed is 1", tenth, 30, -2.0, 0, 0, keep, {3, 3, 3}, 9},
        {"not-a-number speed is 1", tenth, 30, nan, 0, 0, keep, {3, 3, 3}, 9},
        {"delays 0 and 1 count as 10", {0, 1, 4}, 25, 1.0, 0, 0, keep, {2, 3, 1}, 6},
        {"a delay of over ten minutes lasts as long", {65530}, 10, 1.0, 0, 0, keep, {6553}, 6553},
        {"replays are whole passes", tenTenths, 25, 1.0, 2, 0, keep, {}, 75},
        // A pass of 12.5 output frames rounds to 12; four of them last 2 s.
        {"replays keep the GIF's time", std::vector<int>(5, 10), 25, 1.0, 3, 0, keep, {2, 3, 3, 2, 2}, 50},
        {"replays at speed 1.5 keep the GIF's time", tenTenths, 25, 1.5, 2, 0, keep, {}, 50},
        {"duration wins over replays", tenth, 25, 3.0, 2, 3 * Unit_Nano, keep, {}, 75},
        {"empty rectangle gets no frames and no time", {10, -1, 10}, 25, 1.0, 0, 0, keep, {2, 0, 3}, 5},
        {"a frame outside the screen keeps its time", {10, -2, 10}, 25, 1.0, 0, 0, keep, {2, 3, 3}, 8},
        {"2.2 s at 25 fps is 55 frames", tenth, 25, 1.0, 0, 2200000, keep, {}, 55},
        {"0.7 s at 30 fps is 21 frames", tenth, 30, 1.0, 0, 700000, keep, {}, 21},
        {"a part of a frame is rounded up", tenth, 25, 1.0, 0, 2200001, keep, {}, 56},
        // Each frame rounded on its own.
        {"rounding each frame: 2.5 rounds to 2", tenTenths, 25, 1.0, 0, 0, round, std::vector<int>(10, 2), 20},
        {"rounding each frame at speed 2, 30 fps: 1.5 rounds to 2", tenth, 30, 2.0, 0, 0, round, {2, 2, 2}, 6},
        {"rounding each frame at speed 0.5", tenth, 30, 0.5, 0, 0, round, {6, 6, 6}, 18},
        {"rounding each frame gives a tiny share a frame", {2, 2}, 10, 1.0, 0, 0, round, {1, 1}, 2},
        {"rounding each frame, empty rectangle", {10, -1, 10}, 25, 1.0, 0, 0, round, {2, 0, 2}, 4},
        {"rounding each frame, replays", tenth, 25, 1.0, 2, 0, round, {2, 2, 2}, 18},
    };
    for (const TimingCase& t : cases) {
        SCOPED_TRACE(t.Name);
        std::vector<TGifFrameSpec> frames;
        // The two special frames have the default delay of 10. The one at (5, 5) lies outside the
        // 2 x 2 screen, and its delay still counts; the empty one adds no time.
        for (const int d : t.Delays)
            frames.push_back(d == -1   ? Solid({0, 0, 0, 0}, RED)
                             : d == -2 ? Solid({5, 5, 2, 2}, GREEN)
                                       : Solid({0, 0, 2, 2}, RED, 0, d));
        const QString gif = WriteGif(2, 2, frames);
        TConvertFlagV job = MakeVideoJob(gif, Dir.filePath("out.mp4"));
        job.FVideoConfig.FrameRate = t.Fps;
        job.FSpeed = t.Speed;
        job.FLoopTimes = t.LoopTimes;
        job.FLoopDuration = t.Duration;
        job.FFrameTiming = t.Timing;
        TGif2Video c(job, MakeRunFlags(nullptr, Dir.path()));
        // Does the whole set-up in one call, in place of the separate steps that Composer goes
        // through.
        c.PrepareVideo();
        if (!t.FrameNums.empty()) {
            EXPECT_EQ(c.FrameNums(), t.FrameNums);
        }
        // With a set duration, any part of an output frame adds a whole one: 2,200,000
        // microseconds at 25 fps is exactly 55 frames, one microsecond more makes 56.
        EXPECT_EQ(c.VideoFrameCount(), t.VideoFrames);
    }
}

TEST_F(GifComposeTest, ReplaysBeyondTheEncodersRangeAreRefused)
{
    // Four frames of 3 output frames each: 214748365 passes overflow an int.
    const QString gif = WriteGif(2, 2, std::vector<TGifFrameSpec>(4, Solid({0, 0, 2, 2}, RED)), "many.gif");
    TConvertFlagV job = MakeVideoJob(gif, Dir.filePath("many.mp4"));
    job.FVideoConfig.FrameRate = 30;
    // The first pass comes on top of these. At 12 output frames a pass that is 2,576,980,380
    // frames, above the int limit of 2,147,483,647.
    job.FLoopTimes = 214748364;
    std::vector<const TConvertFlagV*> jobs{&job};
    TMessageRecorder recorder;
    TConvertThreadV thread(jobs, MakeRunFlags(&recorder, Dir.path()));
    ASSERT_TRUE(RunToEnd(thread));
    EXPECT_EQ(recorder.Summary(), "E0 F0/-1");
    EXPECT_TRUE(recorder.Of(WM_CONVERT_ERROR).at(0).Text.contains(gif));
    // The refusal must come before an output file is made.
    EXPECT_FALSE(QFileInfo::exists(job.FOutputFile));
}

TEST_F(GifComposeTest, RepeatRestartsTheComposition)
{
    // Two frames of 2.5 output frames each: the first gets 2, the second 3, so a pass has 5 and
    // three passes have 15.
    const QString gif = WriteGif(2, 2, {Solid({0, 0, 2, 2}, RED), Solid({0, 0, 1, 1}, GREEN)});
    TConvertFlagV job = MakeVideoJob(gif, Dir.filePath("out.mp4"));
    job.FLoopTimes = 2;
    TGif2Video c(job, MakeRunFlags(nullptr, Dir.path()));
    c.PrepareVideo();
    ASSERT_EQ(c.TotalFrames(), 5);
    ASSERT_EQ(c.VideoFrameCount(), 15);
    QImage dc;
    // Output frames count from 1, so 5 is the last one of the first pass and shows the green
    // frame.
    EXPECT_EQ(c.FFDrawFrame(dc, 5), 0);
    EXPECT_EQ(c.Current(), 1);
    EXPECT_EQ(c.FindSubImageIndex(6), 0);
    // The first frame of the second pass. The canvas must go back to GIF frame 0, otherwise the
    // green pixel at (0, 0) would still be there in the check below.
    EXPECT_EQ(c.FFDrawFrame(dc, 6), 0);
    EXPECT_EQ(c.Current(), 0);
    EXPECT_EQ(dc.pixel(0, 0) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(dc.size(), QSize(4, 4)) << "stretched to multiples of 4";
    // One past the 15 frames of the video, which is answered with -1 and no picture.
    EXPECT_EQ(c.FFDrawFrame(dc, 16), -1);
}

TEST_F(GifComposeTest, LaterPassesStartOnTheGifsClock)
{
    // Passes of 12.5 output frames: the second starts half a frame late and
    // lasts 13, so that two passes last exactly 1 s.
    const QString gif = WriteGif(2, 2, std::vector<TGifFrameSpec>(5, Solid({0, 0, 2, 2}, RED, 0, 10)));
    TConvertFlagV job = MakeVideoJob(gif, Dir.filePath("out.mp4"));
    job.FLoopTimes = 2;
    TGif2Video c(job, MakeRunFlags(nullptr, Dir.path()));
    c.PrepareVideo();
    // Three passes of 12.5 are 37.5 output frames, rounded to 38.
    ASSERT_EQ(c.VideoFrameCount(), 38);
    std::vector<int> shown;
    // Goes one frame beyond the second pass: 1 to 12 are the first, 13 to 25 the second, and 26
    // opens the third.
    for (int n = 1; n <= 26; ++n)
        shown.push_back(c.FindSubImageIndex(n));
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4,        // 12 frames
                                       0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 4,     // 13 frames
                                       0}));
    // The last output frame, an extra half frame gained by rounding, must still belong to the last
    // GIF frame and not wrap around to the first.
    EXPECT_EQ(c.FindSubImageIndex(38), 4);
}

// Fixtures whose frames the preview and the converter must compose alike.
struct ComposeFixture
{
    const char* Name;
    // Width and height of the square screen. It decides which frames count as full.
    int Size;
    std::vector<TGifFrameSpec> Frames;
    // The index from which composing can start and still give the right picture.
    std::vector<int> PriorFull;  // FindPriorFullImage of each index
};

std::vector<ComposeFixture> ComposeFixtures()
{
    // In the first fixture frame 2 is full and cleared to the background afterwards, so frame 3
    // starts on an empty screen and needs nothing before it, although it is partly transparent.
    // Frame 7 is full too, but frame 5 shows through it. Frames with no usable start before them
    // fall back to 0.
    return {
        {"full, partial and transparent frames", 4,
         {Solid({0, 0, 1, 1}, RED), Solid({0, 0, 1, 1}, GREEN), Solid({0, 0, 4, 4}, BLUE, 2),
          LeftColumn({0, 0, 4, 4}, RED), Solid({1, 1, 1, 1}, GREEN), Solid({0, 0, 4, 4}, WHITE),
          Solid({0, 0, 2, 2}, RED), LeftColumn({0, 0, 4, 4}, GREEN)},
         {0, 0, 2, 3, 3, 5, 5, 5}},
        // A full frame restored to the one before cannot start a later frame.
        {"full frame restored to previous", 16,
         {Solid({0, 0, 16, 16}, RED), Solid({0, 0, 16, 16}, BLUE, 3), Solid({0, 0, 4, 4}, GREEN)},
         {0, 1, 0}},
        {"every disposal, and frames off the screen", 8,
         {LeftColumn({0, 0, 8, 8}, RED), Solid({2, 2, 3, 3}, GREEN, 2), Solid({9, 9, 2, 2}, BLUE, 3),
          Solid({1, 0, 4, 2}, BLUE, 3), LeftColumn({6, 6, 4, 4}, WHITE, 2), Solid({0, 0, 0, 0}, RED),
          Solid({3, 3, 2, 2}, RED, 1)},
         {0, 0, 0, 0, 0, 0, 0}},
    };
}

TEST_F(GifComposeTest, FindPriorFullImage)
{
    for (const ComposeFixture& f : ComposeFixtures()) {
        SCOPED_TRACE(f.Name);
        TGIFImage image;
        image.LoadFromFile(WriteGif(f.Size, f.Size, f.Frames));
        for (int i = 0; i < image.Count(); ++i)
            EXPECT_EQ(FindPriorFullImage(image, i), f.PriorFull[static_cast<size_t>(i)]) << "index " << i;
    }
}

TEST_F(GifComposeTest, PreviewShowsWhatTheConverterComposes)
{
    // Red in the lowest byte, as in FBkColor. Converter and preview get the same value, so a
    // difference in the pictures comes from the composition.
    const std::uint32_t back = 0x00336699;
    for (const ComposeFixture& f : ComposeFixtures()) {
        SCOPED_TRACE(f.Name);
        const QString gif = WriteGif(f.Size, f.Size, f.Frames);
        TConvertFlagV job = MakeVideoJob(gif, Dir.filePath("out.mp4"));
        job.FAutoBkColor = false;
        job.FBkColor = back;
        TGif2Video converter(job, MakeRunFlags(nullptr, Dir.path()));
        converter.CreateGifObj();
        converter.InitGifBackup();
        TGIFImage image;
        image.LoadFromFile(gif);
        for (int i = 0; i < image.Count(); ++i) {
            // One call for each index keeps the converter in step with i. It builds on its own
            // canvas from frame to frame, while the preview composes every picture separately.
            converter.DrawNextSubImage();
            EXPECT_EQ(MakeSubImagePreviewBmp(image, i, back), converter.Backup()) << "frame " << i;
        }
    }
}

TEST_F(GifComposeTest, PreviewMatchesTheComposition)
{
    // Four dots side by side, each with its own fate: red stays, green is undone, blue is cleared,
    // and the last red is the frame being previewed.
    const QString gif = WriteGif(4, 4, {Solid({0, 0, 1, 1}, RED), Solid({1, 0, 1, 1}, GREEN, 3),
                                        Solid({2, 0, 1, 1}, BLUE, 2), Solid({3, 0, 1, 1}, RED)});
    TGIFImage image;
    image.LoadFromFile(gif);
    // Black as the background, unlike the WHITE that the GIF names, so a cleared pixel shows that
    // the colour passed in was used.
    const QImage preview = MakeSubImagePreviewBmp(image, 3, 0x00000000);
    EXPECT_EQ(preview.pixel(0, 0) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(preview.pixel(1, 0) | 0xFF000000u, qRgb(0, 0, 0)) << "restored to before the frame";
    EXPECT_EQ(preview.pixel(2, 0) | 0xFF000000u, qRgb(0, 0, 0)) << "restored to background";
    EXPECT_EQ(preview.pixel(3, 0) | 0xFF000000u, qRgb(255, 0, 0));
    // The same green dot that is gone by frame 3: disposal applies after a frame's own turn, so
    // its own preview must show it.
    const QImage frame1 = MakeSubImagePreviewBmp(image, 1, 0x00000000);
    EXPECT_EQ(frame1.pixel(1, 0) | 0xFF000000u, qRgb(0, 255, 0)) << "a frame shows in its own picture";
}

TEST_F(GifComposeTest, GifWithoutVisibleFramesFailsClearly)
{
    // Both frames have empty rectangles and get no output frames, so there is nothing to encode.
    // The job must end in an error that names the file, not in an empty video.
    const QString gif = WriteGif(4, 4, {Solid({0, 0, 0, 0}, RED), Solid({0, 0, 0, 0}, RED)});
    TMessageRecorder recorder;
    ASSERT_TRUE(RunVideoJob(recorder, gif, "empty.mp4"));
    const auto errors = recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.contains(gif));
    EXPECT_TRUE(recorder.Of(WM_CONVERT_SUCCESS).empty());
}

TEST_F(GifComposeTest, DamagedFrameFailsTheVideoInItsTurn)
{
    // The first frames are decoded before the encoder starts, the later ones
    // in runs: a fault found either way stops the job, naming file and frame.
    for (const int damaged : {0, 3}) {
        SCOPED_TRACE(damaged);
        std::vector<TGifFrameSpec> frames;
        for (int i = 0; i < 5; ++i)
            frames.push_back(Solid({0, 0, 8, 8}, static_cast<std::uint8_t>(i % 3)));
        // Gives this one frame broken picture data; the other four stay good, so the frame number
        // in the error can only come from here.
        frames[static_cast<size_t>(damaged)].codes = QByteArray("\x00\xff\x03", 3);
        const QString gif = WriteGif(8, 8, frames, QStringLiteral("damaged%1.gif").arg(damaged));
        TMessageRecorder recorder;
        ASSERT_TRUE(RunVideoJob(recorder, gif, "damaged.mp4"));
        const auto errors = recorder.Of(WM_CONVERT_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        // Named as the preview counts it, from 1.
        EXPECT_TRUE(errors[0].Text.contains(gif) &&
                    errors[0].Text.contains(QStringLiteral("frame %1 ").arg(damaged + 1)))
            << errors[0].Text.toStdString();
        EXPECT_TRUE(recorder.Of(WM_CONVERT_SUCCESS).empty());
    }
}

TEST_F(GifComposeTest, GifVideosEndToEnd)
{
    // Ten frames of a tenth of a second make one second, so the expected number of frames equals
    // the frame rate. Colours, positions and disposals 0 to 2 change from frame to frame, and each
    // rectangle lies within the 150 pixels of the screen.
    std::vector<TGifFrameSpec> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(Solid({i % 5 * 20, 0, 50, 99}, static_cast<std::uint8_t>(i % 3), i % 3));
    const QString gif = WriteGif(150, 99, frames, "anim.gif");
    struct { const char* Name; TVideoFormat Format; int Fps; int Frames; const char* Codec; } cases[] = {
        {"anim.mp4", 9, 25, 25, "h264"}, {"anim.avi", 4, 30, 30, "mpeg4"}, {"anim.mkv", 7, 25, 25, "h264"},
        {"anim.webm", VF_WEBM, 25, 25, "vp9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMessageRecorder recorder;
        TConvertFlagV job = MakeVideoJob(gif, Dir.filePath(c.Name), c.Format);
        job.FVideoConfig.FrameRate = c.Fps;
        std::vector<const TConvertFlagV*> jobs{&job};
        TConvertThreadV thread(jobs, MakeRunFlags(&recorder, Dir.path()));
        ASSERT_TRUE(RunToEnd(thread));
        ASSERT_EQ(recorder.Summary(), "S0 F1/0");
        const TMediaInfo info = ProbeMedia(job.FOutputFile);
        EXPECT_EQ(info.VideoFrames, c.Frames);
        EXPECT_EQ(info.VideoCodec, c.Codec);
        // Each side is rounded up to a multiple of 4: 150 x 99 becomes 152 x 100.
        EXPECT_EQ(QSize(info.Width, info.Height), QSize(152, 100));
    }
}

TEST_F(GifComposeTest, AVideoOfAnotherSizeShowsTheWholeGifScaled)
{
    // Four quadrants of an odd-sized GIF, each checked at its centre.
    const QSize gifSize(61, 41);
    // Starts out red; the loop below then colours all four quadrants, split at column 30 and row
    // 20.
    TGifFrameSpec quadrants = Solid({0, 0, gifSize.width(), gifSize.height()}, RED);
    for (int y = 0; y < gifSize.height(); ++y)
        for (int x = 0; x < gifSize.width(); ++x)
            quadrants.pixels[static_cast<size_t>(y * gifSize.width() + x)] =
                y < 20 ? (x < 30 ? RED : BLUE) : (x < 30 ? GREEN : YELLOW);
    const QString gif = WriteGif(gifSize.width(), gifSize.height(), {quadrants}, "quadrants.gif");
    // Asked is what the job requests, Video what must come out after rounding each side up to a
    // multiple of 4: 122 x 82 gives 124 x 84, and 31 x 21 gives 32 x 24.
    struct { const char* Name; QSize Asked; QSize Video; bool Hook; } cases[] = {
        {"twice.mp4", {122, 82}, {124, 84}, false},
        {"half.mp4", {31, 21}, {32, 24}, false},
        {"hooked.mp4", {122, 82}, {124, 84}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMessageRecorder recorder;
        TConvertFlagV job = MakeVideoJob(gif, Dir.filePath(c.Name));
        // With the original size kept, the requested width and height would not decide the video's
        // size.
        job.FKeepOrigSize = false;
        job.FVideoConfig.Width = c.Asked.width();
        job.FVideoConfig.Height = c.Asked.height();
        // Enough bits for these small pictures that the flat colours stay recognisable after
        // encoding.
        job.FVideoConfig.VideoBitrate = 2000000;
        TConfigFlagV config = MakeRunFlags(&recorder, Dir.path());
        // Declared outside the hook and before the worker, so it is still there whenever the hook
        // writes to it.
        QSize hookSize;
        if (c.Hook)
            config.FOnCustomDraw = [&hookSize](QPainter* painter, int w, int h, int, int) {
                hookSize = QSize(w, h);
                // Marks the bottom right corner of the size the hook was told. Had the hook drawn
                // on the 61 x 41 GIF before scaling, the reported size would differ from the
                // video's.
                painter->fillRect(w - 8, h - 8, 8, 8, QColor(0xFF, 0x00, 0xFF));
            };
        std::vector<const TConvertFlagV*> jobs{&job};
        TConvertThreadV thread(jobs, config);
        ASSERT_TRUE(RunToEnd(thread));
        ASSERT_EQ(recorder.Summary(), "S0 F1/0");
        const TMediaInfo info = ProbeMedia(job.FOutputFile);
        ASSERT_EQ(QSize(info.Width, info.Height), c.Video);
        const std::vector<QImage> pictures = DecodeVideoPictures(job.FOutputFile, info.Width, info.Height);
        ASSERT_FALSE(pictures.empty());
        const QImage& picture = pictures.front();
        const int w = c.Video.width(), h = c.Video.height();
        // Points a quarter and three quarters along each side are the centres of the quadrants,
        // well away from the edges that scaling and compression blur.
        EXPECT_EQ(NearestPaletteIndex(picture.pixel(w / 4, h / 4)), RED);
        EXPECT_EQ(NearestPaletteIndex(picture.pixel(3 * w / 4, h / 4)), BLUE);
        EXPECT_EQ(NearestPaletteIndex(picture.pixel(w / 4, 3 * h / 4)), GREEN);
        if (c.Hook) {
            EXPECT_EQ(hookSize, c.Video) << "the hook draws on the video's picture";
            // The centre of the 8 x 8 square that the hook painted.
            EXPECT_EQ(NearestPaletteIndex(picture.pixel(w - 4, h - 4)), MAGENTA);
        } else {
            EXPECT_EQ(NearestPaletteIndex(picture.pixel(3 * w / 4, 3 * h / 4)), YELLOW);
            // Two pixels from the corner: a picture scaled only to the requested 122 x 82 and then
            // padded would show the padding here.
            EXPECT_EQ(NearestPaletteIndex(picture.pixel(w - 2, h - 2)), YELLOW) << "the GIF fills the picture";
        }
    }
}

TEST_F(GifComposeTest, AnEnlargedVideoKeepsTheColourOfEveryGifPixel)
{
    // Columns one pixel wide, red and blue in turn: at twice the size each of
    // the video's 2 x 2 colour blocks holds one GIF pixel. Averaged four at a
    // time before enlarging, every column would come out purple.
    const QSize gifSize(32, 16);
    TGifFrameSpec stripes = Solid({0, 0, gifSize.width(), gifSize.height()}, RED);
    for (int y = 0; y < gifSize.height(); ++y)
        for (int x = 0; x < gifSize.width(); ++x)
            stripes.pixels[static_cast<size_t>(y * gifSize.width() + x)] = x % 2 == 0 ? RED : BLUE;
    const QString gif = WriteGif(gifSize.width(), gifSize.height(), {stripes}, "stripes.gif");
    TMessageRecorder recorder;
    TConvertFlagV job = MakeVideoJob(gif, Dir.filePath("stripes.mp4"));
    job.FKeepOrigSize = false;
    // 64 x 32 is a multiple of 4 on both sides already, so no further stretching shifts the
    // columns off the colour blocks.
    job.FVideoConfig.Width = 2 * gifSize.width();
    job.FVideoConfig.Height = 2 * gifSize.height();
    job.FVideoConfig.VideoBitrate = 2000000;
    std::vector<const TConvertFlagV*> jobs{&job};
    TConvertThreadV thread(jobs, MakeRunFlags(&recorder, Dir.path()));
    ASSERT_TRUE(RunToEnd(thread));
    ASSERT_EQ(recorder.Summary(), "S0 F1/0");
    const std::vector<QImage> pictures = DecodeVideoPictures(job.FOutputFile, 64, 32);
    ASSERT_FALSE(pictures.empty());
    // GIF column g lands on video columns 2g and 2g + 1. A multiple of 4 therefore hits an even,
    // red column and two further on an odd, blue one: x = 4 is GIF column 2 and x = 6 is column 3.
    // The outermost columns are left out.
    for (int x = 4; x < 60; x += 4) {
        SCOPED_TRACE(testing::Message() << "video column " << x);
        EXPECT_EQ(NearestPaletteIndex(pictures.front().pixel(x, 16)), RED);
        EXPECT_EQ(NearestPaletteIndex(pictures.front().pixel(x + 2, 16)), BLUE);
    }
}

TEST_F(GifComposeTest, EachOutputFrameShowsTheGifFrameOnScreenAtItsTime)
{
    // At 25 fps an output frame lasts 4 hundredths: some frames end between
    // two output frames, and those of 2 and 3 hundredths may get none of
    // their own. No frame ends exactly halfway through an output frame.
    const std::vector<int> delays = {7, 2, 15, 3, 25, 3, 9, 13};
    // A different colour for each frame, so a decoded picture tells which GIF frame it shows. No
    // transparent index is set, so CLEAR is plain black here.
    const std::uint8_t colours[] = {RED, GREEN, BLUE, WHITE, CLEAR, YELLOW, MAGENTA, CYAN};
    std::vector<TGifFrameSpec> frames;
    for (size_t i = 0; i < delays.size(); ++i)
        frames.push_back(Solid({0, 0, 32, 32}, colours[i], 0, delays[i]));
    const QString gif = WriteGif(32, 32, frames, "timed.gif");
    const int fps = 25;
    // The running end of each GIF frame: 7, 9, 24, 27, 52, 55, 64 and 77.
    std::vector<int> ends;  // hundredths
    for (const int d : delays)
        ends.push_back((ends.empty() ? 0 : ends.back()) + d);
    const double seconds = ends.back() / 100.0;

    const std::pair<const char*, TVideoFormat> outputs[] = {{"timed.mp4", 9}, {"timed.mpg", 17}};
    for (const auto& [name, format] : outputs) {
        SCOPED_TRACE(name);
        TMessageRecorder recorder;
        TConvertFlagV job = MakeVideoJob(gif, Dir.filePath(name), format);
        job.FVideoConfig.FrameRate = fps;
        job.FVideoConfig.VideoBitrate = 2000000;
        std::vector<const TConvertFlagV*> jobs{&job};
        TConvertThreadV thread(jobs, MakeRunFlags(&recorder, Dir.path()));
        ASSERT_TRUE(RunToEnd(thread));
        ASSERT_EQ(recorder.Summary(), "S0 F1/0");
        const TMediaInfo info = ProbeMedia(job.FOutputFile);
        ASSERT_TRUE(info.Ok) << info.Error.toStdString();
        // 0.77 s at 25 fps is 19.25 frames, which rounds to 19.
        EXPECT_EQ(info.VideoFrames, std::lround(seconds * fps));
        // MPEG program streams leave the last packet's duration out.
        if (format == 9) {
            // Rounding to whole output frames may move the end by up to half a frame, 0.02 s at
            // this rate.
            EXPECT_NEAR(info.VideoSeconds, seconds, 0.5 / fps);
        }
        const std::vector<QImage> pictures = DecodeVideoPictures(job.FOutputFile, info.Width, info.Height);
        // Must hold before the loop, which takes a picture's position in the list for its place in
        // time.
        ASSERT_EQ(static_cast<int>(pictures.size()), info.VideoFrames);
        for (size_t n = 0; n < pictures.size(); ++n) {
            // Output frame n is on screen from n / fps to (n + 1) / fps; the
            // GIF frame on screen halfway through is the one to show.
            const double middle = (static_cast<double>(n) + 0.5) * 100.0 / fps;
            // Finds the first GIF frame that ends after that moment. For n = 1 the middle is 6 and
            // frame 0, ending at 7, shows. For n = 2 it is 10, which gives frame 2; frame 1, on
            // screen from 7 to 9, never appears.
            const auto shown = std::upper_bound(ends.begin(), ends.end(), middle) - ends.begin();
            EXPECT_EQ(NearestPaletteIndex(pictures[n].pixel(16, 16)), colours[shown]) << "output frame " << n;
        }
    }
}
} // namespace
