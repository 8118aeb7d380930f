// Real runs of a project: tasks of every kind through the engine, with the
// messages recorded and the outputs read back; stopping a run by starting the
// next one or by closing the project.
#include "ProjectFixture.h"

#include "BasUtils.h"
#include "EngineHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace {

// Keeps the main thread's events flowing (the worker waits for it in its
// synchronised calls) until done() holds; false when it never does.
bool SpinUntil(const std::function<bool()>& done, int limitMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    return true;
}

bool RunToEnd(TCvProj& proj)
{
    return SpinUntil([&proj] { return !proj.Running(); });
}

void SetFormat(TCvTask& task, TVideoFormat format)
{
    ApplyVideoFormat(task, format, task.FVideoQuality, true);
    RecalcSizeAndBitrate(task);
}

// Output frames of one pass over a GIF whose frames all last delay
// hundredths: its whole length, to the nearest output frame.
int FramesPerPass(int frameCount, int delay, int fps)
{
    return static_cast<int>(RoundHalfEven(frameCount * delay * 10.0 * fps / 1000.0));
}

} // namespace

TEST_F(TProjectTest, RunConvertsCheckedTasksAndReportsEach)
{
    FProj->FUseInputDir = false;
    FProj->FOutputDir = Path("out/");
    TCvTask* a = FProj->AddTask(WriteTestGif(Path("a.gif"), QSize(40, 30), 4, 10));
    TCvTask* skipped = FProj->AddTask(WriteTestGif(Path("skipped.gif"), QSize(16, 16), 2));
    TCvTask* b = FProj->AddTask(WriteTestGif(Path("b.gif"), QSize(32, 24), 3, 10));
    TCvTask* still = FProj->AddTask(WriteStillPicture(Path("still.png"), 48, 32));
    skipped->FChecked = false;

    SetFormat(*a, 9);
    a->FSizeMode = SM_HALF;
    RecalcSizeAndBitrate(*a);
    b->FLoopMode = LM_TIMES;
    b->FLoopTimes = 1;
    SetFormat(*still, 7);
    still->FLoopMode = LM_DURATION;
    still->FLoopDuration = Unit_Nano;

    TMessageRecorder recorder;
    FProj->SetMessageTarget(&recorder);
    FProj->StartConversion(false);
    ASSERT_TRUE(RunToEnd(*FProj));

    EXPECT_EQ(recorder.Summary(), "S0 S1 S2 F3/0");
    const auto progress = recorder.Of(WM_CONVERT_PROGRESS);
    ASSERT_FALSE(progress.empty());
    for (const TRecordedMessage& m : progress)
        EXPECT_EQ(m.WParam >> 16, 3);

    const TMediaInfo aInfo = ProbeMedia(Path("out/a.mp4"));
    ASSERT_TRUE(aInfo.Ok) << aInfo.Error.toStdString();
    EXPECT_EQ(QSize(aInfo.Width, aInfo.Height), QSize(20, 16));  // half size, padded to 4
    EXPECT_EQ(aInfo.VideoFrames, FramesPerPass(4, 10, a->FFPS));

    const TMediaInfo bInfo = ProbeMedia(FProj->OutputFile(*b));
    ASSERT_TRUE(bInfo.Ok) << bInfo.Error.toStdString();
    EXPECT_TRUE(FProj->OutputFile(*b).endsWith("/out/b.avi"));
    EXPECT_EQ(QSize(bInfo.Width, bInfo.Height), QSize(32, 24));
    EXPECT_EQ(bInfo.VideoFrames, FramesPerPass(2 * 3, 10, b->FFPS));  // played twice, as long as two passes

    const TMediaInfo stillInfo = ProbeMedia(Path("out/still.mkv"));
    ASSERT_TRUE(stillInfo.Ok) << stillInfo.Error.toStdString();
    EXPECT_EQ(QSize(stillInfo.Width, stillInfo.Height), QSize(48, 32));
    EXPECT_NEAR(stillInfo.VideoSeconds, 1.0, 0.1);

    EXPECT_EQ(QDir(Path("out")).entryList({"skipped*"}, QDir::Files).size(), 0);
}

TEST_F(TProjectTest, ImageRunWritesPrefixedFramesOfCheckedTasks)
{
    FProj->FUseInputDir = false;
    FProj->FOutputDir = Path("frames/");
    FProj->AddTask(WriteTestGif(Path("cat.gif"), QSize(24, 16), 3))->FOutputName = "ignored";
    FProj->AddTask(WriteTestGif(Path("skipped.gif"), QSize(8, 8), 2))->FChecked = false;
    FProj->AddTask(WriteStillPicture(Path("still.png"), 20, 10));

    TMessageRecorder recorder;
    FProj->StartConversion(&recorder, true, {}, {});
    ASSERT_TRUE(RunToEnd(*FProj));

    EXPECT_EQ(recorder.Summary(), "S0 S1 F2/0");
    const QDir frames(Path("frames"));
    const QStringList catFiles = frames.entryList({"cat_*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(catFiles.size(), 3);
    EXPECT_EQ(QImage(frames.filePath(catFiles.first())).size(), QSize(24, 16));
    EXPECT_EQ(frames.entryList({"still_*.png"}, QDir::Files).size(), 1);
    EXPECT_EQ(frames.entryList({"skipped*", "ignored*"}, QDir::Files).size(), 0);
}

TEST_F(TProjectTest, NextRunOrClosingStopsTheRunningOne)
{
    FProj->FUseInputDir = false;
    FProj->FOutputDir = Path("out/");
    TCvTask* task = FProj->AddTask(WriteTestGif(Path("long.gif"), QSize(40, 30), 2));
    // An hour of video: the run is still busy when it is stopped.
    task->FLoopMode = LM_DURATION;
    task->FLoopDuration = 3600 * Unit_Nano;

    TMessageRecorder recorder;
    FProj->SetMessageTarget(&recorder);
    auto firstProgress = [&recorder] { return !recorder.Of(WM_CONVERT_PROGRESS).empty(); };
    FProj->StartConversion(false);
    ASSERT_TRUE(SpinUntil(firstProgress));

    // The second run starts only after the first has ended: everything the
    // first posted is queued before anything of the second.
    task->FLoopMode = LM_NONE;
    FProj->StartConversion(false);
    ASSERT_TRUE(RunToEnd(*FProj));
    EXPECT_EQ(recorder.Summary(), "X0 F0/-1 S0 F1/0");
    EXPECT_EQ(recorder.Messages.front().Run + 1, recorder.Messages.back().Run);
    EXPECT_EQ(recorder.Messages.back().Run, FProj->RunId());
    const TMediaInfo info = ProbeMedia(Path("out/long.avi"));
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.VideoFrames, FramesPerPass(2, 10, task->FFPS));

    // Closing the project stops a running worker and waits for it.
    recorder.Messages.clear();
    task->FLoopMode = LM_DURATION;
    FProj->StartConversion(false);
    ASSERT_TRUE(SpinUntil(firstProgress));
    FProj.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.Summary(), "X0 F0/-1");
}

TEST_F(TProjectTest, CancelEndsTheRunThroughItsMessages)
{
    TCvTask* task = FProj->AddTask(WriteTestGif(Path("long.gif"), QSize(40, 30), 2));
    task->FLoopMode = LM_TIMES;
    task->FLoopTimes = 100000;
    FProj->Cancel();  // nothing running: nothing happens

    TMessageRecorder recorder;
    FProj->StartConversion(&recorder, false, {}, {});
    ASSERT_TRUE(SpinUntil([&recorder] { return !recorder.Of(WM_CONVERT_PROGRESS).empty(); }));
    FProj->Cancel();
    ASSERT_TRUE(RunToEnd(*FProj));
    EXPECT_EQ(recorder.Summary(), "X0 F0/-1");
}

TEST_F(TProjectTest, OversizedCustomSizeEndsInTheEnginesError)
{
    // Passes the project's checks; the encoder refuses it with its reason.
    TCvTask* task = FProj->AddTask(WriteTestGif(Path("huge.gif"), QSize(40, 30), 2));
    task->FSizeMode = SM_CUSTOM;
    task->FWidth = 100000;
    task->FHeight = 100000;
    TMessageRecorder recorder;
    FProj->StartConversion(&recorder, false, {}, {});
    ASSERT_TRUE(RunToEnd(*FProj));
    EXPECT_EQ(recorder.Summary(), "E0 F0/-1");
    EXPECT_TRUE(recorder.Of(WM_CONVERT_ERROR).at(0).Text.contains("100000")) << recorder.Summary().toStdString();
}

TEST_F(TProjectTest, AGifRunGoesOnWhileTheMainThreadIsBusy)
{
    // More frames than one decoding batch holds, so the worker decodes
    // several times; the window's thread stays blocked the whole run, as it
    // is while a window paints or a dialog is being built.
    FProj->FUseInputDir = false;
    FProj->FOutputDir = Path("out/");
    TCvTask* task = FProj->AddTask(WriteTestGif(Path("many.gif"), QSize(24, 16), 150, 4));
    TMessageRecorder recorder;
    FProj->SetMessageTarget(&recorder);
    FProj->StartConversion(false);

    QElapsedTimer blocked;
    blocked.start();
    while (FProj->Running() && blocked.elapsed() < 30000)
        QThread::msleep(10);
    ASSERT_FALSE(FProj->Running()) << "the run waited for the main thread";
    ASSERT_TRUE(RunToEnd(*FProj));
    EXPECT_EQ(recorder.Summary(), "S0 F1/0");
    const TMediaInfo info = ProbeMedia(FProj->OutputFile(*task));
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.VideoFrames, FramesPerPass(150, 4, task->FFPS));
}
