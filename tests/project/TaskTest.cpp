// New tasks from files, the size / frame-rate / bit-rate rules, and the task
// list's reordering.
#include "ProjectFixture.h"

#include "EngineError.h"
#include "ImageFileType.h"
#include "TaskReadAhead.h"

#include <QFile>
#include <QImage>

#include <string>

namespace {

// Reads the expected rate from the format catalogue, so no second copy of the number has to be
// kept in step here.
int DefaultFps(TVideoFormat format)
{
    return TVideoOutputInfo(format).DefFPS().toInt();
}

// Gets the expected bit rate from the catalogue, using the format, frame rate and quality the task
// holds at the moment of the call. It must therefore be called after the last change to the task.
// The size is passed separately so that a test can ask for a padded one, such as 104 x 60 for a
// task that is 102 wide.
int Estimate(const TCvTask& task, int width, int height)
{
    return TVideoOutputInfo(task.FVideoFormat).VBitrate(width, height, task.FFPS, task.FVideoQuality);
}

// A task as if read from a source of the given size, without touching a file.
TCvTask SizedTask(int width, int height, TVideoFormat format = 9, TVQuality quality = vqHigh)
{
    TCvTask task;
    task.FOrigWidth = task.FWidth = width;
    task.FOrigHeight = task.FHeight = height;
    // The final true also takes over the format's default frame rate. The bit rate is not set
    // here, so a test that needs it calls RecalcSizeAndBitrate afterwards.
    ApplyVideoFormat(task, format, quality, true);
    return task;
}

// Returns the path so that a call can stand where a file name is wanted. QFile closes the file
// when it goes out of scope, so the bytes are on disk before the caller opens it.
QString WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so need a
    // void function.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Turns the outcome of AddTask into text that can be compared. On success the new task stays in
// the project, which the read-ahead test depends on. An exception of another type is not caught
// and fails the test.
std::string ErrorOf(TCvProj& proj, const QString& file)
{
    try {
        proj.AddTask(file);
    } catch (const EVexoError& e) {
        return e.Message().toStdString();
    }
    return "no error";
}

} // namespace

TEST_F(TProjectTest, NewTaskFromGifTakesFileAndDefaults)
{
    const QString gif = WriteTestGif(Path("cat.gif"), QSize(100, 60), 3);
    TCvTask* task = FProj->AddTask(gif);

    // Stops the test here if the count is wrong, since Items(0) below needs a task to be there.
    ASSERT_EQ(FProj->FTasks.Count(), 1);
    EXPECT_EQ(FProj->FTasks.Items(0), task);
    EXPECT_EQ(task->FInputFile, gif);
    // The output name is the input name without folder and extension: cat.gif gives "cat".
    EXPECT_EQ(task->FOutputName, "cat");
    EXPECT_EQ(task->FImageKind, IMAGE_TYPE_GIF);
    EXPECT_EQ(task->FFrameCount, 3);
    EXPECT_EQ(task->FSizeMode, SM_ORIGINAL);
    EXPECT_EQ(QSize(task->FWidth, task->FHeight), QSize(100, 60));
    EXPECT_EQ(QSize(task->FOrigWidth, task->FOrigHeight), QSize(100, 60));
    EXPECT_EQ(task->FBkColor, GIF_BACKGROUND_BGR);
    EXPECT_EQ(task->FOrigBkColor, GIF_BACKGROUND_BGR);
    EXPECT_TRUE(task->FAutoBkColor);
    EXPECT_TRUE(task->FChecked);
    EXPECT_TRUE(task->FMusicLoop);
    EXPECT_TRUE(task->FMusicFile.isEmpty());
    EXPECT_EQ(task->FSpeed, 0.0);
    EXPECT_EQ(task->FLoopMode, LM_NONE);

    // Defaults of a fresh configuration: AVI, High, PNG at 100.
    const TVideoOutputInfo avi(4);
    EXPECT_EQ(task->FVideoFormat, 4);
    EXPECT_EQ(task->FVideoQuality, vqHigh);
    // The expected values from here on are asked of the catalogue, so a change of its defaults
    // does not break this test. Only the format number, quality and picture settings are fixed.
    EXPECT_EQ(task->FFPS, DefaultFps(4));
    EXPECT_EQ(task->FVideoEncoder, avi.DefVideoEncoder());
    EXPECT_EQ(task->FAudioEncoder, avi.DefAudioEncoder());
    EXPECT_EQ(task->FAudioChannels, avi.DefChannelCount());
    EXPECT_EQ(task->FAudioBitrate, avi.DefAudioBitrate());
    EXPECT_EQ(task->FAudioSampleRate, avi.DefAudioSampleRate());
    // Both 100 and 60 are multiples of four, so padding does not change this estimate.
    EXPECT_EQ(task->FVideoBitrate, Estimate(*task, 100, 60));
    // Without this, the comparison above would also pass if both estimates were 0.
    EXPECT_GT(task->FVideoBitrate, 0);
    EXPECT_EQ(task->FImageFormat, gpitPng);
    EXPECT_EQ(task->FImageQuality, 100);
}

TEST_F(TProjectTest, NewTaskTakesChangedDefaultsAndCustomBitrate)
{
    TCvConfig& config = *CvConfig();
    // The defaults must be changed before AddTask, which copies them into the new task.
    config.SetDefVideoFormat(9);
    config.SetDefVideoQuality(vqCustom);
    config.SetDefVideoBitrate(777000);
    config.SetDefImageFormat(gpitJpeg);
    config.SetDefImageQuality(85);

    TCvTask* task = FProj->AddTask(WriteTestGif(Path("a.gif"), QSize(40, 20)));
    EXPECT_EQ(task->FVideoFormat, 9);
    EXPECT_EQ(task->FVideoEncoder, TVideoOutputInfo(9).DefVideoEncoder());
    EXPECT_EQ(task->FVideoQuality, vqCustom);
    // With custom quality the configured bit rate is taken as it is, and no estimate from the 40 x
    // 20 size replaces it.
    EXPECT_EQ(task->FVideoBitrate, 777000);
    EXPECT_EQ(task->FImageFormat, gpitJpeg);
    EXPECT_EQ(task->FImageQuality, 85);
}

TEST_F(TProjectTest, NewTaskFromStillPicture)
{
    QImage picture(70, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The order of the names fixes the indexes 0, 1 and 2 used after the loop. QImage::save picks
    // the file format from the extension.
    for (const char* name : {"still.png", "still.jpg", "still.bmp"}) {
        ASSERT_TRUE(picture.save(Path(name)));
        const TCvTask* task = FProj->AddTask(Path(name));
        EXPECT_EQ(QSize(task->FWidth, task->FHeight), QSize(70, 30)) << name;
        EXPECT_EQ(QSize(task->FOrigWidth, task->FOrigHeight), QSize(70, 30)) << name;
        EXPECT_EQ(task->FFrameCount, 1) << name;
        // A still picture gets background colour 0, where the GIF test above expects
        // GIF_BACKGROUND_BGR.
        EXPECT_EQ(task->FBkColor, 0u) << name;
        EXPECT_EQ(task->FOrigBkColor, 0u) << name;
    }
    EXPECT_EQ(FProj->FTasks.Items(0)->FImageKind, IMAGE_TYPE_PNG);
    EXPECT_EQ(FProj->FTasks.Items(1)->FImageKind, IMAGE_TYPE_JPEG);
    EXPECT_EQ(FProj->FTasks.Items(2)->FImageKind, IMAGE_TYPE_BMP);
}

TEST_F(TProjectTest, UnsupportedOrBrokenInputAddsNothing)
{
    // The content decides, not the extension: this file is called .gif but has no picture
    // signature, so it is refused as a wrong type and not as a damaged GIF.
    const QString text = WriteBytes(Path("notes.gif"), "just some text, not a picture");
    EXPECT_EQ(ErrorOf(*FProj, text),
              ("Invalid file type:\n" + text + "\n(not a picture: GIF, BMP, PNG and JPEG files are taken)").toStdString());
    const QString missing = Path("missing.png");
    EXPECT_EQ(ErrorOf(*FProj, missing), ("Cannot read \"" + missing + "\": no such file").toStdString());
    const QString empty = WriteBytes(Path("empty.gif"), {});
    EXPECT_EQ(ErrorOf(*FProj, empty), ("Cannot read \"" + empty + "\": the file is empty").toStdString());

    // Right signatures, wrong insides: the loaders' own errors come through.
    const QString badGif = WriteBytes(Path("bad.gif"), QByteArray("GIF89a") + QByteArray(3, '\xff'));
    // The length 8 covers exactly the PNG signature. The 20 bytes after it do not form a valid
    // chunk, so the type is recognised and the loading fails.
    const QString badPng = WriteBytes(Path("bad.png"), QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(20, 'x'));
    for (const QString& file : {badGif, badPng}) {
        const std::string error = ErrorOf(*FProj, file);
        EXPECT_NE(error, "no error") << file.toStdString();
        // The wording belongs to the loader, so only the presence of the file's path in the
        // message is checked.
        EXPECT_NE(error.find(file.toStdString()), std::string::npos) << error;
    }
    // Five failed calls were made on the same project, and none may leave a half-made task in the
    // list.
    EXPECT_EQ(FProj->FTasks.Count(), 0);
}

// Every file is handled twice, once through AddTask and once through TTaskReadAhead, and both ways
// must give the same task or the same error text. The list mixes good and bad files, so an error
// in one must not disturb the results of its neighbours.
TEST_F(TProjectTest, FilesReadAheadGiveTheTasksAndErrorsOfAddingThemInTurn)
{
    QImage picture(30, 50, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(Path("still.png")));
    QStringList files = {WriteTestGif(Path("a.gif"), QSize(100, 60), 3), WriteBytes(Path("text.gif"), "no picture"),
                         Path("still.png"), Path("missing.gif"), WriteTestGif(Path("b.gif"), QSize(8, 6), 5)};
    // The width is different for each i and the frame count runs through 1 to 4, so a result
    // handed out under the wrong index shows up. For i = 5 the file is 15 x 10 with 1 + 5 % 4 = 2
    // frames.
    for (int i = 0; i < 12; ++i)
        files << WriteTestGif(Path(QStringLiteral("more-%1.gif").arg(i)), QSize(10 + i, 10), 1 + i % 4);

    TTaskReadAhead ahead(*FProj, files);
    for (int i = 0; i < files.size(); ++i) {
        // Adding comes first, so that on success the last task of the project is the one made from
        // this file.
        const std::string expectedError = ErrorOf(*FProj, files.at(i));
        std::string error = "no error";
        try {
            // Take has to come before the lookup below. For a bad file it throws and skips the
            // comparisons, which would otherwise use the task of an earlier file.
            const std::unique_ptr<TCvTask> task = ahead.Take(i);
            const TCvTask& added = *FProj->FTasks.Items(FProj->FTasks.Count() - 1);
            EXPECT_EQ(task->FInputFile, added.FInputFile);
            EXPECT_EQ(QSize(task->FWidth, task->FHeight), QSize(added.FWidth, added.FHeight)) << i;
            EXPECT_EQ(task->FFrameCount, added.FFrameCount) << i;
            EXPECT_EQ(task->FDurationMs, added.FDurationMs) << i;
            EXPECT_EQ(task->FVideoBitrate, added.FVideoBitrate) << i;
            EXPECT_EQ(task->FImageKind, added.FImageKind) << i;
        } catch (const EVexoError& e) {
            error = e.Message().toStdString();
        }
        // This also catches the case where only one of the two ways fails, as then one text is "no
        // error" and the other is not.
        EXPECT_EQ(error, expectedError) << i;
    }

    // Left after its first file, the rest is not waited for in vain.
    TTaskReadAhead abandoned(*FProj, files);
    // One of the 17 files is taken and the other 16 are not, so the destructor has to cope with
    // results nobody asked for.
    EXPECT_EQ(abandoned.Take(0)->FFrameCount, 3);
}

TEST_F(TProjectTest, FrameCountSkipsFramesOfZeroSize)
{
    // The second frame lies wholly outside the 20 x 10 screen: it still has
    // its time and its picture file. The last has no size of its own.
    const QString gif = WriteTestGif(Path("offscreen.gif"), QSize(20, 10),
                                     {QRect(0, 0, 20, 10), QRect(30, 0, 4, 4), QRect(2, 2, 5, 5), QRect(1, 1, 0, 0)});
    // Four rectangles are written and three count: only the 0 x 0 one is left out.
    EXPECT_EQ(FProj->AddTask(gif)->FFrameCount, 3);
}

TEST(TaskSize, ModesRoundHalvesToEven)
{
    struct TCase
    {
        int W, H;
        // A plain byte, so that the table can also hold 9, which is not a known mode.
        std::uint8_t Mode;
        bool KeepCustom;
        QSize Expected;
    };
    const TCase cases[] = {
        {101, 61, SM_QUARTER, true, QSize(25, 15)},   // 25.25 and 15.25 round down
        {5, 3, SM_HALF, true, QSize(2, 2)},           // 2.5 and 1.5 both go to the even 2
        {7, 5, SM_HALF, true, QSize(4, 2)},           // 3.5 -> 4, 2.5 -> 2
        {100, 60, SM_ORIGINAL, true, QSize(100, 60)},
        {100, 60, SM_DOUBLE, true, QSize(200, 120)},
        {100, 60, SM_TRIPLE, true, QSize(300, 180)},
        {100, 60, SM_CUSTOM, true, QSize(33, 44)},    // the task's own custom size
        {100, 60, SM_CUSTOM, false, QSize(100, 60)},  // custom ignored: factor 1
        {100, 60, 9, true, QSize(100, 60)},           // unknown mode: factor 1
    };
    for (const TCase& c : cases) {
        TCvTask task = SizedTask(c.W, c.H);
        // The current size is set apart from the original one. Only the row that keeps the custom
        // size may return 33 x 44; the others would fail if they were computed from the current
        // size.
        task.FWidth = 33;
        task.FHeight = 44;
        // The mode is converted to int because a std::uint8_t would be printed as a character.
        EXPECT_EQ(ComputeSize(task, c.Mode, c.KeepCustom), c.Expected) << c.W << "x" << c.H << " mode " << int(c.Mode);
    }
    EXPECT_STREQ(SIZE_MODE_LABELS[SM_QUARTER], "1/4 Original size");
    EXPECT_STREQ(SIZE_MODE_LABELS[SM_CUSTOM], "Custom");
}

TEST(TaskSize, BitrateEstimateUsesSizePaddedToFour)
{
    // 102 is padded to 104 for the estimate, while 60 is already a multiple of four.
    TCvTask task = SizedTask(102, 60);
    RecalcSizeAndBitrate(task);
    EXPECT_EQ(task.FVideoBitrate, Estimate(task, 104, 60));

    task = SizedTask(101, 61);
    // The size is rounded first and padded afterwards. 101 x 61 becomes 25 x 15, and the estimate
    // then uses 28 x 16. The padding stays inside the estimate: the task itself keeps 25 x 15.
    task.FSizeMode = SM_QUARTER;
    RecalcSizeAndBitrate(task);
    EXPECT_EQ(QSize(task.FWidth, task.FHeight), QSize(25, 15));
    EXPECT_EQ(task.FVideoBitrate, Estimate(task, 28, 16));
}

TEST(TaskSize, MpegFormatsForceTheirFrameRate)
{
    for (const auto& [format, fps] : {std::pair<TVideoFormat, int>{17, 30}, {16, 25}}) {
        TCvTask task = SizedTask(100, 60, format);
        // One rate lies below the forced one and one above it, so a mere upper or lower limit
        // would not pass.
        for (const int userFps : {12, 60}) {
            task.FFPS = userFps;
            RecalcSizeAndBitrate(task);
            EXPECT_EQ(task.FFPS, fps) << "format " << int(format);
            // Estimate reads the rate the task has now, so this holds only if the rate is forced
            // before the bit rate is computed.
            EXPECT_EQ(task.FVideoBitrate, Estimate(task, 100, 60));
        }
    }
    // Other formats keep the user's choice.
    TCvTask task = SizedTask(100, 60, 9);
    task.FFPS = 12;
    RecalcSizeAndBitrate(task);
    EXPECT_EQ(task.FFPS, 12);
}

TEST(TaskSize, CustomQualityKeepsTheUsersBitrate)
{
    TCvTask task = SizedTask(100, 60, 9, vqCustom);
    task.FVideoBitrate = 1234000;
    task.FSizeMode = SM_DOUBLE;
    RecalcSizeAndBitrate(task);
    EXPECT_EQ(QSize(task.FWidth, task.FHeight), QSize(200, 120));
    // The size has doubled, and now format and frame rate change too. Each of these would alter an
    // estimate, but custom quality must leave 1234000 untouched.
    ApplyVideoFormat(task, 17, task.FVideoQuality, true);
    RecalcSizeAndBitrate(task);
    EXPECT_EQ(task.FVideoBitrate, 1234000);
    EXPECT_EQ(task.FFPS, 30);
}

TEST(TaskFormat, ApplyVideoFormatTakesTheFormatDefaults)
{
    TCvTask task = SizedTask(100, 60, 4);
    // Values set by hand, so that it shows whether ApplyVideoFormat overwrites them.
    task.FFPS = 7;
    task.FVideoBitrate = 5;
    ApplyVideoFormat(task, 9, vqLow, false);
    const TVideoOutputInfo mp4(9);
    EXPECT_EQ(task.FVideoFormat, 9);
    EXPECT_EQ(task.FVideoQuality, vqLow);
    EXPECT_EQ(task.FVideoEncoder, mp4.DefVideoEncoder());
    EXPECT_EQ(task.FAudioEncoder, mp4.DefAudioEncoder());
    EXPECT_EQ(task.FFPS, 7);          // frame rate left alone on request
    EXPECT_EQ(task.FVideoBitrate, 5); // bit rate is RecalcSizeAndBitrate's business
    ApplyVideoFormat(task, 9, vqLow, true);
    EXPECT_EQ(task.FFPS, DefaultFps(9));
}

TEST(TaskFormat, ExtensionsAndOfferedFormats)
{
    EXPECT_EQ(VideoFormatFromExt(".MP4"), 9);
    EXPECT_EQ(VideoFormatFromExt(".mpg"), 17);
    EXPECT_EQ(VideoFormatFromExt(".webm"), 23);
    EXPECT_EQ(VideoFormatFromExt(".gif"), VF_NONE);
    // An unknown extension can be passed straight on to IsSupportedFormat, which answers false for
    // it.
    EXPECT_FALSE(IsSupportedFormat(VideoFormatFromExt(".txt")));
    EXPECT_TRUE(IsSupportedFormat(4));

    ASSERT_EQ(OfferedFormats(), 10);
    std::vector<int> offered;
    for (const TVideoFormatInfo& info : OfferedFormatList())
        offered.push_back(info.Format);
    // Comparing vectors checks the order as well, so moving an entry in the catalogue fails here
    // even if the set of formats is the same.
    EXPECT_EQ(offered, (std::vector<int>{4, 10, 9, 14, 7, 5, 8, 16, 17, 23}));

    TCvTask task;
    task.FVideoFormat = 9;
    EXPECT_EQ(OutputExt(task), ".mp4");
    task.FVideoFormat = 200;  // out of the catalogue: no extension, no crash
    EXPECT_EQ(OutputExt(task), "");
}

namespace {
// Tasks named by letters; the selected ones are given as letters.
std::vector<TCvTask*> FillList(TCvTaskList& list, const QString& names, const QString& selected)
{
    std::vector<TCvTask*> tasks;
    for (const QChar name : names) {
        auto task = std::make_unique<TCvTask>();
        task->FOutputName = name;
        task->FSelected = selected.contains(name);
        // The plain pointer is taken before the move, which leaves the unique_ptr empty. The list
        // owns the task from then on, and the returned pointers are only for looking at it.
        tasks.push_back(task.get());
        list.Add(std::move(task));
    }
    return tasks;
}

// Joins the one-letter names in list order, so that a whole arrangement can be compared as one
// string.
QString Order(const TCvTaskList& list)
{
    QString order;
    for (int i = 0; i < list.Count(); ++i)
        order += list.Items(i)->FOutputName;
    return order;
}
} // namespace

// Selected rows move one step and keep their order among themselves. With A, B and D selected,
// moving up leaves A and B at the edge while D passes C, giving ABDCE.
TEST(TaskList, MoveSelectedBlocks)
{
    struct TCase
    {
        const char* Selected;
        bool Up;
        const char* Expected;
    };
    const TCase cases[] = {
        {"AC", true, "ACBDE"},   // the first row stays, C passes the unselected B
        {"BC", true, "BCADE"},   // a block moves as a whole
        {"ABD", true, "ABDCE"},  // a block at the edge stays
        {"E", true, "ABCED"},
        {"CE", false, "ABDCE"},
        {"DE", false, "ABCDE"},
        {"AB", false, "CABDE"},
        {"", true, "ABCDE"},
    };
    for (const TCase& c : cases) {
        TCvTaskList list;
        // Each case gets its own list, because a move changes the order in place.
        FillList(list, "ABCDE", c.Selected);
        if (c.Up)
            list.MoveSelectedUp();
        else
            list.MoveSelectedDown();
        EXPECT_EQ(Order(list), c.Expected) << c.Selected << (c.Up ? " up" : " down");
    }
}

TEST(TaskList, NeighboursExchangeAndSelection)
{
    TCvTaskList list;
    const std::vector<TCvTask*> t = FillList(list, "ABC", "AC");
    // B has the focus without being selected, so ClearSelection must also reach tasks outside the
    // selection.
    t[1]->FFocused = true;
    TCvTask stranger;

    EXPECT_EQ(list.PriorOf(t[0]), nullptr);
    EXPECT_EQ(list.NextOf(t[2]), nullptr);
    EXPECT_EQ(list.NextOf(t[0]), t[1]);
    EXPECT_EQ(list.PriorOf(t[2]), t[1]);
    // A task outside the list has no neighbours, and asking for them gives null just as at the two
    // ends.
    EXPECT_EQ(list.NextOf(&stranger), nullptr);
    EXPECT_EQ(list.PriorOf(&stranger), nullptr);

    // Exchange swaps positions in the list. The pointers in t still name the same tasks, so t[0]
    // is still A, now in last place.
    list.Exchange(t[0], t[2]);
    EXPECT_EQ(Order(list), "CBA");
    list.Exchange(t[0], &stranger);  // not in the list: nothing happens
    EXPECT_EQ(Order(list), "CBA");

    list.ClearSelection();
    for (const TCvTask* task : t) {
        EXPECT_FALSE(task->FSelected);
        EXPECT_FALSE(task->FFocused);
    }

    list.Remove(t[1]);
    EXPECT_EQ(Order(list), "CA");
    // Index 2 was valid until the removal and is now one past the end, which must throw.
    EXPECT_THROW(list.Items(2), EVexoError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
