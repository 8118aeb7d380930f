// The worker's message protocol: order, packing, overwrite answers,
// cancellation and failures.
#include "EngineHarness.h"
#include "GifWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

extern "C" {
#include <libavutil/log.h>
}

namespace {
// Google Test builds a new fixture for each test, so the folder and the recorder start out empty;
// a test that loops over cases clears Recorder.Messages itself. Expected summaries give a letter
// and a job index for each outcome. The closing F gives the number of successes and the index of
// the first successful job, or -1 when there is none: "K0 S1 K2 F1/1" is one success, at job 1.
class ConvertThreadTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    TMessageRecorder Recorder;

    QString Path(const QString& name) const { return Dir.filePath(name); }

    // A small still picture and three video jobs whose outputs already exist.
    std::vector<TConvertFlagV> ExistingOutputJobs()
    {
        const QString picture = WriteStillPicture(Path("still.png"), 32, 24);
        std::vector<TConvertFlagV> jobs;
        for (int i = 0; i < 3; ++i) {
            const QString out = Path(QString("out%1.mp4").arg(i));
            QFile file(out);
            // WriteOnly truncates, so calling this again puts "old" back over a video left by an
            // earlier case. The file is closed when it goes out of scope, before a run looks at
            // it.
            file.open(QIODevice::WriteOnly);
            file.write("old");
            jobs.push_back(MakeVideoJob(picture, out));
        }
        return jobs;
    }

    // Runs all jobs on one worker and tells whether it came to its end. The worker gets pointers
    // into jobs, which stays alive for the whole call.
    bool Run(const std::vector<TConvertFlagV>& jobs, const TConfigFlagV& config,
             TConvertThreadV** keep = nullptr)
    {
        std::vector<const TConvertFlagV*> pointers;
        for (const TConvertFlagV& job : jobs)
            pointers.push_back(&job);
        auto thread = std::make_unique<TConvertThreadV>(pointers, config);
        const bool ended = RunToEnd(*thread);
        // Ownership passes to the caller even when the run did not end; without keep the worker is
        // destroyed on return.
        if (keep)
            *keep = thread.release();
        return ended;
    }

    // The files put there beforehand hold the three bytes "old", and a video is larger. A missing
    // file has size 0 and so counts as not replaced.
    static bool Replaced(const TConvertFlagV& job) { return QFileInfo(job.FOutputFile).size() > 3; }
};

TEST_F(ConvertThreadTest, EmptyRunPostsOnlyTheFinish)
{
    ASSERT_TRUE(Run({}, MakeRunFlags(&Recorder, Dir.path())));
    // The summary is a digest that leaves progress out, so the raw number of messages is checked
    // as well.
    EXPECT_EQ(Recorder.Summary(), "F0/-1");
    EXPECT_EQ(Recorder.Messages.size(), 1u);
}

struct OverwriteCase
{
    const char* Name;
    std::vector<TOverwriteFlag> Answers;  // empty: no question asked at all
    bool WithPrompt;
    const char* Summary;
    // Fewer than the jobs when an answer settles the rest: after "overwrite all" or a cancel
    // nothing more is asked.
    int Questions;
    // One entry for each of the three jobs, in job order.
    std::vector<bool> Replaced;
};

TEST_F(ConvertThreadTest, OverwriteAnswers)
{
    // A kept file (K) does not end the run, but a cancel does: in "stop at the second" job 0 is
    // written, job 1 reports X1, job 2 gets no message at all, and the finish still counts the one
    // success.
    const OverwriteCase cases[] = {
        {"no, overwrite, no", {owNo, owOverwrite, owNo}, true, "K0 S1 K2 F1/1", 3, {false, true, false}},
        {"overwrite all", {owOverwriteAll}, true, "S0 S1 S2 F3/0", 1, {true, true, true}},
        {"stop at the second", {owOverwrite, owCancel}, true, "S0 X1 F1/0", 2, {true, false, false}},
        {"no prompt set", {}, false, "S0 S1 S2 F3/0", 0, {true, true, true}},
    };
    for (const OverwriteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Messages.clear();
        const std::vector<TConvertFlagV> jobs = ExistingOutputJobs();
        TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path());
        int questions = 0;
        if (c.WithPrompt)
            config.FOnOverwritePrompt = [&](const QString& file) {
                // The question count doubles as the job index. That holds because every output
                // exists, so questions come in job order from job 0 without gaps.
                EXPECT_EQ(file, jobs[static_cast<size_t>(questions)].FOutputFile);
                // at() throws on a question beyond the listed answers instead of reading past
                // their end.
                return c.Answers.at(static_cast<size_t>(questions++));
            };
        ASSERT_TRUE(Run(jobs, config));
        EXPECT_EQ(Recorder.Summary(), c.Summary);
        EXPECT_EQ(questions, c.Questions);
        for (size_t i = 0; i < jobs.size(); ++i)
            EXPECT_EQ(Replaced(jobs[i]), c.Replaced[i]) << "job " << i;
    }
}

TEST_F(ConvertThreadTest, OverwriteAllHoldsForOneRunOnly)
{
    const std::vector<TConvertFlagV> jobs = ExistingOutputJobs();
    TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path());
    int questions = 0;
    config.FOnOverwritePrompt = [&](const QString&) { ++questions; return owOverwriteAll; };
    ASSERT_TRUE(Run(jobs, config));
    ASSERT_TRUE(Run(jobs, config));
    // One question per run: 1 would mean that the answer was carried over into the second run, 6
    // that it was not kept within a run.
    EXPECT_EQ(questions, 2);
}

TEST_F(ConvertThreadTest, FailingSecondJobStopsTheRun)
{
    const QString picture = WriteStillPicture(Path("good.png"), 32, 24);
    QFile broken(Path("broken.png"));
    broken.open(QIODevice::WriteOnly);
    // The PNG signature followed by plain text: the file starts like a picture but cannot be
    // decoded.
    broken.write("\x89PNG\r\n\x1A\nnot really a picture");
    // The QFile lives until the end of the test, so it must be closed here for the worker to find
    // the bytes on disk.
    broken.close();
    const std::vector<TConvertFlagV> jobs = {MakeVideoJob(picture, Path("a.mp4")),
                                             MakeVideoJob(broken.fileName(), Path("b.mp4")),
                                             MakeVideoJob(picture, Path("c.mp4"))};
    ASSERT_TRUE(Run(jobs, MakeRunFlags(&Recorder, Dir.path())));
    // The error ends the run: job 2 gets no message, and the finish still counts job 0.
    EXPECT_EQ(Recorder.Summary(), "S0 E1 F1/0");
    const auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.contains(broken.fileName())) << errors[0].Text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("c.mp4")));
}

TEST_F(ConvertThreadTest, CancelDuringVideoStopsTheRunWithoutAFailure)
{
    const QString picture = WriteStillPicture(Path("still.png"), 320, 240);
    TConvertFlagV job = MakeVideoJob(picture, Path("long.mp4"));
    // Unit_Nano is one second here, as durations are counted in microseconds. A minute of video
    // leaves plenty of frames to encode after the cancel at frame 10.
    job.FLoopDuration = 60 * Unit_Nano;
    TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path());
    TConvertThreadV* thread = nullptr;
    // The hook has to be in the configuration before the worker exists, so it captures the pointer
    // by reference and sees the value assigned further down.
    config.FOnCustomDraw = [&thread](QPainter*, int, int, int frame, int) {
        if (frame == 10 && thread)
            thread->Cancel();
    };
    std::vector<const TConvertFlagV*> pointers{&job};
    auto owned = std::make_unique<TConvertThreadV>(pointers, config);
    thread = owned.get();
    ASSERT_TRUE(RunToEnd(*owned));
    // A cancel is reported as X with no E beside it, and the unfinished job does not count as a
    // success.
    EXPECT_EQ(Recorder.Summary(), "X0 F0/-1");
}

// What is in the folder besides the named files: the hidden parts of
// unfinished outputs must never stay behind.
QStringList PartFiles(const QString& folder)
{
    // Without QDir::Hidden the listing would leave hidden files out, and the check would pass with
    // parts still there.
    return QDir(folder).entryList({"*vexo-part*"}, QDir::Files | QDir::Hidden);
}

TEST_F(ConvertThreadTest, UnfinishedVideoLeavesTheEarlierFileAndNoPart)
{
    const QString picture = WriteStillPicture(Path("still.png"), 320, 240);
    // Both ways of ending early, each after some frames were drawn: a cancel at frame 10, and an
    // error-level log line at frame 3, which fails the job.
    struct { const char* Name; int StopAt; bool Cancel; } cases[] = {
        {"cancelled", 10, true},
        {"failed", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Messages.clear();
        const QString out = Path("earlier.mp4");
        QFile earlier(out);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        earlier.write("a good earlier video");
        earlier.close();
        TConvertFlagV job = MakeVideoJob(picture, out);
        job.FLoopDuration = 60 * Unit_Nano;
        TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path());
        TConvertThreadV* thread = nullptr;
        config.FOnCustomDraw = [&thread, &c](QPainter*, int, int, int frame, int) {
            if (frame == c.StopAt && c.Cancel && thread)
                thread->Cancel();
            if (frame == c.StopAt && !c.Cancel)
                av_log(nullptr, AV_LOG_ERROR, "synthetic encoder failure\n");
        };
        std::vector<const TConvertFlagV*> pointers{&job};
        auto owned = std::make_unique<TConvertThreadV>(pointers, config);
        thread = owned.get();
        ASSERT_TRUE(RunToEnd(*owned));
        // Destroys the worker before the folder is examined, so that files it might still hold are
        // closed by then.
        owned.reset();
        EXPECT_EQ(Recorder.Summary(), c.Cancel ? "X0 F0/-1" : "E0 F0/-1");
        QFile kept(out);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The old content must survive byte for byte; a size check would miss a file that was
        // partly written over.
        EXPECT_EQ(kept.readAll(), "a good earlier video");
        EXPECT_EQ(PartFiles(Dir.path()), QStringList());
    }
    // And a finished one takes the name, with no part left either.
    Recorder.Messages.clear();
    // No prompt is set, so the earlier file is replaced without a question. A still picture with
    // no loop duration gives a video of one frame.
    ASSERT_TRUE(Run({MakeVideoJob(picture, Path("earlier.mp4"))}, MakeRunFlags(&Recorder, Dir.path())));
    EXPECT_EQ(Recorder.Summary(), "S0 F1/0");
    EXPECT_EQ(ProbeMedia(Path("earlier.mp4")).VideoFrames, 1);
    EXPECT_EQ(PartFiles(Dir.path()), QStringList());
}

TEST_F(ConvertThreadTest, OutputThatIsTheInputIsRefusedBeforeAnyQuestion)
{
    // A GIF named like a video, converted to that very name: directly, and
    // through a linked folder.
    TGifWriter writer(4, 4);
    writer.SetGlobalPalette({0xFF0000, 0x00FF00});
    writer.AddFrame({.rect = QRect(0, 0, 4, 4), .delay = 10, .pixels = std::vector<std::uint8_t>(16, 1)});
    ASSERT_TRUE(writer.Save(Path("s.mp4")));
    // The link points back at the folder that holds it, so linked/s.mp4 is s.mp4 under another
    // path.
    ASSERT_TRUE(QFile::link(Dir.path(), Path("linked")));
    const QByteArray before = [&] { QFile f(Path("s.mp4")); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Three spellings of one file. Comparing the path strings would catch only the first.
    for (const QString& out : {Path("s.mp4"), Path("linked/s.mp4"), Dir.path() + "/./s.mp4"}) {
        SCOPED_TRACE(out.toStdString());
        Recorder.Messages.clear();
        TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path());
        int questions = 0;
        // The answer would allow overwriting, so the input is spared only if the refusal comes
        // before the question.
        config.FOnOverwritePrompt = [&questions](const QString&) { ++questions; return owOverwrite; };
        ASSERT_TRUE(Run({MakeVideoJob(Path("s.mp4"), out)}, config));
        EXPECT_EQ(Recorder.Summary(), "E0 F0/-1");
        EXPECT_TRUE(Recorder.Of(WM_CONVERT_ERROR).at(0).Text.contains(out));
        EXPECT_EQ(questions, 0);
        QFile input(Path("s.mp4"));
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        EXPECT_EQ(input.readAll(), before);
    }
}

TEST_F(ConvertThreadTest, FrameCountsBeyondTheEncodersRangeAreRefused)
{
    const QString picture = WriteStillPicture(Path("still.png"), 16, 16);
    TConvertFlagV job = MakeVideoJob(picture, Path("forever.mp4"));
    // About 9.2e12 seconds: even at one frame a second, far more frames than an int can count.
    job.FLoopDuration = std::numeric_limits<std::int64_t>::max();
    ASSERT_TRUE(Run({job}, MakeRunFlags(&Recorder, Dir.path())));
    EXPECT_EQ(Recorder.Summary(), "E0 F0/-1");
    EXPECT_TRUE(Recorder.Of(WM_CONVERT_ERROR).at(0).Text.contains(picture));
    EXPECT_FALSE(QFileInfo::exists(Path("forever.mp4")));
}

TEST_F(ConvertThreadTest, VideosTooLongOrTooWideAreRefusedAtOnceWithTheNumbers)
{
    // 3,000 dots shown 655.35 seconds each: a GIF of a few kilobytes asking
    // for 546 hours.
    TGifWriter longGif(2, 2);
    longGif.SetGlobalPalette({0x000000, 0xFFFFFF});
    // The dot alternates between the two columns, so successive frames differ.
    for (int i = 0; i < 3000; ++i)
        longGif.AddFrame({.rect = QRect(i % 2, 0, 1, 1), .delay = 65535, .pixels = {1}});
    ASSERT_TRUE(longGif.Save(Path("long.gif")));
    // Fine as pictures, too wide for any video encoder.
    TGifWriter wideGif(16385, 2);
    wideGif.SetGlobalPalette({0x000000, 0xFFFFFF});
    wideGif.AddFrame({.rect = QRect(0, 0, 1, 1), .pixels = {1}});
    ASSERT_TRUE(wideGif.Save(Path("wide.gif")));
    // 3,000 times 655.35 s is 1,966,050 s, or 546 whole hours. The wide GIF is reported at the
    // size its video would have, each side rounded up to a multiple of 4: 16385 x 2 becomes 16388
    // x 4.
    const struct
    {
        const char* Name;
        const char* Says;
    } cases[] = {
        {"long", "is too long: it would run 546 hours, at most 24 hours"},
        {"wide", "would be too large: 16388 \u00D7 4 pixels, at most 16384 on a side"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        Recorder.Messages.clear();
        const QString gif = Path(QString::fromLatin1(test.Name) + ".gif");
        TConvertFlagV job = MakeVideoJob(gif, Path(QString::fromLatin1(test.Name) + ".mp4"));
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(Run({job}, MakeRunFlags(&Recorder, Dir.path())));
        // A generous limit that still shows the refusal came before any long encoding.
        EXPECT_LT(clock.elapsed(), 10000);
        ASSERT_EQ(Recorder.Of(WM_CONVERT_ERROR).size(), 1u);
        const QString error = Recorder.Of(WM_CONVERT_ERROR).at(0).Text;
        EXPECT_TRUE(error.contains(gif)) << error.toStdString();
        // The multiplication sign takes more than one byte in the literal, so it is read as UTF-8;
        // Latin-1 would give two wrong characters.
        EXPECT_TRUE(error.contains(QString::fromUtf8(test.Says))) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(job.FOutputFile));
    }
}

TEST_F(ConvertThreadTest, ProgressPacksJobCountAndIndexAndEveryMessageCarriesTheRun)
{
    const QString picture = WriteStillPicture(Path("still.png"), 16, 16);
    std::vector<TConvertFlagV> jobs;
    for (int i = 0; i < 7; ++i) {
        // In this mode the output is a folder, and the numbered pictures in it take the job's
        // prefix: frames2/still_1.png.
        TConvertFlagV job = MakeVideoJob(picture, Path(QString("frames%1/").arg(i)));
        job.FFilePrefix = "still_";
        jobs.push_back(job);
    }
    TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path(), cmImageSerial);
    config.FRunId = 42;
    ASSERT_TRUE(Run(jobs, config));
    bool sawThird = false;
    for (const TRecordedMessage& m : Recorder.Of(WM_CONVERT_PROGRESS))
        if (UnpackJobPlace(m.WParam).Index == 2) {
            sawThird = true;
            // The count is read straight from the bits as well as through UnpackJobPlace, so
            // packing and unpacking cannot be wrong in the same way unnoticed. Index 2 and count 7
            // differ, so a swap would show.
            EXPECT_EQ(m.WParam >> 16, 7);
            EXPECT_EQ(UnpackJobPlace(m.WParam).Count, 7);
            EXPECT_EQ(m.LParam, 100);
        }
    // Without this the test would pass if no progress message came for the third job.
    EXPECT_TRUE(sawThird);
    for (const TRecordedMessage& m : Recorder.Messages)
        EXPECT_EQ(m.Run, 42u) << m.Msg;
    EXPECT_EQ(Recorder.Of(WM_CONVERT_SUCCESS).size(), 7u);
    EXPECT_TRUE(QFileInfo::exists(Path("frames2/still_1.png")));
}

TEST_F(ConvertThreadTest, ErrorLevelLogLineFailsTheJob)
{
    const QString picture = WriteStillPicture(Path("still.png"), 32, 24);
    TConvertFlagV job = MakeVideoJob(picture, Path("logged.mp4"));
    // One second of video, so that the hook gets to a frame 3.
    job.FLoopDuration = Unit_Nano;
    TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path());
    config.FOnCustomDraw = [](QPainter*, int, int, int frame, int) {
        if (frame == 3)
            av_log(nullptr, AV_LOG_ERROR, "synthetic encoder failure\n");
    };
    ASSERT_TRUE(Run({job}, config));
    const auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // The logged text itself must reach the error message, not just the fact of a failure.
    EXPECT_TRUE(errors[0].Text.contains("synthetic encoder failure")) << errors[0].Text.toStdString();
    EXPECT_TRUE(Recorder.Of(WM_CONVERT_SUCCESS).empty());
}

TEST_F(ConvertThreadTest, ErrorTextTravelsInTheMessageAndOutlivesTheThread)
{
    TConvertFlagV job = MakeVideoJob(Path("missing.png"), Path("x.mp4"));
    TConvertThreadV* thread = nullptr;
    ASSERT_TRUE(Run({job}, MakeRunFlags(&Recorder, Dir.path()), &thread));
    // The worker is gone before the text is read, so the recorded message has to hold its own
    // copy.
    delete thread;
    const auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.contains("missing.png"));
}
} // namespace
