#include "RunControl.h"

#include "App.h"
#include "CvProj.h"
#include "LogoPainter.h"
#include "NameAliases.h"
#include "OverwriteFrm.h"
#include "Prompts.h"
#include "RunReceiver.h"

#include <QFileInfo>
#include <QPainter>

#include <exception>

namespace {

const QString NothingToConvert = QStringLiteral("Please add gif files you want to convert.");
const QString NothingChecked = QStringLiteral("Please select gif files you want to convert.");
const QString AskCancel = QStringLiteral("Cancel conversion now?");

using TRunState = IRunWindow::TRunState;
using TRowMark = IRunWindow::TRowMark;

} // namespace

QString RunSummaryText(int count, int completed, int skipped, int failed, bool cancelled)
{
    if (!cancelled && completed == count && count > 0)
        return count == 1 ? QStringLiteral("The file was converted")
                          : QStringLiteral("All %1 files converted").arg(count);
    QString text = QStringLiteral("%1 of %2 converted").arg(completed).arg(count);
    if (skipped > 0)
        text += QStringLiteral(", %1 skipped").arg(skipped);
    if (failed > 0)
        text += QStringLiteral(", %1 failed").arg(failed);
    return cancelled ? QStringLiteral("Stopped: ") + text : text;
}

QString NoOutputFolderText(const TCvTask& task)
{
    return QStringLiteral("\"%1\" has no output folder yet. Type or choose one in the Output box, or tick "
                          "\"Use input path\".")
        .arg(QFileInfo(TNameAliases::Instance().Shown(task.FInputFile)).fileName());
}

QString OpenOutputFolderQuestion(const QString& summary)
{
    return summary + QStringLiteral(".\n\nOpen the output folder?");
}

TRunControl::TRunControl(IRunWindow& window, TCvProj& proj)
    : FWindow(window), FProj(proj), FReceiver(std::make_unique<TRunReceiver>())
{
    TRunReceiver* receiver = FReceiver.get();
    connect(receiver, &TRunReceiver::Progress, this, &TRunControl::Progress);
    connect(receiver, &TRunReceiver::JobSucceeded, this, &TRunControl::JobSucceeded);
    connect(receiver, &TRunReceiver::JobFailed, this, &TRunControl::JobFailed);
    connect(receiver, &TRunReceiver::JobSkipped, this, &TRunControl::JobSkipped);
    connect(receiver, &TRunReceiver::Finished, this, &TRunControl::Finished);
}

TRunControl::~TRunControl() = default;

void TRunControl::ConvertClick(bool imageMode)
{
    // One run at a time: the window shows Cancel until the last run's worker
    // has ended, but a click may already wait in the queue.
    if (FState != TRunState::Idle || !ChooseTasks(imageMode))
        return;
    Start(imageMode);
}

bool TRunControl::ChooseTasks(bool imageMode)
{
    TCvTask* focused = FWindow.SaveFocusedTask();
    if (!imageMode || FWindow.BatchExtract()) {
        if (FWindow.TakeCheckedRows() > 0)
            return true;
        Prompts().ShowMessage(FProj.FTasks.Count() == 0 ? NothingToConvert : NothingChecked, FWindow.Caption(),
                              TMsgIcon::Information);
        return false;
    }
    // Extracting without "Batch extract": the focused task alone, whatever
    // the check boxes say.
    if (!focused)
        return false;
    for (int i = 0; i < FProj.FTasks.Count(); ++i)
        FProj.FTasks.Items(i)->FChecked = false;
    focused->FChecked = true;
    return true;
}

void TRunControl::Start(bool imageMode)
{
    FImageMode = imageMode;
    FJobCount = 0;
    for (int i = 0; FProj.CheckedTask(i); ++i)
        ++FJobCount;
    FFirstDone = -1;
    FCurrent = -1;
    FFailure.clear();
    FCloseWhenEnded = false;
    SetState(TRunState::Converting);
    FWindow.ShowRunProgress(0, QString());
    // The previous run's logo stays with that run's callback until its worker
    // is gone; this run reads the logo file anew.
    FLogoImage.reset();
    try {
        FProj.StartConversion(FReceiver.get(), imageMode, MakeOverwritePrompt(),
                              FProj.FLogo.UseLogo ? DrawLogoCallback() : TCustomDrawGIFProc());
    } catch (const std::exception& e) {
        SetState(TRunState::Idle);
        Prompts().ShowMessage(ConversionFailedText(QString::fromUtf8(e.what())), FWindow.Caption(), TMsgIcon::Error);
        return;
    }
    FReceiver->Follow(FProj.RunId());
}

void TRunControl::SetState(TRunState state)
{
    FState = state;
    FWindow.SetRunState(state);
}

TCustomDrawGIFProc TRunControl::DrawLogoCallback()
{
    FLogoImage = std::make_shared<TLogoPainter>(FProj.FLogo, FProj.Environment().Log);
    // The callback keeps its own reference: the picture lives as long as the
    // worker that draws with it, whatever the window starts meanwhile.
    return [logo = FLogoImage](QPainter* graphic, int w, int h, int, int) {
        if (graphic)
            logo->DrawLogo(*graphic, w, h);
    };
}

void TRunControl::CancelClick()
{
    if (FState != TRunState::Converting)
        return;
    FAskingCancel = true;
    const bool yes = Prompts().AskYesNo(AskCancel, FWindow.Caption());
    FAskingCancel = false;
    if (yes && FState == TRunState::Converting) {
        FProj.Cancel();
        // The worker reports its end; until then no new run starts.
        SetState(TRunState::Stopping);
    }
    // The run ended while the question was open: its end shows now.
    if (FPendingEnd)
        ShowEnd();
}

bool TRunControl::MayClose()
{
    if (FState == TRunState::Converting)
        CancelClick();
    if (FState == TRunState::Idle)
        return true;
    if (FState == TRunState::Stopping)
        FCloseWhenEnded = true;
    return false;
}

void TRunControl::TargetClick()
{
    // The file the run writes for the focused task, as the run names it.
    if (const TCvTask* task = FWindow.FocusedTask()) {
        // Without a folder the name alone would be looked up in the
        // program's working folder, which has nothing to do with the task.
        if (!FProj.HasOutputFolder(*task))
            Prompts().ShowMessage(NoOutputFolderText(*task), FWindow.Caption(), TMsgIcon::Information);
        else
            OpenFileDirOrTell(FProj.OutputFile(*task), FWindow.Caption());
        return;
    }
    const QString output = FWindow.ShownOutputFolder();
    if (!output.isEmpty())
        OpenDirOrTell(output, FWindow.Caption());
}

void TRunControl::MarkJob(int index, TRowMark mark, const QString& progress)
{
    if (const TCvTask* task = FProj.CheckedTask(index))
        FWindow.MarkRow(*task, mark, progress);
}

void TRunControl::ShowCounter(int done, int count, int percentOfRun)
{
    FWindow.ShowRunProgress(percentOfRun, QStringLiteral("%1 / %2").arg(done).arg(count));
}

// The bar shows the whole run: the jobs behind plus the share of the current one.
void TRunControl::Progress(int index, int count, int percent)
{
    if (count <= 0)
        return;
    FCurrent = index;
    ShowCounter(index + 1, count, (index * 100 + percent) / count);
    MarkJob(index, TRowMark::Converting, QString::number(percent) + QLatin1Char('%'));
}

void TRunControl::JobSucceeded(int index, int count)
{
    PutJobOutputInPlace(index);
    if (FFirstDone == -1)
        FFirstDone = index;
    FCurrent = -1;
    MarkJob(index, TRowMark::Done, QStringLiteral("100%"));
    if (count > 0)
        ShowCounter(index + 1, count, (index + 1) * 100 / count);
}

// What a job wrote under an alias (its input's name is not text) takes the
// real name as soon as the job is done.
void TRunControl::PutJobOutputInPlace(int index) const
{
    if (const TCvTask* task = FProj.CheckedTask(index))
        TNameAliases::Instance().PutInPlace(FImageMode ? FProj.OutputFolder(*task) : FProj.OutputFile(*task));
}

void TRunControl::JobSkipped(int index, int count)
{
    MarkJob(index, TRowMark::Waiting, QStringLiteral("Skipped"));
    if (count > 0)
        ShowCounter(index + 1, count, (index + 1) * 100 / count);
}

void TRunControl::JobFailed(int index, const QString& text)
{
    FCurrent = -1;
    MarkJob(index, TRowMark::Failed, QString());
    // Shown once the run has ended, so that no box stands over a running one.
    FFailure = text;
}

void TRunControl::Finished(int completed, int skipped, int failed, bool cancelled)
{
    if (cancelled && FCurrent >= 0)
        MarkJob(FCurrent, TRowMark::Waiting, QStringLiteral("Stopped"));
    FCurrent = -1;
    SetState(TRunState::Idle);
    FPendingEnd = std::make_unique<TEnd>(TEnd{completed, skipped, failed, cancelled});
    if (FCloseWhenEnded) {
        FPendingEnd.reset();
        FWindow.CloseWindow();
        return;
    }
    // The cancel question has nothing left to ask; the end shows once it is
    // closed.
    if (FAskingCancel) {
        Prompts().CloseQuestion();
        return;
    }
    ShowEnd();
}

void TRunControl::ShowEnd()
{
    const TEnd end = *std::exchange(FPendingEnd, nullptr);
    const QString caption = FWindow.Caption();
    const QString summary = RunSummaryText(FJobCount, end.Completed, end.Skipped, end.Failed, end.Cancelled);
    const QString logoFault = FLogoImage ? FLogoImage->Fault() : QString();
    if (!FFailure.isEmpty())
        Prompts().ShowMessage(ConversionFailedText(std::exchange(FFailure, QString())), caption, TMsgIcon::Error);
    if (end.Completed <= 0) {
        if (!logoFault.isEmpty())
            Prompts().ShowMessage(logoFault, caption, TMsgIcon::Warning);
        if (end.Failed == 0)
            Prompts().ShowMessage(summary + QLatin1Char('.'), caption, TMsgIcon::Information);
        return;
    }
    const QString question = OpenOutputFolderQuestion(summary);
    if (!Prompts().AskYesNo(logoFault.isEmpty() ? question : logoFault + QStringLiteral("\n\n") + question, caption))
        return;
    const TCvTask* task = FProj.CheckedTask(FFirstDone);
    if (!task && FProj.FTasks.Count() > 0)
        task = FProj.FTasks.Items(0);
    if (task)
        OpenDirOrTell(FProj.OutputFolder(*task), caption);
}
