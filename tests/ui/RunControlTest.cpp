// Converting from the main window: the progress on rows, bar and label, one
// run at a time, the notices and questions of a run and what its end says,
// failures in the user's words, extracting the focused task alone, whole runs
// to real files, and the logo watermark.
#include "CvConfig.h"
#include "FindControl.h"
#include "CvProj.h"
#include "EngineMessage.h"
#include "EventLoop.h"
#include "GifWriter.h"
#include "CommandLine.h"
#include "MainFrm.h"
#include "NameAliases.h"
#include "OverwriteFrm.h"
#include "RunControl.h"
#include "RunReceiver.h"
#include "SettingsPanel.h"
#include "ShellFixture.h"
#include "TaskListView.h"
#include "TqamButton.h"
#include "TqamProgressBar.h"

#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The names in a folder, as bytes, in order.
std::vector<QByteArray> NamesIn(const QByteArray& folder)
{
    // Bytes rather than QString, since a name that is not UTF-8 would lose its odd bytes on the
    // way to text. Hidden files are listed too, so a leftover of that kind shows up when a whole
    // folder is compared.
    std::vector<QByteArray> names;
    DIR* entries = ::opendir(folder.constData());
    // A folder that cannot be opened reads as an empty one.
    if (!entries)
        return names;
    while (const dirent* entry = ::readdir(entries))
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::closedir(entries);
    // readdir promises no order. Sorting lets a test compare the result with a sorted list by a
    // plain ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Removes the files of the folders when it goes, whatever their names: a
// temporary folder removes only names that are text.
struct TRemoveFilesIn
{
    std::vector<QByteArray> Folders;
    // NamesIn has read the whole folder before the first file goes, so nothing is removed from a
    // folder still being read. A test holds this object as a local, so the files are gone before
    // the fixture's FFiles cleans up.
    ~TRemoveFilesIn()
    {
        for (const QByteArray& folder : Folders)
            for (const QByteArray& name : NamesIn(folder))
                std::remove((folder + '/' + name).constData());
    }
};

// Expected calls are written the way FakePrompts records them: the kind of prompt, a space, then
// the text shown.
const QString AskCancel = QStringLiteral("AskYesNo Cancel conversion now?");
QString AskOpenFolder(const QString& summary)
{
    // The full stop is added here, so callers leave it out: "The file was converted" becomes
    // "AskYesNo The file was converted.", an empty line, then the question.
    return QStringLiteral("AskYesNo ") + summary + QStringLiteral(".\n\nOpen the output folder?");
}

// Answers each overwrite question that comes up with the next button of the
// queue; a question beyond the queue is answered "Stop".
class TOverwriteAnswers : public QObject
{
public:
    // The test is stuck waiting for the run while a question is open, so it cannot press a button
    // itself. A timer still fires inside the event loop and does it instead, looking for an open
    // question every 5 ms.
    explicit TOverwriteAnswers(std::deque<TOverwriteFlag> answers) : FAnswers(std::move(answers))
    {
        FTimer.setInterval(5);
        connect(&FTimer, &QTimer::timeout, this, [this] { AnswerOpenQuestion(); });
        FTimer.start();
    }
    // Counts questions beyond the queue as well, so comparing it with the number of answers given
    // shows both a missing question and a surplus one.
    int Asked = 0;
    QStringList Texts;  // what each question said

private:
    void AnswerOpenQuestion()
    {
        // The cast gives null when no modal window is open or when it is some other dialog; those
        // ticks do nothing.
        auto* form = qobject_cast<TOverwriteForm*>(QApplication::activeModalWidget());
        if (!form)
            return;
        ++Asked;
        // The text is read before the click, while the form is certainly still open.
        Texts << form->lblPrompt->text();
        const TOverwriteFlag answer = FAnswers.empty() ? owCancel : FAnswers.front();
        if (!FAnswers.empty())
            FAnswers.pop_front();
        // The answer's numeric value is used as the index, so the order of the buttons has to
        // follow the values of TOverwriteFlag.
        TqamButton* buttons[] = {form->btnOkMe, form->btnAll, form->btnCancelMe, form->btnCancel};
        buttons[answer]->click();
    }

    std::deque<TOverwriteFlag> FAnswers;
    QTimer FTimer;
};

// Gives each test a configuration and a shown main window of its own, plus a temporary folder for
// inputs and outputs. Most tests press the real buttons, let the worker run and then read the rows
// and the calls recorded by FakePrompts.
class RunControlTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The configuration is in place before the window is built, and TearDown takes it away
        // only after the window is gone. Keep both orders, so that the window never lives without
        // one.
        SetCvConfig(std::make_unique<TCvConfig>());
        QDir().mkpath(QFileInfo(CvConfig()->FileName()).path());
        FForm = std::make_unique<TMainForm>();
        FForm->show();
        QCoreApplication::processEvents();
        FList = FForm->TaskList();
    }
    void TearDown() override
    {
        FForm.reset();
        SetCvConfig(nullptr);
        ShellTest::TearDown();
    }

    QString FilePath(const QString& name) const { return FFiles.path() + QLatin1Char('/') + name; }

    // Writes a 16 by 12 GIF whose frames are each filled with one colour, switching between the
    // first two palette entries: three frames use 0, 1, 0. The name may hold a subfolder, which
    // the one caller that does so creates first.
    QString MakeGif(const QString& name, int frames = 3)
    {
        TGifWriter writer(16, 12);
        writer.SetGlobalPalette({0x0000ff, 0x00ff00, 0xff0000});
        for (int i = 0; i < frames; ++i)
            writer.AddFrame({.rect = QRect(0, 0, 16, 12), .delay = 4,
                             .pixels = std::vector<std::uint8_t>(16 * 12, std::uint8_t(i % 2))});
        const QString path = FilePath(name);
        EXPECT_TRUE(writer.Save(path));
        return path;
    }

    // QImage takes the file format from the suffix of the name, so the name needs one that Qt can
    // write.
    QString MakePicture(const QString& name, QSize size, QColor colour)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = FilePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    TqamButton* Button(const char* name) const { return FindControl<TqamButton>(FForm.get(), name); }
    TqamProgressBar* Bar() const { return FindControl<TqamProgressBar>(FForm.get(), "ProgressBar1"); }
    QLabel* Counter() const { return FindControl<QLabel>(FForm.get(), "lblProgress"); }
    TRunControl& Run() const { return *dynamic_cast<TRunControl*>(FForm->RunPart()); }

    // A message of the given run, by default the latest one.
    void Send(unsigned msg, qintptr wParam, qintptr lParam, const QString& text = {}, quint64 run = 0)
    {
        // Run 0 stands for "the latest", so it cannot be used as a real run number here. sendEvent
        // delivers at once and leaves the event with the caller, which is why it may live on the
        // stack and why the effect can be checked on the very next line.
        TEngineMessageEvent event(msg, wParam, lParam, text, run ? run : FForm->Proj().RunId());
        QCoreApplication::sendEvent(&Run().Receiver(), &event);
    }

    // Both have to be over, the window's converting state and the project's worker. A test that
    // looked at one alone could go on, or tear the window down, while the other was still busy.
    bool RunEnds() { return SpinUntil([this] { return !FForm->Converting() && !FForm->Proj().Running(); }, 60000); }

    // Rows whose jobs last an hour: a run of them is busy until stopped.
    void AddLongGifs(const QStringList& names)
    {
        QStringList files;
        for (const QString& name : names)
            files << MakeGif(name);
        FList->AddFiles(files);
        // Goes over every row of the list, so rows that were there before the call become long
        // ones too.
        for (int row = 0; row < FList->topLevelItemCount(); ++row) {
            FList->TaskOfRow(row)->FLoopMode = LM_DURATION;
            FList->TaskOfRow(row)->FLoopDuration = 3600 * Unit_Nano;
        }
    }

    // Cancels the run with a Yes and waits for its worker to end.
    bool StopRun()
    {
        // Put at the front, because answers are taken from there: the Yes then reaches the cancel
        // question even if a test has left other answers queued.
        FakePrompts().YesNoAnswers.push_front(true);
        Button("btnCancel")->click();
        return RunEnds();
    }
    QString Cell(int row) const { return FList->topLevelItem(row)->text(TTaskListView::colProgress); }
    // Matches a whole recorded call; a part of its text is not enough.
    bool Asked(const QString& call) { return FakePrompts().Calls.contains(call); }

    // Declared before the window, so it is destroyed after it.
    QTemporaryDir FFiles;
    std::unique_ptr<TMainForm> FForm;
    // A plain pointer got from the window; it must not be used once TearDown has reset FForm.
    TTaskListView* FList = nullptr;
};

TEST_F(RunControlTest, TheBarShowsTheWholeRunFromEmpty)
{
    AddLongGifs({"a.gif"});
    // Without this the bar might read 0 simply because nothing had ever been shown, and the check
    // after the click would prove nothing.
    FForm->ShowRunProgress(88, "7 / 8");  // what a last run left
    Button("btnConvert")->click();
    EXPECT_EQ(Bar()->Percent(), 0);
    EXPECT_FALSE(Counter()->isVisible());
    // The place is counted from 0 and comes with the number of jobs, so (0, 1) is the only job and
    // reads "1 / 1". No event loop turns between this and the checks, so a message posted
    // meanwhile cannot disturb them.
    Send(WM_CONVERT_PROGRESS, PackJobPlace(0, 1), 50);
    EXPECT_EQ(Bar()->Percent(), 50) << "half-way through the only job";
    EXPECT_EQ(Counter()->text(), "1 / 1");
    // The messages sent by hand do not end the real job, which would go on for its hour, so the
    // run has to be stopped before the test leaves.
    ASSERT_TRUE(StopRun());
}

TEST_F(RunControlTest, MessagesFillRowsBarAndLabel)
{
    AddLongGifs({"a.gif", "b.gif", "c.gif"});
    Button("btnConvert")->click();
    // Job 1 counted from 0 is the second of three: one whole job plus 57 percent gives 157 / 3,
    // which integer division makes 52 on the bar, while the row shows its own 57%.
    Send(WM_CONVERT_PROGRESS, PackJobPlace(1, 3), 57);
    EXPECT_EQ(Counter()->text(), "2 / 3");
    EXPECT_EQ(Bar()->Percent(), (100 + 57) / 3);
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Cell(1), "57%");
    // Here the number of jobs comes first and the row, counted from 0, second.
    Send(WM_CONVERT_SKIPPED, 3, 0);
    EXPECT_EQ(Cell(0), "Skipped");
    // The third job done gives "3 / 3" and a full bar although the second never reported its end:
    // both follow the place of the message, not a count of finished jobs.
    Send(WM_CONVERT_SUCCESS, 3, 2);
    EXPECT_EQ(Counter()->text(), "3 / 3");
    EXPECT_EQ(Bar()->Percent(), 100);
    EXPECT_EQ(Cell(2), "100%");
    ASSERT_TRUE(StopRun());
}

TEST_F(RunControlTest, OneRunAtATimeAndALateMessageOfAnEarlierRunChangesNothing)
{
    AddLongGifs({"a.gif"});
    Button("btnConvert")->click();
    const quint64 first = FForm->Proj().RunId();
    FakePrompts().YesNoAnswers = {true};
    Button("btnCancel")->click();
    // Stopping: the window waits for the worker and starts nothing meanwhile.
    EXPECT_TRUE(FForm->Converting());
    EXPECT_FALSE(Button("btnCancel")->isEnabled());
    // Calls the handler directly, since the buttons alone could be what prevents a second start.
    // The unchanged run number shows that the handler refuses as well.
    Run().ConvertClick(false);
    EXPECT_EQ(FForm->Proj().RunId(), first);
    ASSERT_TRUE(RunEnds());
    // With nothing converted there is no folder worth opening, so the end is a plain message and
    // not a question.
    EXPECT_EQ(FakePrompts().Calls.last(), "ShowMessage Stopped: 0 of 1 converted.");

    Button("btnConvert")->click();
    ASSERT_EQ(FForm->Proj().RunId(), first + 1);
    // Taken after the second run has started, so whatever is added from here on could only come
    // from the late messages.
    const qsizetype calls = FakePrompts().Calls.size();
    Send(WM_CONVERT_ERROR, 1, 0, "late failure", first);
    // Taken for the current run, this would end the converting state while the new worker is still
    // busy; the run number it carries is what keeps it out.
    Send(WM_CONVERT_FINISH, 0, -1, {}, first);
    EXPECT_TRUE(FForm->Converting());
    EXPECT_TRUE(Button("btnCancel")->isEnabled());
    EXPECT_EQ(FakePrompts().Calls.size(), calls);
    ASSERT_TRUE(StopRun());
}

TEST_F(RunControlTest, TheEndSaysWhatHappened)
{
    FList->AddFiles({MakeGif("a.gif"), MakeGif("b.gif"), MakeGif("c.gif")});
    // The cases build on each other and must keep their order. With no outputs yet, the first run
    // asks nothing. In "stopped", a.gif is overwritten, b.gif gets Stop and c.gif is never asked
    // about: two questions, one file converted. The two empty cells also show that a new run
    // clears what the last one left there.
    struct Case
    {
        const char* Name;
        std::deque<TOverwriteFlag> Answers;
        QString Said;
        QStringList Cells;
    };
    // The first run writes the outputs that the later ones find.
    const QList<Case> cases = {
        {"all converted", {}, AskOpenFolder("All 3 files converted"), {"100%", "100%", "100%"}},
        {"one skipped", {owOverwrite, owNo, owOverwrite}, AskOpenFolder("2 of 3 converted, 1 skipped"),
         {"100%", "Skipped", "100%"}},
        {"stopped", {owOverwrite, owCancel}, AskOpenFolder("Stopped: 1 of 3 converted"), {"100%", "", ""}},
        {"all skipped", {owNo, owNo, owNo}, "ShowMessage 0 of 3 converted, 3 skipped.",
         {"Skipped", "Skipped", "Skipped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Made anew for each case, so no unused answer or count carries over into the next run.
        TOverwriteAnswers answers(c.Answers);
        Button("btnConvert")->click();
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(answers.Asked, static_cast<int>(c.Answers.size()));
        EXPECT_EQ(FakePrompts().Calls.last(), c.Said);
        EXPECT_EQ((QStringList{Cell(0), Cell(1), Cell(2)}), c.Cells);
    }
}

TEST_F(RunControlTest, TheCancelQuestionClosesWhenTheRunEnds)
{
    FList->AddFiles({MakeGif("a.gif")});
    Button("btnConvert")->click();
    // A Yes that comes too late: by the time the question returns, the run has ended by itself,
    // and the end must still say converted, not stopped.
    FakePrompts().YesNoAnswers = {true};
    // The run ends while the question is open.
    FakePrompts().DuringQuestion = [this] { ASSERT_TRUE(SpinUntil([this] { return !FForm->Converting(); }, 60000)); };
    Button("btnCancel")->click();
    // The whole list is compared, so the order counts: the cancel question is closed before the
    // end speaks. It also shows that no folder was opened.
    EXPECT_EQ(FakePrompts().Calls, (QStringList{AskCancel, "CloseQuestion", AskOpenFolder("The file was converted")}));
    EXPECT_TRUE(QFileInfo::exists(FForm->Proj().OutputFile(*FList->TaskOfRow(0))));
    EXPECT_FALSE(FForm->Converting());
}

TEST_F(RunControlTest, NothingCheckedStartsNoRun)
{
    EXPECT_FALSE(Button("btnConvert")->isEnabled()) << "nothing to convert on an empty list";
    // click() does nothing on a disabled button, so the signal is emitted directly to reach the
    // handler.
    emit Button("btnConvert")->clicked();  // the handler still answers
    EXPECT_TRUE(Asked("ShowMessage Please add gif files you want to convert."));
    FList->AddFiles({MakeGif("a.gif")});
    // A list with rows but no tick gets a different message from an empty one.
    FList->topLevelItem(0)->setCheckState(TTaskListView::colNumber, Qt::Unchecked);
    Button("btnConvert")->click();
    EXPECT_TRUE(Asked("ShowMessage Please select gif files you want to convert."));
    EXPECT_FALSE(FForm->Converting());
    // No worker was even created, as opposed to one started and quickly ended.
    EXPECT_EQ(FForm->Proj().FThread, nullptr);
}

TEST_F(RunControlTest, CancelIsAskedAndClosingWaitsForTheRunToStop)
{
    AddLongGifs({"a.gif"});
    Button("btnConvert")->click();
    FakePrompts().YesNoAnswers = {false};
    Button("btnCancel")->click();
    EXPECT_TRUE(Asked(AskCancel));
    EXPECT_TRUE(FForm->Converting());
    EXPECT_TRUE(Button("btnCancel")->isVisible());

    // The same question was recorded by the button above; without clearing, the check after
    // close() would pass on that old entry.
    FakePrompts().Calls.clear();
    // One answer for each of the two close() calls below. Both return false, the first because the
    // user said No, the second because the window has to outlive the worker.
    FakePrompts().YesNoAnswers = {false, true};
    EXPECT_FALSE(FForm->close()) << "No keeps the window";
    EXPECT_TRUE(Asked(AskCancel));
    // Yes stops the run; the window closes itself once the worker has ended.
    EXPECT_FALSE(FForm->close());
    EXPECT_TRUE(FForm->isVisible());
    ASSERT_TRUE(SpinUntil([this] { return !FForm->isVisible(); }, 60000));
    EXPECT_FALSE(FForm->Proj().Running());
}

TEST_F(RunControlTest, AFailureNamesTheUsersFileAndWhatToDo)
{
    FList->AddFiles({MakeGif("a.gif")});
    TCvTask& task = *FList->TaskOfRow(0);
    TCvProj& proj = FForm->Proj();
    // With this off, FOutputDir decides where the output goes, and each case sets it.
    proj.FUseInputDir = false;
    // An ordinary file in the place where the output path needs a folder, so the folder cannot be
    // created.
    const QString blocker = FilePath("blocker");
    QFile(blocker).open(QIODevice::WriteOnly);
    struct Case
    {
        const char* Name;
        QString Folder;
        QString Title;
        QString Named;
        QString Advice;
    };
    // An empty Named means that the message has to name the output file itself. 300 letters are
    // over the 255 bytes that common Linux file systems allow for one name.
    const QList<Case> cases = {
        {"name past the limit", FFiles.path() + "/", QString(300, 'n'), "", "Choose a shorter output name."},
        {"folder is a file", blocker + "/out/", "a", blocker, "Choose another output folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        proj.FOutputDir = c.Folder;
        task.FOutputName = c.Title;
        // The task was changed directly, so the panel is brought in line with it before the run
        // starts.
        FForm->ShowTaskSettings(&task);
        FakePrompts().Calls.clear();
        Button("btnConvert")->click();
        ASSERT_TRUE(RunEnds());
        // One failure gives exactly one message, with no summary after it.
        ASSERT_EQ(FakePrompts().Calls.size(), 1) << FakePrompts().Calls.join('|').toStdString();
        const QString text = FakePrompts().Calls[0];
        EXPECT_TRUE(text.contains(c.Named.isEmpty() ? proj.OutputFile(task) : c.Named)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.Advice)) << text.toStdString();
        // Names of working files and of internal functions must not reach the user.
        for (const char* hidden : {"vexo-part", "Error in", "SetInputOutput", "SetOutputFile"})
            EXPECT_FALSE(text.contains(hidden)) << text.toStdString();
    }
}

TEST_F(RunControlTest, ALongLegalOutputNameIsConverted)
{
    FList->AddFiles({MakeGif("a.gif")});
    TCvTask& task = *FList->TaskOfRow(0);
    FForm->Proj().FUseInputDir = false;
    FForm->Proj().FOutputDir = FFiles.path() + "/";
    // Legal, but with little room to spare: adding just the 9 characters of "vexo-part" to these
    // 250 would make 259, past the usual limit of 255. The working file therefore cannot simply be
    // the output name with that added.
    task.FOutputName = QString(250 - 4, 'n');  // with ".avi", 250 bytes
    FForm->ShowTaskSettings(&task);
    FakePrompts().YesNoAnswers = {false};
    Button("btnConvert")->click();
    ASSERT_TRUE(RunEnds());
    const QString output = FForm->Proj().OutputFile(task);
    ASSERT_EQ(QFileInfo(output).fileName().toUtf8().size(), 250);
    EXPECT_GT(QFileInfo(output).size(), 100);
    EXPECT_EQ(FakePrompts().Calls.last(), AskOpenFolder("The file was converted"));
    // QDir leaves out dot files unless asked, so Hidden is needed to catch a working file of that
    // kind.
    EXPECT_TRUE(QDir(FFiles.path()).entryList({"*vexo-part*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RunControlTest, ExtractWithoutBatchConvertsTheFocusedTaskAlone)
{
    FList->AddFiles({MakeGif("a.gif"), MakeGif("b.gif"), MakeGif("c.gif")});
    // A text that no run writes: if it is still there at the end, the run neither updated nor
    // cleared these rows.
    for (int row : {0, 2})
        FList->SetProgressText(FList->topLevelItem(row), "kept");
    FList->setCurrentItem(FList->topLevelItem(1));
    FindControl<QCheckBox>(FForm->Panel(), "cbxBatch")->setChecked(false);
    FindControl<QAbstractButton>(FForm->Panel(), "btnExtract")->click();
    EXPECT_TRUE(FForm->Converting());
    ASSERT_TRUE(RunEnds());
    const TCvProj& proj = FForm->Proj();
    // All three rows are ticked, yet the project's list for this run holds the focused task and
    // then nothing.
    EXPECT_EQ(proj.CheckedTask(0), FList->TaskOfRow(1));
    EXPECT_EQ(proj.CheckedTask(1), nullptr);
    EXPECT_EQ(Cell(0), "kept");
    EXPECT_EQ(Cell(2), "kept");
    EXPECT_EQ(Cell(1), "100%");
    EXPECT_TRUE(Asked(AskOpenFolder("The file was converted")));
    const QDir folder(FFiles.path());
    // One file for each of the three frames, written beside the input.
    EXPECT_EQ(folder.entryList({"b_*"}, QDir::Files).size(), 3);
    EXPECT_TRUE(folder.entryList({"a_*", "c_*"}, QDir::Files).isEmpty());
}

TEST_F(RunControlTest, TwoGifsAndAPictureToRealVideos)
{
    FList->AddFiles({MakeGif("one.gif"), MakeGif("two.gif", 5), MakePicture("three.png", {16, 12}, Qt::red)});
    // This Yes goes to the question at the end and leads to the recorded OpenDir call.
    FakePrompts().YesNoAnswers = {true};
    Button("btnConvert")->click();
    ASSERT_TRUE(RunEnds());
    TCvProj& proj = FForm->Proj();
    for (int row = 0; row < 3; ++row) {
        const QString output = proj.OutputFile(*FList->TaskOfRow(row));
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(output);
        EXPECT_GT(file.size(), 100);
        EXPECT_EQ(Cell(row), "100%");
    }
    EXPECT_EQ(Counter()->text(), "3 / 3");
    EXPECT_TRUE(FakePrompts().Calls.contains("OpenDir " + proj.OutputFolder(*FList->TaskOfRow(0))));
}

TEST_F(RunControlTest, FindTargetShowsTheFileTheRunWrote)
{
    FList->AddFiles({MakeGif("one.gif")});
    FakePrompts().YesNoAnswers = {false};
    Button("btnConvert")->click();
    ASSERT_TRUE(RunEnds());
    // Built again after the run, to learn from the project itself which path it wrote to.
    const std::vector<TConvertFlagV> jobs = FForm->Proj().BuildJobs(false);
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_TRUE(QFileInfo(jobs[0].FOutputFile).isFile()) << qPrintable(jobs[0].FOutputFile);
    FList->setCurrentItem(FList->topLevelItem(0));
    FindControl<QAbstractButton>(FForm->Panel(), "btnTarget")->click();
    EXPECT_EQ(FakePrompts().Calls.last(), "OpenFileDir " + jobs[0].FOutputFile);
}

// Before a run has written anything: the folder the output will go to, and
// no folder at all (never the program's working folder) when none is set.
TEST_F(RunControlTest, FindTargetBeforeARunShowsWhereTheOutputGoes)
{
    FList->AddFiles({MakeGif("one.gif")});
    FList->setCurrentItem(FList->topLevelItem(0));
    const TCvTask& task = *FList->TaskOfRow(0);
    TCvProj& proj = FForm->Proj();
    struct Case
    {
        const char* Name;
        bool UseInputDir;
        QString OutputDir;
        QString Call;
    };
    const QList<Case> cases = {
        {"beside the input", true, QString(), "OpenDir " + FFiles.path()},
        {"a folder named", false, FFiles.path() + "/", "OpenDir " + FFiles.path()},
        {"no folder", false, QString(), "ShowMessage " + NoOutputFolderText(task)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        proj.FUseInputDir = c.UseInputDir;
        proj.FOutputDir = c.OutputDir;
        FakePrompts().Calls.clear();
        FindControl<QAbstractButton>(FForm->Panel(), "btnTarget")->click();
        // Comparing the whole list means exactly one call: a missing folder gives the message and
        // opens nothing. The named folder is set with a slash at its end, but is opened without
        // it.
        EXPECT_EQ(FakePrompts().Calls, QStringList{c.Call});
    }
    EXPECT_TRUE(NoOutputFolderText(task).contains("\"one.gif\""));
}

// A file name that is not UTF-8, dropped by a file manager (its bytes
// percent-encoded in the URL; dropped twice, it is one file), handed over by
// --add, and chosen in the Add dialog (which gives its name as lossy text):
// one row each that reads as near as text comes, and what a run writes
// beside it carries the input's own bytes.
TEST_F(RunControlTest, NamesThatAreNotTextKeepTheirBytes)
{
    // The byte 0xff never occurs in UTF-8. In C++ a hex escape swallows all hex digits after it,
    // so a letter from a to f right behind it would change the byte; the dot ends it here.
    const QByteArray gif = "bad\xff.gif";
    TRemoveFilesIn removeAtEnd;
    // The GIF is first written under a plain name, because a QString cannot carry the odd byte,
    // and then renamed as bytes. The folder is noted for removal before anything is put in it.
    auto makeIn = [&](const QString& folder) {
        QDir().mkpath(FilePath(folder));
        removeAtEnd.Folders.push_back(QFile::encodeName(FilePath(folder)));
        const QByteArray real = QFile::encodeName(FilePath(folder)) + '/' + gif;
        EXPECT_EQ(std::rename(QFile::encodeName(MakeGif(folder + "/made.gif")).constData(), real.constData()), 0);
        return real;
    };
    const QByteArray dropped = makeIn("dropped");
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + dropped.toPercentEncoding("/"))});
    const QPoint at = FList->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(FList->viewport(), &enter);
    for (int times = 0; times < 2; ++times) {
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(FList->viewport(), &drop);
    }

    // Not const, because argv below needs a writable char pointer into it.
    QByteArray added = makeIn("added");
    char program[] = "vexo";
    char option[] = "--add";
    char* argv[] = {program, option, added.data()};
    // The arguments pass through the aliases while they are still bytes. fromUtf8 would turn 0xff
    // into a replacement character, and that text no longer leads to the file.
    char** aliased = TNameAliases::Instance().Arguments(3, argv);
    FForm->AddDroppedFiles(ParseCommandLine({QString::fromUtf8(aliased[1]), QString::fromUtf8(aliased[2])}).FAddFiles);

    const QByteArray chosen = makeIn("chosen");
    FakePrompts().FileAnswers.push_back({QString::fromUtf8(chosen)});
    Button("btnAdd")->click();

    // In the order in which the files were added, which is the order of the rows.
    const QByteArray inputs[] = {dropped, added, chosen};
    // Four arrivals but three rows: the second drop of the same file added nothing.
    ASSERT_EQ(FList->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const QTreeWidgetItem* item = FList->topLevelItem(row);
        EXPECT_EQ(item->text(TTaskListView::colFileName), QString::fromUtf8(gif));
        EXPECT_TRUE(item->toolTip(TTaskListView::colFileName).startsWith(QString::fromUtf8(inputs[row])))
            << qPrintable(item->toolTip(TTaskListView::colFileName));
    }
    // The focused row's output name too, which the run still writes as bytes.
    EXPECT_EQ(FindControl<QLineEdit>(FForm->Panel(), "edtTitle")->text(), QString::fromUtf8("bad\xff"));
    FakePrompts().YesNoAnswers = {false};
    Button("btnConvert")->click();
    ASSERT_TRUE(RunEnds());
    const QByteArray output = "bad\xff" + OutputExt(*FList->TaskOfRow(0)).toUtf8();
    // Sorted like the result of NamesIn. Comparing whole folders also shows that neither a working
    // file nor a second, lossy spelling of the name was left behind.
    std::vector<QByteArray> written{gif, output};
    std::sort(written.begin(), written.end());
    for (const char* folder : {"dropped", "added", "chosen"})
        EXPECT_EQ(NamesIn(QFile::encodeName(FilePath(folder))), written) << folder;

    // A second run finds those files under their real names and asks, by
    // the names the user knows; skipped, they stay as they were.
    const QByteArray video = QFile::encodeName(FilePath("dropped")) + '/' + output;
    const auto bytesOf = [](const QByteArray& path) {
        std::ifstream in(path.constData(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Kept to prove that a skipped file is untouched in its content and not only in its name.
    const std::string before = bytesOf(video);
    ASSERT_FALSE(before.empty());
    TOverwriteAnswers answers({owNo, owNo, owNo});
    Button("btnConvert")->click();
    ASSERT_TRUE(RunEnds());
    ASSERT_EQ(answers.Asked, 3);
    // "vexo-name" must not show up in a question, only the name as near as text can give it.
    for (const QString& text : answers.Texts)
        EXPECT_TRUE(text.contains(QString::fromUtf8(output)) && !text.contains("vexo-name")) << qPrintable(text);
    EXPECT_EQ((QStringList{Cell(0), Cell(1), Cell(2)}), (QStringList{"Skipped", "Skipped", "Skipped"}));
    EXPECT_EQ(bytesOf(video), before);
    for (const char* folder : {"dropped", "added", "chosen"})
        EXPECT_EQ(NamesIn(QFile::encodeName(FilePath(folder))), written) << folder;

    FList->setCurrentItem(FList->topLevelItem(0));
    FindControl<QCheckBox>(FForm->Panel(), "cbxBatch")->setChecked(false);
    FindControl<QAbstractButton>(FForm->Panel(), "btnExtract")->click();
    ASSERT_TRUE(RunEnds());
    const std::vector<QByteArray> names = NamesIn(QFile::encodeName(FilePath("dropped")));
    // The input, the video of the first run and one file for each of the three frames. Each must
    // start with the raw bytes, so extraction keeps them too.
    ASSERT_EQ(names.size(), 5u);
    for (const QByteArray& name : names)
        EXPECT_TRUE(name.startsWith("bad\xff")) << name.toStdString();
}

TEST_F(RunControlTest, ARunWithTheLogoStampsEveryExtractedFrame)
{
    FList->AddFiles({MakeGif("a.gif", 2)});
    TCvProj& proj = FForm->Proj();
    // The logo is red, 4 by 3, at the top left of 16 by 12 frames that are not red themselves, so
    // a red pixel can only come from the logo.
    proj.FLogo = TLogoSet{true, MakePicture("logo.png", {4, 3}, Qt::red), LP_TOP_LEFT, 1, 1};
    FList->setCurrentItem(FList->topLevelItem(0));
    FindControl<QCheckBox>(FForm->Panel(), "cbxBatch")->setChecked(false);
    FindControl<QAbstractButton>(FForm->Panel(), "btnExtract")->click();
    ASSERT_TRUE(RunEnds());
    QDir folder(proj.OutputFolder(*FList->TaskOfRow(0)));
    const QStringList frames = folder.entryList({"a_*"}, QDir::Files);
    // Stops here on a wrong count; with no files the loop below would check nothing and pass.
    ASSERT_EQ(frames.size(), 2) << qPrintable(folder.path());
    for (const QString& name : frames) {
        const QImage picture(folder.filePath(name));
        // Setting the alpha bits on the read pixel leaves only the colour to compare. Point (2, 2)
        // lies under the logo; (8, 8) is well outside it and must keep the frame's own colour.
        EXPECT_EQ(picture.pixel(2, 2) | 0xff000000u, qRgb(255, 0, 0)) << qPrintable(name);
        EXPECT_NE(picture.pixel(8, 8) | 0xff000000u, qRgb(255, 0, 0)) << qPrintable(name);
    }
}

} // namespace
