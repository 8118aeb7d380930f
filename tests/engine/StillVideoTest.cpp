// Still pictures to video in every offered format, with and without music,
// and to a single picture file.
#include "EngineHarness.h"
#include "MediaBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The silent test reads just Format and Ext; AudioCodec is the name the probe must report once
// music has been merged.
struct FormatCase
{
    TVideoFormat Format;
    const char* Ext;
    const char* AudioCodec;
};

// Formats 10 and 9 share the .mp4 extension, so the tests put the format number into the output
// name to keep their files apart: f10.mp4 and f9.mp4.
const FormatCase FORMATS[] = {
    {4, ".avi", "mp3"},  {10, ".mp4", "aac"}, {9, ".mp4", "aac"},  {14, ".wmv", "wmav2"}, {7, ".mkv", "vorbis"},
    {5, ".flv", "mp3"},  {8, ".mov", "aac"},  {16, ".vob", "ac3"}, {17, ".mpg", "ac3"}, {VF_WEBM, ".webm", "opus"},
};

// Compares the places of the first moov and mdat boxes: for ftyp, moov, mdat they are 1 and 2,
// which gives true. With the index in front, a player can start before it has the end of the file.
bool IndexBeforeMedia(const QString& file)
{
    const QStringList boxes = TopLevelBoxes(file);
    return boxes.contains(QStringLiteral("mdat")) && boxes.indexOf(QStringLiteral("moov")) < boxes.indexOf(QStringLiteral("mdat"));
}

class StillVideoTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    TMessageRecorder Recorder;

    QString Path(const QString& name) const { return Dir.filePath(name); }

    // Runs one job to its end and checks that it reported exactly one success and no error. A
    // failed ASSERT leaves just this helper, not the calling test, which then goes on to its own
    // checks.
    void RunJob(const TConvertFlagV& job, TConvertMode mode = cmVideo, TCustomDrawGIFProc hook = {})
    {
        // The recorder outlives a run, and some tests call this in a loop; without clearing, the
        // second run would count two successes.
        Recorder.Messages.clear();
        TConfigFlagV config = MakeRunFlags(&Recorder, Path("temp"), mode);
        QDir().mkpath(Path("temp"));
        config.FOnCustomDraw = std::move(hook);
        // The list holds a pointer to the caller's job, not a copy. Declared before the thread,
        // the list is also destroyed after it.
        std::vector<const TConvertFlagV*> jobs{&job};
        TConvertThreadV thread(jobs, config);
        ASSERT_TRUE(RunToEnd(thread));
        ASSERT_TRUE(Recorder.Of(WM_CONVERT_ERROR).empty()) << Recorder.Of(WM_CONVERT_ERROR)[0].Text.toStdString();
        EXPECT_EQ(Recorder.Of(WM_CONVERT_SUCCESS).size(), 1u);
    }
};

TEST_F(StillVideoTest, EveryOfferedFormatEncodesAndReadsBack)
{
    const QString picture = WriteStillPicture(Path("still.png"), 160, 120);
    for (const FormatCase& c : FORMATS) {
        SCOPED_TRACE(std::string("format ") + std::to_string(c.Format));
        TConvertFlagV job = MakeVideoJob(picture, Path(QString("f%1%2").arg(c.Format).arg(c.Ext)), c.Format);
        // Two seconds: the frame count must be exactly twice the job's own rate, so 50 frames at
        // 25 a second, while the measured duration may be off by 0.05 s, a little over one such
        // frame.
        job.FLoopDuration = 2 * Unit_Nano;
        RunJob(job);
        const TMediaInfo info = ProbeMedia(job.FOutputFile);
        ASSERT_TRUE(info.Ok) << info.Error.toStdString();
        EXPECT_EQ(info.Width, 160);
        EXPECT_EQ(info.Height, 120);
        EXPECT_EQ(info.VideoFrames, 2 * job.FVideoConfig.FrameRate);
        EXPECT_NEAR(info.VideoSeconds, 2.0, 0.05);
        EXPECT_TRUE(info.AudioCodec.isEmpty());
    }
}

TEST_F(StillVideoTest, MusicIsMergedInEveryOfferedFormat)
{
    const QString picture = WriteStillPicture(Path("still.png"), 160, 120);
    // The tone is shorter than the two-second picture, so the two modes differ: looping plays it
    // almost three times (2.0 / 0.7 = 2.86) to fill the video, playing it once leaves 0.7 s of
    // sound.
    const QString music = WriteToneWav(Path("tone.wav"), 0.7);
    for (const FormatCase& c : FORMATS) {
        for (const bool loop : {true, false}) {
            SCOPED_TRACE(std::string("format ") + std::to_string(c.Format) + (loop ? " loop" : " once"));
            // The loop flag becomes 1 or 0 in the name, so format 9 writes m91.mp4 and then
            // m90.mp4, and no run can pass on the file of an earlier one.
            TConvertFlagV job = MakeVideoJob(picture, Path(QString("m%1%2%3").arg(c.Format).arg(loop).arg(c.Ext)), c.Format);
            job.FLoopDuration = 2 * Unit_Nano;
            job.FMusicFile = music;
            job.FMusicLoop = loop;
            RunJob(job);
            const TMediaInfo info = ProbeMedia(job.FOutputFile);
            ASSERT_TRUE(info.Ok) << info.Error.toStdString();
            EXPECT_EQ(info.AudioCodec, c.AudioCodec);
            if (c.Format == VF_WEBM) {
                EXPECT_EQ(info.VideoCodec, "vp9");
            }
            EXPECT_EQ(QSize(info.Width, info.Height), QSize(160, 120));
            EXPECT_EQ(info.VideoFrames, 2 * job.FVideoConfig.FrameRate);
            if (QString(c.Ext) == ".mp4" || QString(c.Ext) == ".mov") {
                EXPECT_TRUE(IndexBeforeMedia(job.FOutputFile)) << TopLevelBoxes(job.FOutputFile).join(' ').toStdString();
            }
            // Lossy audio codecs work in whole blocks of samples, so the length is not exact; 0.1
            // s is still far less than the 1.3 s between the two outcomes.
            EXPECT_NEAR(info.AudioSeconds, loop ? 2.0 : 0.7, 0.1);
            EXPECT_TRUE(QDir(Path("temp")).isEmpty()) << "first-pass file left behind";
            // Progress runs over both passes, within one 0..100 job percentage.
            const auto progress = Recorder.Of(WM_CONVERT_PROGRESS);
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.back().LParam, 100);
            // Equal neighbours are allowed, a step back is not: a second pass that began again at
            // 0 would fail here.
            for (size_t i = 1; i < progress.size(); ++i)
                EXPECT_LE(progress[i - 1].LParam, progress[i].LParam);
        }
    }
}

// Does the work of RunJob by hand, because RunJob takes an error message as a failure and two of
// these cases must give one.
TEST_F(StillVideoTest, DamagedMusicGivesASuccessOrARefusalNeverAFailureWithAnOutput)
{
    const QString picture = WriteStillPicture(Path("still.png"), 32, 24);
    // The PCM decoder logs a last packet of half a sample at the error
    // level, and decodes the rest.
    QFile shortWav(WriteToneWav(Path("short.wav"), 0.7));
    ASSERT_TRUE(shortWav.resize(shortWav.size() - 1));
    QFile garbage(Path("garbage.mp3"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // An MPEG audio frame starts with a byte of 0xFF, so 4096 bytes of 0x55 hold no frame to find,
    // whatever the file's extension says.
    garbage.write(QByteArray(4096, '\x55'));
    garbage.close();
    const struct
    {
        const char* Name;
        QString Music;
        bool Converts;
    } cases[] = {
        {"a WAV one byte short", shortWav.fileName(), true},
        {"no music at all", garbage.fileName(), false},
        {"a missing file", Path("absent.mp3"), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        // The name is 1.mp4 for the case that converts and 0.mp4 for the two that don't. Those can
        // share it, since neither may leave an output behind.
        TConvertFlagV job = MakeVideoJob(picture, Path(QString("%1.mp4").arg(test.Converts)), 9);
        job.FLoopDuration = Unit_Nano;
        job.FMusicFile = test.Music;
        Recorder.Messages.clear();
        TConfigFlagV config = MakeRunFlags(&Recorder, Path("temp"));
        QDir().mkpath(Path("temp"));
        std::vector<const TConvertFlagV*> jobs{&job};
        TConvertThreadV thread(jobs, config);
        ASSERT_TRUE(RunToEnd(thread));
        EXPECT_EQ(Recorder.Of(WM_CONVERT_SUCCESS).size(), test.Converts ? 1u : 0u);
        EXPECT_EQ(Recorder.Of(WM_CONVERT_ERROR).size(), test.Converts ? 0u : 1u);
        EXPECT_EQ(QFileInfo::exists(job.FOutputFile), test.Converts);
        if (test.Converts)
            EXPECT_GT(ProbeMedia(job.FOutputFile).AudioSeconds, 0.5);
        else
            EXPECT_TRUE(Recorder.Of(WM_CONVERT_ERROR).at(0).Text.contains(test.Music));
        // Music that cannot be used is refused before the video's pass.
        EXPECT_EQ(Recorder.Of(WM_CONVERT_PROGRESS).empty(), !test.Converts);
    }
}

TEST_F(StillVideoTest, FrameCountSizeAndHook)
{
    const QString picture = WriteStillPicture(Path("odd.png"), 101, 75);
    TConvertFlagV one = MakeVideoJob(picture, Path("one.mp4"));
    RunJob(one);
    TMediaInfo info = ProbeMedia(one.FOutputFile);
    EXPECT_EQ(info.VideoFrames, 1);
    // Sides are rounded up to a multiple of four: 101 becomes 104 and 75 becomes 76. Below, 50
    // becomes 52 and 64 stays.
    EXPECT_EQ(info.Width, 104);
    EXPECT_EQ(info.Height, 76);

    TConvertFlagV timed = MakeVideoJob(picture, Path("timed.mp4"));
    timed.FLoopDuration = 5 * Unit_Nano;
    timed.FLoopTimes = 7;   // replays and speed change nothing for a still picture
    timed.FSpeed = 3.0;
    timed.FKeepOrigSize = false;
    timed.FVideoConfig.Width = 64;
    timed.FVideoConfig.Height = 50;
    std::vector<int> frames;
    int count = 0;
    // The hook writes to locals of the test by reference. This holds because RunJob returns after
    // the run has ended, and the locals are read after that.
    RunJob(timed, cmVideo, [&](QPainter* painter, int w, int h, int frame, int total) {
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 52);
        painter->fillRect(0, 0, 8, 8, Qt::white);
        frames.push_back(frame);
        count = total;
    });
    info = ProbeMedia(timed.FOutputFile);
    EXPECT_EQ(info.VideoFrames, 125);
    EXPECT_EQ(count, 125);
    ASSERT_EQ(frames.size(), 125u);
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames.back(), 124);
}

TEST_F(StillVideoTest, ImageSerialWritesOnePictureAtItsOwnSize)
{
    const QString picture = WriteStillPicture(Path("photo.png"), 90, 70, true);
    TConvertFlagV job = MakeVideoJob(picture, Path("frames/"));
    job.FFilePrefix = "photo_";
    job.FImageFormat = gpitJpeg;
    // These settings ask for 320 x 240, yet the picture must stay 90 x 70: in this mode they don't
    // apply to a still, and 70 isn't rounded up to a multiple of four either.
    job.FKeepOrigSize = false;
    job.FVideoConfig.Width = 320;
    job.FVideoConfig.Height = 240;
    int hookCalls = 0;
    RunJob(job, cmImageSerial, [&](QPainter*, int w, int h, int frame, int count) {
        ++hookCalls;
        EXPECT_EQ(QSize(w, h), QSize(90, 70));
        EXPECT_EQ(frame, 0);
        EXPECT_EQ(count, 1);
    });
    // Shows that the checks inside the hook really ran. The hook counts frames from 0, while the
    // file name counts from 1.
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(QDir(Path("frames")).entryList(QDir::Files), QStringList{"photo_1.jpg"});
    EXPECT_EQ(QImageReader(Path("frames/photo_1.jpg")).size(), QSize(90, 70));
    const auto progress = Recorder.Of(WM_CONVERT_PROGRESS);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].LParam, 100);
}

// A plain file stands where the output path needs a folder, so blocker/sub can't be created. This
// fails for the superuser too, whom folder permissions wouldn't stop.
TEST_F(StillVideoTest, UnwritableOutputFolderNamesTheFile)
{
    const QString picture = WriteStillPicture(Path("still.png"), 32, 24);
    QFile blocker(Path("blocker"));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    TConvertFlagV job = MakeVideoJob(picture, Path("blocker/sub/out.mp4"));
    TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path());
    std::vector<const TConvertFlagV*> jobs{&job};
    TConvertThreadV thread(jobs, config);
    ASSERT_TRUE(RunToEnd(thread));
    const auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.contains(Path("blocker/sub/"))) << errors[0].Text.toStdString();
    EXPECT_TRUE(errors[0].Text.contains(QStringLiteral("\"%1\" is a file, not a folder.").arg(Path("blocker"))))
        << errors[0].Text.toStdString();
}
} // namespace
