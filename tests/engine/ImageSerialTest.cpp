// Every composed GIF frame as a numbered picture file.
#include "EngineHarness.h"
#include "GifWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Pixel values are indexes into this table, so the order of the names below must match it. CLEAR
// points at the black entry and is see-through only in frames that also pass it as their
// transparent index.
const std::vector<std::uint32_t> PALETTE = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000};
enum : std::uint8_t { RED = 0, GREEN = 1, BLUE = 2, WHITE = 3, CLEAR = 4 };

// Fills the whole rectangle with one index. With transparent left at -1 the frame has no
// see-through index, which matters to the alpha tests: such a frame makes the whole canvas count
// as covered, even where it draws nothing. An empty rectangle gives a frame with no pixels.
TGifFrameSpec Frame(const QRect& rect, std::uint8_t index, int transparent = -1, int disposal = 0)
{
    TGifFrameSpec f;
    f.rect = rect;
    f.delay = 10;
    f.disposal = disposal;
    f.transparent = transparent;
    f.pixels.assign(static_cast<size_t>(rect.width() * rect.height()), index);
    return f;
}

// Each test gets a fresh fixture, so the folder starts empty and the recorder starts without
// messages. Both are shared by all runs within one test, so a test that runs twice has to clear
// whatever it checks again.
class ImageSerialTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    TMessageRecorder Recorder;

    // The background index is white, so an uncovered pixel that comes out clear or black shows
    // that this colour was not painted in. The save is checked with EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    QString WriteGif(const QString& name, int w, int h, const std::vector<TGifFrameSpec>& frames)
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

    // Moves a single pixel along the top row of a 4x2 screen while cycling three colours: frame
    // index 5 is blue at x = 1. The modulo 4 keeps every frame on the screen, whatever the count.
    QString WriteFrames(const QString& name, int count)
    {
        std::vector<TGifFrameSpec> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(Frame({i % 4, 0, 1, 1}, static_cast<std::uint8_t>(i % 3)));
        return WriteGif(name, 4, 2, frames);
    }

    // The output is a folder, not a file name; the prefix and the frame number make up the names
    // inside it.
    TConvertFlagV Job(const QString& gif, TGPImageType type, const QString& prefix = "cat_")
    {
        TConvertFlagV job = MakeVideoJob(gif, Dir.filePath("out/"));
        job.FImageFormat = type;
        job.FFilePrefix = prefix;
        return job;
    }

    // Runs one job to its end before returning. A failed ASSERT in here leaves only this helper,
    // and the calling test goes on to its own checks.
    void Run(const TConvertFlagV& job, TCustomDrawGIFProc hook = {}, TConvertThreadV** threadOut = nullptr)
    {
        TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path(), cmImageSerial);
        config.FOnCustomDraw = std::move(hook);
        // Only the job's address is stored, so the job has to outlive the run. A temporary passed
        // straight to Run does, as it lives until the call is over.
        std::vector<const TConvertFlagV*> jobs{&job};
        TConvertThreadV thread(jobs, config);
        // Handed out before the run starts so that a hook can reach the thread while it works. The
        // pointer dangles once Run returns.
        if (threadOut)
            *threadOut = &thread;
        ASSERT_TRUE(RunToEnd(thread));
    }

    // Sorted by name, which equals frame order because the numbers are padded. Hidden files are
    // not listed; tests that look for leftovers ask for them separately.
    QStringList Files() const { return QDir(Dir.filePath("out")).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ImageSerialTest, NumbersArePaddedToTheFrameCountsDigits)
{
    struct { int Count; const char* First; const char* Last; } cases[] = {
        {9, "cat_1.png", "cat_9.png"}, {10, "cat_01.png", "cat_10.png"}, {100, "cat_001.png", "cat_100.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        // Without this the nine files of the first case would still be there and spoil the count
        // of the second.
        QDir(Dir.filePath("out")).removeRecursively();
        Run(Job(WriteFrames("cat.gif", c.Count), gpitPng));
        const QStringList files = Files();
        // Stops here on a wrong count, since first() and last() must not be called on an empty
        // list.
        ASSERT_EQ(files.size(), c.Count);
        EXPECT_EQ(files.first(), c.First);
        EXPECT_EQ(files.last(), c.Last);
    }
}

TEST_F(ImageSerialTest, ProgressAndGapsForEmptyFrames)
{
    std::vector<TGifFrameSpec> frames;
    // The fourth frame is empty: it gets no file, but its number stays used, so cat_03 is followed
    // by cat_05.
    for (int i = 0; i < 12; ++i)
        frames.push_back(Frame(i == 3 ? QRect(0, 0, 0, 0) : QRect(0, 0, 2, 2), RED));
    Run(Job(WriteGif("cat.gif", 2, 2, frames), gpitPng));
    QStringList expectedFiles;
    for (int i = 1; i <= 12; ++i)
        if (i != 4)
            expectedFiles << QString::asprintf("cat_%02d.png", i);
    EXPECT_EQ(Files(), expectedFiles);
    std::vector<qintptr> progress;
    for (const TRecordedMessage& m : Recorder.Of(WM_CONVERT_PROGRESS))
        progress.push_back(m.LParam);
    // Each value is the frame number times 100 / 12, rounded: frame 2 gives 16.7, so 17. The 33 of
    // the empty fourth frame is missing, which leaves eleven values.
    const std::vector<qintptr> expected = {8, 17, 25, 42, 50, 58, 67, 75, 83, 92, 100};
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(Recorder.Summary(), "S0 F1/0");
}

TEST_F(ImageSerialTest, MusicAddsNoPassToPictureFiles)
{
    for (const char* input : {"cat.gif", "still.png"}) {
        SCOPED_TRACE(input);
        Recorder.Messages.clear();
        const QString file = QString(input).endsWith(".gif") ? WriteFrames(input, 4)
                                                             : WriteStillPicture(Dir.filePath(input), 8, 8);
        TConvertFlagV job = Job(file, gpitBmp);
        job.FMusicFile = WriteToneWav(Dir.filePath("tone.wav"), 0.5);
        Run(job);
        const auto progress = Recorder.Of(WM_CONVERT_PROGRESS);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back().LParam, 100);
        EXPECT_EQ(Recorder.Summary(), "S0 F1/0");
    }
}

TEST_F(ImageSerialTest, FrameOutsideTheScreenRepeatsTheCanvas)
{
    // The first frame's disposal of 2 clears its area before the second is drawn. The second lies
    // wholly beyond the 4x4 screen and has no transparent index, so it would cover the whole
    // canvas if it counted.
    const QString gif = WriteGif("o.gif", 4, 4, {Frame({0, 0, 2, 2}, RED, CLEAR, 2), Frame({6, 6, 2, 2}, GREEN),
                                                  Frame({2, 2, 2, 2}, BLUE)});
    Run(Job(gif, gpitPng, "o_"));
    EXPECT_EQ(Files(), (QStringList{"o_1.png", "o_2.png", "o_3.png"}));
    const QImage outside(Dir.filePath("out/o_2.png"));
    EXPECT_EQ(qAlpha(outside.pixel(0, 0)), 0) << "the frame before was cleared, and nothing drawn";
    EXPECT_EQ(qAlpha(outside.pixel(3, 3)), 0) << "an unseen opaque frame covers nothing";
    const QImage after(Dir.filePath("out/o_3.png"));
    // qRgb carries full alpha, so this checks coverage as well as colour.
    EXPECT_EQ(after.pixel(3, 3), qRgb(0, 0, 255));
}

TEST_F(ImageSerialTest, PngAlphaFollowsTheCoverageMask)
{
    // The third frame covers the whole mask with a single opaque pixel. The fourth then clears
    // only its own pixel at 0,0 on disposal, so in the fifth picture 1,1 is still covered.
    const QString gif = WriteGif("a.gif", 4, 4, {Frame({0, 0, 2, 2}, RED, CLEAR), Frame({1, 1, 2, 2}, CLEAR, CLEAR),
                                                  Frame({3, 3, 1, 1}, GREEN),
                                                  Frame({0, 0, 1, 1}, BLUE, -1, 2), Frame({3, 0, 1, 1}, RED, CLEAR)});
    Run(Job(gif, gpitPng, "a_"));
    const QImage first(Dir.filePath("out/a_1.png"));
    ASSERT_TRUE(first.hasAlphaChannel());
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 255);
    EXPECT_EQ(first.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(first.pixel(3, 3)), 0) << "never covered";
    const QImage second(Dir.filePath("out/a_2.png"));
    EXPECT_EQ(qAlpha(second.pixel(2, 2)), 0) << "transparent frame keeps background";
    const QImage third(Dir.filePath("out/a_3.png"));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(qAlpha(third.pixel(x, y)), 255) << "opaque partial frame covers everything";
    const QImage fifth(Dir.filePath("out/a_5.png"));
    EXPECT_EQ(qAlpha(fifth.pixel(0, 0)), 0) << "restore-to-background clears the area again";
    EXPECT_EQ(qAlpha(fifth.pixel(1, 1)), 255);
}

TEST_F(ImageSerialTest, BmpWithoutHookHoldsTheCompositionUnchanged)
{
    const QString gif = WriteGif("b.gif", 5, 3, {Frame({0, 0, 5, 3}, BLUE), Frame({1, 1, 2, 1}, GREEN)});
    Run(Job(gif, gpitBmp, "b_"));
    const QImage second(Dir.filePath("out/b_2.bmp"));
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(second.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(QImageReader(Dir.filePath("out/b_2.bmp")).format(), "bmp");
    // 24-bit rows padded to 4 bytes plus the 54-byte header: the encoder's plain layout.
    EXPECT_EQ(QFileInfo(Dir.filePath("out/b_2.bmp")).size(), 54 + 16 * 3);
}

TEST_F(ImageSerialTest, JpegQualityIsHonoured)
{
    std::vector<TGifFrameSpec> frames;
    TGifFrameSpec noisy = Frame({0, 0, 64, 64}, RED);
    // A flat picture would hardly change in size with quality, so neighbouring pixels must differ.
    // Along the first row the indexes run 0, 3, 2, 1 and repeat, and the row number shifts the
    // pattern; modulo 4 keeps CLEAR out.
    for (size_t i = 0; i < noisy.pixels.size(); ++i)
        noisy.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 64 * 3) % 4);
    frames.push_back(noisy);
    const QString gif = WriteGif("j.gif", 64, 64, frames);
    qint64 sizes[2] = {};
    const int qualities[2] = {30, 95};
    for (int i = 0; i < 2; ++i) {
        QDir(Dir.filePath("out")).removeRecursively();
        TConvertFlagV job = Job(gif, gpitJpeg, "j_");
        job.FImageQuality = static_cast<std::uint8_t>(qualities[i]);
        Run(job);
        sizes[i] = QFileInfo(Dir.filePath("out/j_1.jpg")).size();
        EXPECT_EQ(QImageReader(Dir.filePath("out/j_1.jpg")).format(), "jpeg");
    }
    // A missing file has size 0 and would pass the comparison below unnoticed.
    EXPECT_GT(sizes[0], 0);
    EXPECT_LT(sizes[0], sizes[1]);
}

TEST_F(ImageSerialTest, HookPathDrawsOnAnOpaqueCanvas)
{
    const QString gif = WriteGif("h.gif", 4, 4, {Frame({0, 0, 2, 2}, RED, CLEAR), Frame({2, 2, 2, 2}, GREEN, CLEAR)});
    std::vector<std::pair<int, int>> calls;
    Run(Job(gif, gpitPng, "h_"), [&](QPainter* painter, int w, int h, int frame, int count) {
        EXPECT_EQ(QSize(w, h), QSize(4, 4));
        calls.emplace_back(frame, count);
        painter->fillRect(3, 0, 1, 1, Qt::white);
    });
    // The hook counts frames from 0, while the files count from 1.
    const std::vector<std::pair<int, int>> expected = {{0, 2}, {1, 2}};
    EXPECT_EQ(calls, expected);
    const QImage first(Dir.filePath("out/h_1.png"));
    EXPECT_FALSE(first.hasAlphaChannel());
    EXPECT_EQ(first.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(3, 3), qRgb(0, 0, 0)) << "background comes out black";
    EXPECT_EQ(first.pixel(3, 0), qRgb(255, 255, 255)) << "hook drawing";
    EXPECT_TRUE(QDir(Dir.path()).entryList({"*.png"}, QDir::Files).isEmpty()) << "temporary PNG removed";
}

TEST_F(ImageSerialTest, CancelLeavesNoNewFrameAndTheEarlierOnesAsTheyWere)
{
    // Frames of an earlier run in the same folder, by the same names.
    QDir().mkpath(Dir.filePath("out"));
    for (const char* name : {"c_01.bmp", "c_05.bmp"}) {
        QFile earlier(Dir.filePath(QStringLiteral("out/") + name));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run");
    }
    // Captured by reference, because the lambda is built before Run fills in the pointer.
    TConvertThreadV* thread = nullptr;
    Run(Job(WriteFrames("c.gif", 10), gpitBmp, "c_"), [&thread](QPainter*, int, int, int frame, int) {
        // Frame 2 is the third, so two frames have already been through when the run is cancelled.
        // c_01 therefore stands for a frame already handled and c_05 for one not yet reached.
        if (frame == 2 && thread)
            thread->Cancel();
    }, &thread);
    // Hidden files are included so that leftovers with a leading dot would show up too.
    EXPECT_EQ(QDir(Dir.filePath("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"c_01.bmp", "c_05.bmp"}));
    for (const char* name : {"c_01.bmp", "c_05.bmp"}) {
        QFile kept(Dir.filePath(QStringLiteral("out/") + name));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "earlier run");
    }
    EXPECT_EQ(Recorder.Summary(), "X0 F0/-1");
}

TEST_F(ImageSerialTest, UnwritableFolderAndBadGifNameTheFile)
{
    // A plain file stands where the output path needs a folder, so "blocker/frames" cannot be
    // created.
    QFile blocker(Dir.filePath("blocker"));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    TConvertFlagV job = Job(WriteFrames("ok.gif", 2), gpitPng);
    job.FOutputFile = Dir.filePath("blocker/frames/");
    Run(job);
    auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.contains("blocker/frames")) << errors[0].Text.toStdString();

    // Otherwise the first run's error would still be counted below.
    Recorder.Messages.clear();
    QFile bad(Dir.filePath("bad.gif"));
    bad.open(QIODevice::WriteOnly);
    // The file ends one byte after the signature, in the middle of the screen header.
    bad.write("GIF89a\x01");
    bad.close();
    Run(Job(bad.fileName(), gpitPng));
    errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.contains("bad.gif")) << errors[0].Text.toStdString();
}

TEST_F(ImageSerialTest, DamagedFrameFailsInItsTurnAfterTheFramesBeforeIt)
{
    // Frames are decoded ahead in runs; a bad one later in the run must not
    // cost the files of the good frames before it.
    std::vector<TGifFrameSpec> frames;
    for (int i = 0; i < 5; ++i)
        frames.push_back(Frame({0, 0, 4, 2}, static_cast<std::uint8_t>(i % 3)));
    // The length is passed explicitly because the data begins with a zero byte, at which a plain
    // string would end. Index 3 is the fourth frame, so three files are expected.
    frames[3].codes = QByteArray("\x00\xff\x03", 3); // a code the table cannot hold yet
    Run(Job(WriteGif("damaged.gif", 4, 2, frames), gpitBmp, "d_"));
    EXPECT_EQ(Files(), (QStringList{"d_1.bmp", "d_2.bmp", "d_3.bmp"}));
    const auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // The frame after the last file written, counted as the files are.
    EXPECT_TRUE(errors[0].Text.contains("damaged.gif") && errors[0].Text.contains("frame 4 "))
        << errors[0].Text.toStdString();
}
} // namespace

namespace {
TEST_F(ImageSerialTest, AFrameFileNamedAsTheInputIsRefusedAndTheInputKept)
{
    // The GIF sits in the output folder under the name its second frame gets.
    QDir().mkpath(Dir.filePath("out"));
    // The folder has to exist before the GIF is saved into it. Three frames need one digit, so the
    // second file's name is exactly g_2.bmp.
    const QString gif = WriteFrames("out/g_2.bmp", 3);
    QFile original(gif);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    Run(Job(gif, gpitBmp, "g_"));
    const auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.contains("g_2.bmp\" is the input file")) << errors[0].Text.toStdString();
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), bytes);
    // The first frame's file stays, the run stops at the clash, and g_3.bmp is not written.
    EXPECT_EQ(QDir(Dir.filePath("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"g_1.bmp", "g_2.bmp"}));
}
} // namespace
