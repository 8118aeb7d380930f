// Converting from the main window: the progress on rows, bar and label, the
// notices and questions of a run, extracting the focused task alone, whole
// runs to real files, and the logo watermark.
#include "FindControl.h"
#include "CvConfig.h"
#include "CvProj.h"
#include "EngineMessage.h"
#include "EventLoop.h"
#include "GifWriter.h"
#include "MainFrm.h"
#include "RunControl.h"
#include "SettingsPanel.h"
#include "ShellFixture.h"
#include "TaskListView.h"
#include "TqamButton.h"
#include "TqamProgressBar.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

const QString AskCancel = QStringLiteral("AskYesNo Cancel conversion now?");
const QString AskOpenFolder =
    QStringLiteral("AskYesNo Convert successfully. Click [Yes] to open the folder of the output file.");

class RunControlTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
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

    QString MakePicture(const QString& name, QSize size, QColor colour)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = FilePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    void Send(unsigned msg, qintptr wParam, qintptr lParam, const QString& text = {})
    {
        TEngineMessageEvent event(msg, wParam, lParam, text);
        QCoreApplication::sendEvent(FForm.get(), &event);
    }

    bool RunEnds() { return SpinUntil([this] { return !FForm->Converting() && !FForm->Proj().Running(); }, 60000); }
    QString Cell(int row) const { return FList->topLevelItem(row)->text(TTaskListView::colProgress); }
    bool Asked(const QString& call) { return FakePrompts().Calls.contains(call); }

    QTemporaryDir FFiles;
    std::unique_ptr<TMainForm> FForm;
    TTaskListView* FList = nullptr;
};

TEST_F(RunControlTest, ProgressAndSuccessMessagesFillRowsBarAndLabel)
{
    FList->AddFiles({MakeGif("a.gif"), MakeGif("b.gif"), MakeGif("c.gif")});
    FForm->EnterConvertingState();
    Send(WM_CONVERT_PROGRESS, 0 | (3 << 16), 57);
    EXPECT_EQ(FindControl<QLabel>(FForm.get(), "lblProgress")->text(), "1 / 3");
    EXPECT_EQ(FindControl<TqamProgressBar>(FForm.get(), "ProgressBar1")->Percent(), 33) << "before the first job has finished";
    EXPECT_TRUE(FindControl<TqamProgressBar>(FForm.get(), "ProgressBar1")->isVisible());
    EXPECT_EQ(Cell(0), "57%");

    Send(WM_CONVERT_SUCCESS, 3, 2);
    EXPECT_EQ(FindControl<QLabel>(FForm.get(), "lblProgress")->text(), "3 / 3");
    EXPECT_EQ(FindControl<TqamProgressBar>(FForm.get(), "ProgressBar1")->Percent(), 100);
    EXPECT_EQ(Cell(2), "100%");
    EXPECT_EQ(Cell(1), "");

    Send(WM_CONVERT_ERROR, 0, 1, "Bad frame");
    EXPECT_FALSE(FForm->Converting());
    EXPECT_TRUE(Asked("ShowMessage Conversion failed!\n\nError message:\nBad frame"));
    const int shown = FakePrompts().Calls.size();
    Send(WM_CONVERT_ERROR, 0, 1, USER_CANCEL);
    Send(WM_CONVERT_FINISH, 0, 0);  // every job skipped
    EXPECT_EQ(FakePrompts().Calls.size(), shown) << "no box for a cancel, no question without output";
}

TEST_F(RunControlTest, NothingCheckedStartsNoRun)
{
    EXPECT_FALSE(FForm->btnConvert->isEnabled()) << "nothing to convert on an empty list";
    emit FForm->btnConvert->clicked();  // the handler still answers
    EXPECT_TRUE(Asked("ShowMessage Please add gif files you want to convert."));
    FList->AddFiles({MakeGif("a.gif")});
    FList->topLevelItem(0)->setCheckState(TTaskListView::colNumber, Qt::Unchecked);
    FForm->btnConvert->click();
    EXPECT_TRUE(Asked("ShowMessage Please select gif files you want to convert."));
    EXPECT_FALSE(FForm->Converting());
    EXPECT_EQ(FForm->Proj().FThread, nullptr);
}

TEST_F(RunControlTest, CancelIsAskedAndNoKeepsTheRun)
{
    FList->AddFiles({MakeGif("a.gif")});
    FForm->EnterConvertingState();
    FakePrompts().YesNoAnswers = {false};
    FForm->btnCancel->click();
    EXPECT_TRUE(Asked(AskCancel));
    EXPECT_TRUE(FForm->Converting());
    EXPECT_TRUE(FForm->btnCancel->isVisible());

    FakePrompts().Calls.clear();
    FakePrompts().YesNoAnswers = {false, true};
    EXPECT_FALSE(FForm->close()) << "No keeps the window";
    EXPECT_TRUE(Asked(AskCancel));
    EXPECT_TRUE(FForm->close());
    EXPECT_FALSE(FForm->Converting());
}

TEST_F(RunControlTest, ExtractWithoutBatchConvertsTheFocusedTaskAlone)
{
    FList->AddFiles({MakeGif("a.gif"), MakeGif("b.gif"), MakeGif("c.gif")});
    for (int row : {0, 2})
        FList->SetProgressText(FList->topLevelItem(row), "kept");
    FList->setCurrentItem(FList->topLevelItem(1));
    FindControl<QCheckBox>(FForm->Panel(), "cbxBatch")->setChecked(false);
    FindControl<QAbstractButton>(FForm->Panel(), "btnExtract")->click();
    EXPECT_TRUE(FForm->Converting());
    ASSERT_TRUE(RunEnds());
    const TCvProj& proj = FForm->Proj();
    EXPECT_EQ(proj.CheckedTask(0), FList->TaskOfRow(1));
    EXPECT_EQ(proj.CheckedTask(1), nullptr);
    EXPECT_EQ(Cell(0), "kept");
    EXPECT_EQ(Cell(2), "kept");
    EXPECT_EQ(Cell(1), "100%");
    EXPECT_TRUE(Asked(AskOpenFolder));
    const QDir folder(FFiles.path());
    EXPECT_EQ(folder.entryList({"b_*"}, QDir::Files).size(), 3);
    EXPECT_TRUE(folder.entryList({"a_*", "c_*"}, QDir::Files).isEmpty());
}

TEST_F(RunControlTest, TwoGifsAndAPictureToRealVideos)
{
    FList->AddFiles({MakeGif("one.gif"), MakeGif("two.gif", 5), MakePicture("three.png", {16, 12}, Qt::red)});
    FakePrompts().YesNoAnswers = {true};
    FForm->btnConvert->click();
    ASSERT_TRUE(RunEnds());
    TCvProj& proj = FForm->Proj();
    for (int row = 0; row < 3; ++row) {
        const QString output = proj.OutputFile(*FList->TaskOfRow(row));
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(output);
        EXPECT_GT(file.size(), 100);
        EXPECT_EQ(Cell(row), "100%");
    }
    EXPECT_EQ(FindControl<QLabel>(FForm.get(), "lblProgress")->text(), "3 / 3");
    EXPECT_TRUE(FakePrompts().Calls.contains("OpenDir " + proj.OutputFolder(*FList->TaskOfRow(0))));
}

TEST_F(RunControlTest, FindTargetShowsTheFileTheRunWrote)
{
    FList->AddFiles({MakeGif("one.gif")});
    FakePrompts().YesNoAnswers = {false};
    FForm->btnConvert->click();
    ASSERT_TRUE(RunEnds());
    const std::vector<TConvertFlagV> jobs = FForm->Proj().BuildJobs(false);
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_TRUE(QFileInfo(jobs[0].FOutputFile).isFile()) << qPrintable(jobs[0].FOutputFile);
    FList->setCurrentItem(FList->topLevelItem(0));
    FindControl<QAbstractButton>(FForm->Panel(), "btnTarget")->click();
    EXPECT_EQ(FakePrompts().Calls.last(), "OpenFileDir " + jobs[0].FOutputFile);
}

TEST_F(RunControlTest, ARunWithTheLogoStampsEveryExtractedFrame)
{
    FList->AddFiles({MakeGif("a.gif", 2)});
    TCvProj& proj = FForm->Proj();
    proj.FLogo = TLogoSet{true, MakePicture("logo.png", {4, 3}, Qt::red), LP_TOP_LEFT, 1, 1};
    FList->setCurrentItem(FList->topLevelItem(0));
    FindControl<QCheckBox>(FForm->Panel(), "cbxBatch")->setChecked(false);
    FindControl<QAbstractButton>(FForm->Panel(), "btnExtract")->click();
    ASSERT_TRUE(RunEnds());
    QDir folder(proj.OutputFolder(*FList->TaskOfRow(0)));
    const QStringList frames = folder.entryList({"a_*"}, QDir::Files);
    ASSERT_EQ(frames.size(), 2) << qPrintable(folder.path());
    for (const QString& name : frames) {
        const QImage picture(folder.filePath(name));
        EXPECT_EQ(picture.pixel(2, 2) | 0xff000000u, qRgb(255, 0, 0)) << qPrintable(name);
        EXPECT_NE(picture.pixel(8, 8) | 0xff000000u, qRgb(255, 0, 0)) << qPrintable(name);
    }
}

} // namespace
