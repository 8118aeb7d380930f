// The project's queries, copying settings between tasks, re-applying the
// defaults, and the job and run records it hands to the engine.
#include "ProjectFixture.h"

#include "EngineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <functional>

namespace {

// A task for a file that need not exist, as AddTask would leave it.
TCvTask* AddFakeTask(TCvProj& proj, const QString& inputFile, int width = 100, int height = 60,
                     bool checked = true)
{
    // The fields are filled by hand because no file is read. RecalcSizeAndBitrate runs after size,
    // frame rate and format are set, since the estimated bit rate depends on them.
    auto task = std::make_unique<TCvTask>();
    task->FInputFile = inputFile;
    task->FOutputName = QFileInfo(inputFile).completeBaseName();
    task->FOrigWidth = width;
    task->FOrigHeight = height;
    task->FFPS = 25;
    ApplyVideoFormat(*task, 9, vqHigh, true);
    RecalcSizeAndBitrate(*task);
    task->FChecked = checked;
    // The plain pointer is taken before the move empties the unique_ptr. The project's list owns
    // the task from then on, so the result must not be deleted or used after the project is gone.
    TCvTask* added = task.get();
    proj.FTasks.Add(std::move(task));
    return added;
}

// Reduces the jobs to their input files in job order, so one comparison covers both the selection
// and the order.
std::vector<QString> Inputs(const std::vector<TConvertFlagV>& jobs)
{
    std::vector<QString> inputs;
    for (const TConvertFlagV& job : jobs)
        inputs.push_back(job.FInputFile);
    return inputs;
}

} // namespace

TEST_F(TProjectTest, StartsWithTheConfiguredOutputFolder)
{
    EXPECT_TRUE(FProj->FUseInputDir);
    EXPECT_TRUE(FProj->FOutputDir.isEmpty());
    // The configuration has to change before the second project is constructed, as the constructor
    // is what takes these values over.
    CvConfig()->SetDefUseInputDir(false);
    CvConfig()->SetDefOutputDir("/videos/out/");
    const TCvProj proj;
    EXPECT_FALSE(proj.FUseInputDir);
    EXPECT_EQ(proj.FOutputDir, "/videos/out/");
    EXPECT_FALSE(proj.FThread);
}

TEST_F(TProjectTest, FindCheckedAndMaxSizes)
{
    EXPECT_EQ(FProj->MaxTaskSize(), QSize(0, 0));
    // The widest task is the unchecked one, so the two maximum queries must differ. Width and
    // height are maximised separately: 300 comes from a and 80 from b, although no task measures
    // 300x80. Without a, the width 120 comes from c.
    TCvTask* a = AddFakeTask(*FProj, "/gifs/a.gif", 300, 20, false);
    TCvTask* b = AddFakeTask(*FProj, "/gifs/b.gif", 50, 80);
    TCvTask* c = AddFakeTask(*FProj, "/gifs/c.gif", 120, 40);

    EXPECT_EQ(FProj->FindTask("/gifs/b.gif"), b);
    // The doubled slash still finds the task, so paths are not compared as raw text.
    EXPECT_EQ(FProj->FindTask("/gifs//c.gif"), c);
    EXPECT_EQ(FProj->FindTask("/gifs/B.gif"), nullptr);  // Linux file names are case-sensitive
    EXPECT_EQ(FProj->FindTask("/gifs/d.gif"), nullptr);

    // The index counts checked tasks only: 0 is b, because a stands first but is unchecked. An
    // index past the end or below zero gives null.
    EXPECT_EQ(FProj->CheckedTask(0), b);
    EXPECT_EQ(FProj->CheckedTask(1), c);
    EXPECT_EQ(FProj->CheckedTask(2), nullptr);
    EXPECT_EQ(FProj->CheckedTask(-1), nullptr);

    EXPECT_EQ(FProj->MaxTaskSize(), QSize(300, 80));
    EXPECT_EQ(FProj->MaxCheckedTaskSize(), QSize(120, 80));
    (void)a;
}

TEST_F(TProjectTest, OutputNamesWithAndWithoutTheInputFolder)
{
    TCvTask* task = AddFakeTask(*FProj, "/data/gifs/cat.gif");
    // The extension in the format table includes its dot, so it is appended to the name directly.
    const QString ext = QString::fromLatin1(ALL_VFS[9].Ext);

    FProj->FUseInputDir = true;
    EXPECT_EQ(FProj->OutputFolder(*task), "/data/gifs/");
    EXPECT_EQ(FProj->OutputFile(*task), "/data/gifs/cat" + ext);

    FProj->FUseInputDir = false;
    FProj->FOutputDir = "/out/";
    EXPECT_EQ(FProj->OutputFolder(*task), "/out/");
    EXPECT_EQ(FProj->OutputFile(*task), "/out/cat" + ext);

    // Name and extension are worked out on each call, so changes to the task show at once: the
    // base name comes from FOutputName and ".avi" from format 4.
    task->FOutputName = "kitten";
    task->FVideoFormat = 4;
    EXPECT_EQ(FProj->OutputFile(*task), "/out/kitten.avi");
}

TEST_F(TProjectTest, ApplyToAllCopiesSettingsPerTarget)
{
    // The three sizes differ, so a size copied from the source can be told from one recalculated
    // for the target: half of 800x600 is 400x300, half of 400x200 is 200x100.
    TCvTask* source = AddFakeTask(*FProj, "/g/src.gif", 800, 600);
    TCvTask* small = AddFakeTask(*FProj, "/g/small.gif", 400, 200, false);
    TCvTask* custom = AddFakeTask(*FProj, "/g/custom.gif", 2000, 1000);
    small->FBkColor = 0x111111;
    custom->FBkColor = 0x222222;
    custom->FSizeMode = SM_CUSTOM;
    custom->FWidth = 64;
    custom->FHeight = 48;

    source->FSizeMode = SM_HALF;
    UpdateSize(*source, true);
    source->FAutoBkColor = true;
    source->FBkColor = 0x999999;
    source->FImageFormat = gpitJpeg;
    source->FImageQuality = 70;
    source->FMusicFile = "/music/song.mp3";
    source->FMusicLoop = false;
    source->FSpeed = 0.5;
    // The frame rate is set after the format and the bit rate recalculated after both, so the
    // source's estimate is for 15 frames per second.
    ApplyVideoFormat(*source, 7, vqHigh, true);
    source->FFPS = 15;
    RecalcSizeAndBitrate(*source);
    source->FLoopMode = LM_TIMES;
    source->FLoopTimes = 3;
    // The duration is filled although the mode is LM_TIMES; the checks below expect it to be
    // copied all the same.
    source->FLoopDuration = 5 * Unit_Nano;

    FProj->ApplyToAll(source, true);

    // Automatic background: each target keeps its own colour.
    EXPECT_EQ(small->FBkColor, 0x111111u);
    EXPECT_EQ(custom->FBkColor, 0x222222u);
    EXPECT_EQ(QSize(small->FWidth, small->FHeight), QSize(200, 100));  // half of its own size
    // The target's former custom mode and its 64x48 are replaced, and the new size is half of its
    // original 2000x1000.
    EXPECT_EQ(custom->FSizeMode, SM_HALF);
    EXPECT_EQ(QSize(custom->FWidth, custom->FHeight), QSize(1000, 500));
    // Checked and unchecked targets are treated alike. The expected bit rate uses sides rounded up
    // to a multiple of 4, (30 + 3) / 4 * 4 = 32 for example; the sides here, such as 200 and 100,
    // are multiples already.
    for (const TCvTask* target : {small, custom}) {
        EXPECT_EQ(target->FVideoFormat, 7);
        EXPECT_EQ(target->FVideoEncoder, source->FVideoEncoder);
        EXPECT_EQ(target->FVideoQuality, vqHigh);
        EXPECT_EQ(target->FFPS, 15);
        EXPECT_EQ(target->FImageFormat, gpitJpeg);
        EXPECT_EQ(target->FImageQuality, 70);
        EXPECT_EQ(target->FMusicFile, "/music/song.mp3");
        EXPECT_FALSE(target->FMusicLoop);
        EXPECT_EQ(target->FSpeed, 0.5);
        EXPECT_EQ(target->FLoopMode, LM_TIMES);
        EXPECT_EQ(target->FLoopTimes, 3);
        EXPECT_EQ(target->FLoopDuration, 5 * Unit_Nano);
        // The estimate belongs to each target's own size.
        EXPECT_EQ(target->FVideoBitrate,
                  TVideoOutputInfo(7).VBitrate((target->FWidth + 3) / 4 * 4, (target->FHeight + 3) / 4 * 4, 15, vqHigh));
    }
    // Equal bit rates would mean that the source's estimate for 400x300 had been copied to the
    // 200x100 target.
    EXPECT_NE(small->FVideoBitrate, source->FVideoBitrate);
    // Identity, row state and the check box are never copied.
    EXPECT_EQ(small->FOutputName, "small");
    EXPECT_FALSE(small->FChecked);

    // A custom background and a custom bit rate travel; a custom size mode
    // keeps each target's own custom size.
    small->FSizeMode = SM_CUSTOM;
    // Set by hand after the mode, to a size unlike the source's, so that an overwrite by the
    // second call would show.
    small->FWidth = 30;
    small->FHeight = 18;
    source->FAutoBkColor = false;
    source->FSizeMode = SM_CUSTOM;
    // With vqCustom the bit rate is the user's own number, so it is copied as it stands and not
    // estimated anew for each target's size.
    source->FVideoQuality = vqCustom;
    source->FVideoBitrate = 321000;
    FProj->ApplyToAll(source, true);
    EXPECT_EQ(small->FBkColor, 0x999999u);
    EXPECT_FALSE(small->FAutoBkColor);
    EXPECT_EQ(QSize(small->FWidth, small->FHeight), QSize(30, 18));
    EXPECT_EQ(small->FVideoBitrate, 321000);
    EXPECT_EQ(custom->FVideoBitrate, 321000);

    // Without size the targets' modes stay.
    source->FSizeMode = SM_DOUBLE;
    // The second argument decides whether the size mode goes along. The previous call left custom
    // at SM_CUSTOM, and the source's SM_DOUBLE must not replace it.
    FProj->ApplyToAll(source, false);
    EXPECT_EQ(custom->FSizeMode, SM_CUSTOM);
}

TEST_F(TProjectTest, ApplyConfigDefaultsResetsEncoderSettings)
{
    // The task gets values that differ from the defaults, so the checks can tell which ones are
    // reset (7 frames per second becomes 30) and which survive.
    TCvTask* task = AddFakeTask(*FProj, "/g/cat.gif", 100, 60);
    task->FSizeMode = SM_HALF;
    task->FMusicFile = "/m.mp3";
    task->FChecked = false;
    task->FFPS = 7;
    TCvConfig& config = *CvConfig();
    config.SetDefOutputDir("/videos/");
    config.SetDefUseInputDir(false);
    config.SetDefVideoFormat(17);
    // The custom quality is what makes the configured 2000000 apply as it is; other qualities lead
    // to an estimate.
    config.SetDefVideoQuality(vqCustom);
    config.SetDefVideoBitrate(2000000);
    config.SetDefImageFormat(gpitBmp);
    config.SetDefOutputSuffix("_v");

    // With false the output names stay, so "cat" does not pick up the configured suffix yet.
    FProj->ApplyConfigDefaults(false);
    EXPECT_EQ(FProj->FOutputDir, "/videos/");
    EXPECT_FALSE(FProj->FUseInputDir);
    EXPECT_EQ(task->FVideoFormat, 17);
    EXPECT_EQ(task->FVideoEncoder, TVideoOutputInfo(17).DefVideoEncoder());
    EXPECT_EQ(task->FFPS, 30);
    EXPECT_EQ(task->FVideoBitrate, 2000000);
    EXPECT_EQ(task->FImageFormat, gpitBmp);
    EXPECT_EQ(task->FOutputName, "cat");
    // Size mode, music and the check box are kept.
    EXPECT_EQ(QSize(task->FWidth, task->FHeight), QSize(50, 30));
    EXPECT_EQ(task->FMusicFile, "/m.mp3");
    EXPECT_FALSE(task->FChecked);

    // With true the suffix reaches the name, once: "cat" becomes "cat_v".
    FProj->ApplyConfigDefaults(true);
    EXPECT_EQ(task->FOutputName, "cat_v");
}

TEST_F(TProjectTest, JobsComeFromCheckedTasksOnlyWithoutGaps)
{
    // The first and third tasks are unchecked, so job 0 belongs to the second row. A job's index
    // is therefore not a row index but matches the one CheckedTask takes.
    TCvTask* first = AddFakeTask(*FProj, "/g/first.gif", 100, 60, false);
    AddFakeTask(*FProj, "/g/b.gif");
    AddFakeTask(*FProj, "/g/c.gif", 100, 60, false);
    AddFakeTask(*FProj, "/g/d.gif");

    EXPECT_EQ(Inputs(FProj->BuildJobs(false)), (std::vector<QString>{"/g/b.gif", "/g/d.gif"}));
    EXPECT_EQ(FProj->CheckedTask(0)->FInputFile, "/g/b.gif");
    // A newly checked task takes its place by row and is not added at the end.
    first->FChecked = true;
    EXPECT_EQ(Inputs(FProj->BuildJobs(false)), (std::vector<QString>{"/g/first.gif", "/g/b.gif", "/g/d.gif"}));
}

TEST_F(TProjectTest, JobRecordCarriesTheTaskSettings)
{
    TCvTask* task = AddFakeTask(*FProj, "/data/gifs/cat.gif", 100, 60);
    task->FAutoBkColor = false;
    task->FBkColor = 0x123456;
    task->FImageFormat = gpitJpeg;
    task->FImageQuality = 80;
    task->FMusicFile = "/m/song.wav";
    task->FMusicLoop = false;
    task->FSpeed = 2.0;
    // Written after the helper's estimate, so finding 654000 in the job shows that the stored
    // value is handed over and not calculated again.
    task->FVideoBitrate = 654000;

    TConvertFlagV job = FProj->BuildJobs(false).at(0);
    EXPECT_EQ(job.FInputFile, "/data/gifs/cat.gif");
    EXPECT_EQ(job.FOutputFile, "/data/gifs/cat.mp4");
    // The prefix is used for picture files only; a video job carries its complete path in
    // FOutputFile.
    EXPECT_TRUE(job.FFilePrefix.isEmpty());
    EXPECT_FALSE(job.FAutoBkColor);
    EXPECT_EQ(job.FBkColor, 0x123456u);
    EXPECT_EQ(job.FImageFormat, gpitJpeg);
    EXPECT_EQ(job.FImageQuality, 80);
    EXPECT_TRUE(job.FKeepOrigSize);
    EXPECT_EQ(job.FMusicFile, "/m/song.wav");
    EXPECT_FALSE(job.FMusicLoop);
    EXPECT_EQ(job.FSpeed, 2.0);
    // The task does not loop unless told to, and both loop fields are then zero.
    EXPECT_EQ(job.FLoopDuration, 0);
    EXPECT_EQ(job.FLoopTimes, 0);
    const TVideoOutputConfig& video = job.FVideoConfig;
    EXPECT_EQ(video.VideoFormat, 9);
    EXPECT_EQ(QSize(video.Width, video.Height), QSize(100, 60));
    EXPECT_EQ(video.FrameRate, task->FFPS);
    EXPECT_EQ(video.VideoBitrate, 654000);
    EXPECT_EQ(video.VideoEncoder, task->FVideoEncoder);
    EXPECT_EQ(video.AudioEncoder, task->FAudioEncoder);
    EXPECT_EQ(video.AudioBitrate, task->FAudioBitrate);
    EXPECT_EQ(video.SampleRate, task->FAudioSampleRate);
    EXPECT_EQ(video.Channels, task->FAudioChannels);

    // The frame timing is the configuration's, read when the jobs are built.
    EXPECT_EQ(job.FFrameTiming, ftKeepGifLength);
    // Only the configuration changes between the two builds, not the task. A job is a record of
    // its own, so one built earlier does not follow the change.
    CvConfig()->SetDefFrameTiming(ftRoundEachFrame);
    EXPECT_EQ(FProj->BuildJobs(false).at(0).FFrameTiming, ftRoundEachFrame);

    // Only "Original size" keeps the source size.
    for (const std::uint8_t mode : {SM_QUARTER, SM_DOUBLE, SM_CUSTOM}) {
        task->FSizeMode = mode;
        // Changing the mode alone leaves width and height as they were; UpdateSize has to follow
        // before the job is built.
        UpdateSize(*task, true);
        job = FProj->BuildJobs(false).at(0);
        EXPECT_FALSE(job.FKeepOrigSize) << int(mode);
        EXPECT_EQ(QSize(job.FVideoConfig.Width, job.FVideoConfig.Height), QSize(task->FWidth, task->FHeight));
    }
}

TEST_F(TProjectTest, LoopModeDecidesWhichLoopSettingTravels)
{
    // Both loop settings are filled at once, so a job that ignored the mode would carry the wrong
    // one. With LM_TIMES the job gets 4 passes and duration 0, although the task still holds 3
    // seconds.
    TCvTask* task = AddFakeTask(*FProj, "/g/cat.gif");
    task->FLoopDuration = 3 * Unit_Nano;
    task->FLoopTimes = 4;
    const struct
    {
        std::uint8_t Mode;
        std::int64_t Duration;
        int Times;
    } cases[] = {{LM_NONE, 0, 0}, {LM_DURATION, 3 * Unit_Nano, 0}, {LM_TIMES, 0, 4}};
    for (const auto& c : cases) {
        task->FLoopMode = c.Mode;
        const TConvertFlagV job = FProj->BuildJobs(false).at(0);
        EXPECT_EQ(job.FLoopDuration, c.Duration) << int(c.Mode);
        EXPECT_EQ(job.FLoopTimes, c.Times) << int(c.Mode);
    }
}

TEST_F(TProjectTest, ImageModeWritesIntoTheFolderWithPrefix)
{
    TCvTask* task = AddFakeTask(*FProj, "/data/gifs/cat.gif");
    // The output name counts for videos only. The frame prefix is the input's base name with an
    // underscore, so it stays "cat_" here, and FOutputFile holds just the folder.
    task->FOutputName = "renamed";
    TConvertFlagV job = FProj->BuildJobs(true).at(0);
    EXPECT_EQ(job.FOutputFile, "/data/gifs/");
    EXPECT_EQ(job.FFilePrefix, "cat_");

    FProj->FUseInputDir = false;
    FProj->FOutputDir = "/frames/";
    job = FProj->BuildJobs(true).at(0);
    EXPECT_EQ(job.FOutputFile, "/frames/");
    EXPECT_EQ(job.FFilePrefix, "cat_");
}

TEST_F(TProjectTest, RunRecordNamesFoldersMessagesAndCallbacks)
{
    QObject target;
    bool asked = false;
    bool drew = false;
    // Building the record must only store the callbacks. They capture the two flags by reference,
    // and the flags turn true when the test calls the callbacks itself below.
    const TConfigFlagV video = FProj->BuildConfigFlag(
        &target, false, [&](const QString&) { asked = true; return owNo; },
        [&](QPainter*, int, int, int, int) { drew = true; });
    EXPECT_EQ(video.FHandle.data(), &target);
    // The message numbers are written out, so renumbering the constants fails here and does not
    // pass unnoticed.
    EXPECT_EQ(video.FProgressMsg, 6126u);
    EXPECT_EQ(video.FSuccessMsg, 6124u);
    EXPECT_EQ(video.FErrorMsg, 6125u);
    EXPECT_EQ(video.FFinishMsg, 6127u);
    EXPECT_EQ(video.FTempDir, FApp->TempDir());
    EXPECT_TRUE(video.FTempDir.endsWith('/'));
    EXPECT_EQ(video.FLibDir, ExeDir() + "resource/FFDLL/");
    EXPECT_EQ(video.FConvertMode, cmVideo);
    EXPECT_EQ(video.FLog, ProgramLog());
    // Asserted, not just expected, because the lines below call both and must not call an empty
    // function.
    ASSERT_TRUE(video.FOnOverwritePrompt);
    ASSERT_TRUE(video.FOnCustomDraw);
    video.FOnOverwritePrompt("x");
    video.FOnCustomDraw(nullptr, 1, 1, 0, 1);
    EXPECT_TRUE(asked && drew);

    // A null target and empty callbacks are accepted and stay empty in the record, so whoever uses
    // it has to test them before a call.
    const TConfigFlagV image = FProj->BuildConfigFlag(nullptr, true, {}, {});
    EXPECT_EQ(image.FConvertMode, cmImageSerial);
    EXPECT_FALSE(image.FHandle);
    EXPECT_FALSE(image.FOnOverwritePrompt);
    EXPECT_FALSE(image.FOnCustomDraw);
}

TEST_F(TProjectTest, OddTaskValuesAreRefusedBeforeAnythingStarts)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TCvTask&, TCvProj&)> Spoil;
        // True where the value matters for pictures as well, such as size and folder. Output name,
        // format and frame rate concern the video file only, so image mode accepts those rows.
        bool ImageModeToo;
        // Rows that leave this out get the odd task. The missing folder affects the whole project,
        // so there the error names the first task in the list, fine.gif.
        const char* Named = "/g/odd.gif";  // the task the error names
    };
    const TCase cases[] = {
        {"zero custom size", [](TCvTask& t, TCvProj&) { t.FSizeMode = SM_CUSTOM; t.FWidth = 0; }, true},
        {"negative custom size", [](TCvTask& t, TCvProj&) { t.FSizeMode = SM_CUSTOM; t.FHeight = -8; }, true},
        {"empty output name", [](TCvTask& t, TCvProj&) { t.FOutputName = "  "; }, false},
        {"name with a folder", [](TCvTask& t, TCvProj&) { t.FOutputName = "../cat"; }, false},
        {"no format", [](TCvTask& t, TCvProj&) { t.FVideoFormat = VF_NONE; }, false},
        {"zero frame rate", [](TCvTask& t, TCvProj&) { t.FFPS = 0; }, false},
        {"no output folder", [](TCvTask&, TCvProj& p) { p.FUseInputDir = false; p.FOutputDir.clear(); }, true,
         "/g/fine.gif"},
    };
    for (const TCase& c : cases) {
        // Each case gets a fresh project, since a spoiler may change the project and not only the
        // task.
        TCvProj proj;
        AddFakeTask(proj, "/g/fine.gif");
        TCvTask* task = AddFakeTask(proj, "/g/odd.gif");
        c.Spoil(*task, proj);
        for (const bool imageMode : {false, true}) {
            // For "empty output name" this is true in video mode and false in image mode; for
            // "zero custom size" it is true in both.
            const bool refused = !imageMode || c.ImageModeToo;
            try {
                // Both outcomes are checked: returning normally fails the test if a refusal was
                // due, and the handler fails it if none was. The message has to end with the input
                // path on a line of its own.
                proj.BuildJobs(imageMode);
                EXPECT_FALSE(refused) << c.Name << (imageMode ? " (image mode)" : "");
            } catch (const EVexoError& e) {
                EXPECT_TRUE(refused) << c.Name << " (image mode)";
                EXPECT_TRUE(e.Message().endsWith(QString(":\n") + c.Named)) << e.Message().toStdString();
            }
        }
        // Refused before a worker exists.
        EXPECT_THROW(proj.StartConversion(nullptr, false, {}, {}), EVexoError) << c.Name;
        EXPECT_FALSE(proj.FThread) << c.Name;
    }
    // An unchecked odd task does not matter.
    TCvTask* task = AddFakeTask(*FProj, "/g/odd.gif", 10, 10, false);
    // The cleared name would be refused on a checked task. With no checked task left, BuildJobs
    // still returns normally.
    task->FOutputName.clear();
    EXPECT_NO_THROW(FProj->BuildJobs(false));
}

TEST_F(TProjectTest, OutputThatIsTheInputIsRefusedBeforeAnythingStarts)
{
    // GIFs named like videos, whose output resolves to themselves: by the
    // same name, or through a linked output folder.
    QDir().mkpath(Path("same"));
    ASSERT_TRUE(QFile::link(Path("same"), Path("link")));
    // In the last row the input is same/l.mp4 and the output link/l.mp4: two different texts for
    // one file, which only shows once the link is resolved.
    struct { const char* Name; const char* Input; const char* OutputName; bool UseInputDir; } cases[] = {
        {"same name", "same/s.mp4", "s", true},
        {"default AVI format", "same/big.avi", "big", true},
        {"linked folder", "same/l.mp4", "l", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TCvProj proj;
        const QString input = WriteTestGif(Path(c.Input), QSize(8, 8));
        TCvTask* task = proj.AddTask(input);
        task->FOutputName = c.OutputName;
        // The format is chosen from the input's own extension, so that "s" becomes "s.mp4" again
        // and meets the input. suffix() returns "mp4" without the dot, hence the added one.
        ApplyVideoFormat(*task, VideoFormatFromExtension("." + QFileInfo(input).suffix()), vqHigh, true);
        proj.FUseInputDir = c.UseInputDir;
        // Set in every case, but it takes effect only in the row that does not use the input
        // folder.
        proj.FOutputDir = Path("link/");
        try {
            proj.StartConversion(nullptr, false, {}, {});
            ADD_FAILURE() << "not refused";
        } catch (const EVexoError& e) {
            EXPECT_TRUE(e.Message().contains(input)) << e.Message().toStdString();
        }
        EXPECT_FALSE(proj.FThread);
        EXPECT_NO_THROW(proj.BuildJobs(true)) << "picture files never take the input's name";
    }
}

TEST_F(TProjectTest, TwoTasksWritingOneFileAreRefusedBeforeTheRunNamingBothRows)
{
    // a/anim.gif and b/anim.gif into one folder: the same video, or the same
    // frame names; through a linked folder too.
    for (const char* folder : {"a", "b", "out"})
        QDir().mkpath(Path(folder));
    ASSERT_TRUE(QFile::link(Path("out"), Path("linked")));
    const QString first = WriteTestGif(Path("a/anim.gif"), QSize(8, 8));
    // This task stands between the two that collide, so the error must give their real positions,
    // 1 and 3. Rows are counted from 1.
    const QString other = WriteTestGif(Path("b/other.gif"), QSize(8, 8));
    const QString second = WriteTestGif(Path("b/anim.gif"), QSize(8, 8));
    for (const bool imageMode : {false, true}) {
        SCOPED_TRACE(imageMode ? "frames" : "video");
        TCvProj proj;
        proj.AddTask(first);
        proj.AddTask(other);
        TCvTask* last = proj.AddTask(second);
        proj.FUseInputDir = false;
        proj.FOutputDir = Path("out/");
        try {
            proj.StartConversion(nullptr, imageMode, {}, {});
            ADD_FAILURE() << "not refused";
        } catch (const EVexoError& e) {
            EXPECT_TRUE(e.Message().startsWith("Rows 1 and 3 would both write")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(first) && e.Message().contains(second)) << e.Message().toStdString();
        }
        EXPECT_FALSE(proj.FThread);

        // Unchecked tasks take no part in the comparison, so the remaining one has its output to
        // itself.
        last->FChecked = false;
        EXPECT_NO_THROW(proj.BuildJobs(imageMode)) << "one of them alone is fine";
        last->FChecked = true;
        // Both videos are now called "anim", but the folders a and b keep them apart: the full
        // path decides, not the name.
        last->FOutputName = "anim";
        proj.FUseInputDir = true;  // each beside its input
        EXPECT_NO_THROW(proj.BuildJobs(imageMode));
    }
    TCvProj linked;  // out/same.avi and linked/same.avi are one file
    linked.FUseInputDir = true;
    // The inputs have different names, x and y, so the clash comes from the output name alone and
    // is seen only when the linked folder is resolved.
    linked.AddTask(WriteTestGif(Path("out/x.gif"), QSize(8, 8)))->FOutputName = "same";
    linked.AddTask(WriteTestGif(Path("linked/y.gif"), QSize(8, 8)))->FOutputName = "same";
    EXPECT_THROW(linked.BuildJobs(false), EVexoError);
}

TEST(LogoPlacement, PositionsTable)
{
    // Right and bottom positions subtract margin and logo from the frame: 200 - 10 - 31 = 159 and
    // 100 - 5 - 21 = 74. The centre ignores the margins: (200 - 31) / 2 = 84.5 becomes 84. The
    // unlisted position 9 is placed like the centre.
    const QSize frame(200, 100);
    const QSize logo(31, 21);
    const struct
    {
        std::uint8_t Position;
        QPoint Expected;
    } cases[] = {
        {LP_TOP_LEFT, QPoint(10, 5)},
        {LP_TOP_RIGHT, QPoint(200 - 10 - 31, 5)},
        {LP_BOTTOM_LEFT, QPoint(10, 100 - 5 - 21)},
        {LP_BOTTOM_RIGHT, QPoint(159, 74)},
        {LP_CENTER, QPoint(84, 39)},  // 84.5 and 39.5 truncated
        {9, QPoint(84, 39)},
    };
    for (const auto& c : cases) {
        TLogoSet set;
        set.Position = c.Position;
        set.MarginX = 10;
        set.MarginY = 5;
        EXPECT_EQ(LogoPlacement(set, frame, logo), c.Expected) << int(c.Position);
    }
    // A logo larger than the frame: the centre truncates toward zero.
    TLogoSet set;
    // (10 - 15) / 2 = -2.5 becomes -2 and (10 - 13) / 2 = -1.5 becomes -1; rounding down would
    // give -3 and -2.
    set.Position = LP_CENTER;
    EXPECT_EQ(LogoPlacement(set, QSize(10, 10), QSize(15, 13)), QPoint(-2, -1));
    // The labels are indexed by the position constants, so both must keep the same order.
    EXPECT_STREQ(LOGO_POSITION_LABELS[LP_BOTTOM_RIGHT], "Bottom Right");
}
