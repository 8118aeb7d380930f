// The worker's message protocol: order, packing, overwrite answers,
// cancellation and failures.
#include "EngineHarness.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {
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
            file.open(QIODevice::WriteOnly);
            file.write("old");
            jobs.push_back(MakeVideoJob(picture, out));
        }
        return jobs;
    }

    bool Run(const std::vector<TConvertFlagV>& jobs, const TConfigFlagV& config,
             TConvertThreadV** keep = nullptr)
    {
        std::vector<const TConvertFlagV*> pointers;
        for (const TConvertFlagV& job : jobs)
            pointers.push_back(&job);
        auto thread = std::make_unique<TConvertThreadV>(pointers, config);
        const bool ended = RunToEnd(*thread);
        if (keep)
            *keep = thread.release();
        return ended;
    }

    static bool Replaced(const TConvertFlagV& job) { return QFileInfo(job.FOutputFile).size() > 3; }
};

TEST_F(ConvertThreadTest, EmptyRunPostsOnlyTheFinish)
{
    ASSERT_TRUE(Run({}, MakeRunFlags(&Recorder, Dir.path())));
    EXPECT_EQ(Recorder.Summary(), "F0/-1");
    EXPECT_EQ(Recorder.Messages.size(), 1u);
}

struct OverwriteCase
{
    const char* Name;
    std::vector<TOverwriteFlag> Answers;  // empty: no question asked at all
    bool WithPrompt;
    const char* Summary;
    int Questions;
    std::vector<bool> Replaced;
};

TEST_F(ConvertThreadTest, OverwriteAnswers)
{
    const OverwriteCase cases[] = {
        {"no, overwrite, no", {owNo, owOverwrite, owNo}, true, "S1 F1/1", 3, {false, true, false}},
        {"overwrite all", {owOverwriteAll}, true, "S0 S1 S2 F3/0", 1, {true, true, true}},
        {"cancel at the second", {owOverwrite, owCancel}, true, "S0 F1/0", 2, {true, false, false}},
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
                EXPECT_EQ(file, jobs[static_cast<size_t>(questions)].FOutputFile);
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
    EXPECT_EQ(questions, 2);
}

TEST_F(ConvertThreadTest, FailingSecondJobStopsTheRun)
{
    const QString picture = WriteStillPicture(Path("good.png"), 32, 24);
    QFile broken(Path("broken.png"));
    broken.open(QIODevice::WriteOnly);
    broken.write("\x89PNG\r\n\x1A\nnot really a picture");
    broken.close();
    const std::vector<TConvertFlagV> jobs = {MakeVideoJob(picture, Path("a.mp4")),
                                             MakeVideoJob(broken.fileName(), Path("b.mp4")),
                                             MakeVideoJob(picture, Path("c.mp4"))};
    ASSERT_TRUE(Run(jobs, MakeRunFlags(&Recorder, Dir.path())));
    EXPECT_EQ(Recorder.Summary(), "S0 E1");
    const auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.contains(broken.fileName())) << errors[0].Text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("c.mp4")));
}

TEST_F(ConvertThreadTest, CancelDuringVideoReportsUserCancel)
{
    const QString picture = WriteStillPicture(Path("still.png"), 320, 240);
    TConvertFlagV job = MakeVideoJob(picture, Path("long.mp4"));
    job.FLoopDuration = 60 * Unit_Nano;
    TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path());
    TConvertThreadV* thread = nullptr;
    config.FOnCustomDraw = [&thread](QPainter*, int, int, int frame, int) {
        if (frame == 10 && thread)
            thread->Cancel();
    };
    std::vector<const TConvertFlagV*> pointers{&job};
    auto owned = std::make_unique<TConvertThreadV>(pointers, config);
    thread = owned.get();
    ASSERT_TRUE(RunToEnd(*owned));
    const auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Text, "User Cancel");
    // Seen by the frame reader the run still finishes, counting nothing.
    const auto finish = Recorder.Of(WM_CONVERT_FINISH);
    if (!finish.empty()) {
        EXPECT_EQ(finish[0].WParam, 0);
        EXPECT_EQ(finish[0].LParam, -1);
    }
}

TEST_F(ConvertThreadTest, ProgressPacksJobCountAndIndex)
{
    const QString picture = WriteStillPicture(Path("still.png"), 16, 16);
    std::vector<TConvertFlagV> jobs;
    for (int i = 0; i < 7; ++i) {
        TConvertFlagV job = MakeVideoJob(picture, Path(QString("frames%1/").arg(i)));
        job.FFilePrefix = "still_";
        jobs.push_back(job);
    }
    ASSERT_TRUE(Run(jobs, MakeRunFlags(&Recorder, Dir.path(), cmImageSerial)));
    bool sawThird = false;
    for (const TRecordedMessage& m : Recorder.Of(WM_CONVERT_PROGRESS))
        if ((m.WParam & 0xFFFF) == 2) {
            sawThird = true;
            EXPECT_EQ(m.WParam >> 16, 7);
            EXPECT_EQ(m.LParam, 100);
        }
    EXPECT_TRUE(sawThird);
    EXPECT_EQ(Recorder.Of(WM_CONVERT_SUCCESS).size(), 7u);
    EXPECT_TRUE(QFileInfo::exists(Path("frames2/still_1.png")));
}

TEST_F(ConvertThreadTest, ErrorLevelLogLineFailsTheJob)
{
    const QString picture = WriteStillPicture(Path("still.png"), 32, 24);
    TConvertFlagV job = MakeVideoJob(picture, Path("logged.mp4"));
    job.FLoopDuration = Unit_Nano;
    TConfigFlagV config = MakeRunFlags(&Recorder, Dir.path());
    config.FOnCustomDraw = [](QPainter*, int, int, int frame, int) {
        if (frame == 3)
            av_log(nullptr, AV_LOG_ERROR, "synthetic encoder failure\n");
    };
    ASSERT_TRUE(Run({job}, config));
    const auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.contains("synthetic encoder failure")) << errors[0].Text.toStdString();
    EXPECT_TRUE(Recorder.Of(WM_CONVERT_SUCCESS).empty());
}

TEST_F(ConvertThreadTest, ErrorTextOutlivesTheThreadObject)
{
    TConvertFlagV job = MakeVideoJob(Path("missing.png"), Path("x.mp4"));
    TConvertThreadV* thread = nullptr;
    ASSERT_TRUE(Run({job}, MakeRunFlags(&Recorder, Dir.path()), &thread));
    delete thread;
    const auto errors = Recorder.Of(WM_CONVERT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.contains("missing.png"));
}
} // namespace
