#include "RunControl.h"

#include "App.h"
#include "CvProj.h"
#include "EngineMessage.h"
#include "ListSidePanel.h"
#include "LogoPainter.h"
#include "MainFrm.h"
#include "OverwriteFrm.h"
#include "Prompts.h"
#include "SettingsPanel.h"
#include "TaskListView.h"
#include "TqamButton.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"
#include "TqamProgressBar.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>

#include <exception>

namespace {

const QString NothingToConvert = QStringLiteral("Please add gif files you want to convert.");
const QString NothingChecked = QStringLiteral("Please select gif files you want to convert.");
const QString AskCancel = QStringLiteral("Cancel conversion now?");
const QString AskOpenFolder =
    QStringLiteral("Convert successfully. Click [Yes] to open the folder of the output file.");

int JobPercent(int index, int count)
{
    return (index + 1) * 100 / count;
}

} // namespace

TRunControl::TRunControl(TMainForm& form) : FForm(form), FProj(form.Proj())
{
    TSettingsPanel& panel = *form.Panel();
    connect(form.btnConvert, &QAbstractButton::clicked, this, [this] { btnConvertClick(FForm.btnConvert); });
    connect(&panel, &TSettingsPanel::ExtractClicked, this, [this] { btnConvertClick(FForm.Panel()); });
    connect(form.btnCancel, &QAbstractButton::clicked, this, [this] { btnCancelClick(); });
    connect(&panel, &TSettingsPanel::FindTargetClicked, this, &TRunControl::btnTargetClick);
}

TRunControl::~TRunControl() = default;

QString TRunControl::Caption() const
{
    return FForm.windowTitle();
}

void TRunControl::btnConvertClick(QObject* sender)
{
    TSettingsPanel& panel = *FForm.Panel();
    panel.SaveControlToTask(FForm.FocusedTask(), nullptr);
    const bool imageMode = sender != FForm.btnConvert;
    if (!imageMode || panel.BatchExtract()) {
        if (TakeCheckedRows() == 0) {
            Prompts().ShowMessage(FForm.TaskList()->topLevelItemCount() == 0 ? NothingToConvert : NothingChecked,
                                  Caption(), TMsgIcon::Information);
            return;
        }
    } else {
        TCvTask* focused = FForm.FocusedTask();
        if (!focused)
            return;
        for (int i = 0; i < FProj.FTasks.Count(); ++i)
            FProj.FTasks.Items(i)->FChecked = false;
        focused->FChecked = true;
    }

    FForm.EnterConvertingState();
    // The previous run's logo stays with that run's callback until its worker
    // is gone; this run reads the logo file anew.
    FLogoImage.reset();
    try {
        FProj.StartConversion(&FForm, imageMode, MakeOverwritePrompt(),
                              FProj.FLogo.UseLogo ? DrawLogoCallback() : TCustomDrawGIFProc());
    } catch (const std::exception& e) {
        FForm.LeaveConvertingState();
        Prompts().ShowMessage(ConversionFailedText(QString::fromUtf8(e.what())), Caption(), TMsgIcon::Error);
    }
}

int TRunControl::TakeCheckedRows()
{
    TTaskListView& list = *FForm.TaskList();
    int checked = 0;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        TCvTask* task = list.TaskOfRow(row);
        if (!task)
            continue;
        QTreeWidgetItem* item = list.topLevelItem(row);
        task->FChecked = list.IsRowChecked(row);
        list.SetRowIcon(item, TTaskListView::TaskImageIndex(*task));
        list.SetProgressText(item, QString());
        if (task->FChecked)
            ++checked;
    }
    return checked;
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

bool TRunControl::btnCancelClick()
{
    if (!Prompts().AskYesNo(AskCancel, Caption()))
        return false;
    FProj.Cancel();
    FForm.LeaveConvertingState();
    return true;
}

void TRunControl::btnTargetClick()
{
    // The file the run writes for the focused task, as the run names it.
    if (const TCvTask* task = FForm.FocusedTask()) {
        OpenFileDirOrTell(FProj.OutputFile(*task), Caption());
        return;
    }
    const QString output = FForm.Panel()->OutputText();
    if (!output.isEmpty())
        OpenDirOrTell(output, Caption());
}

void TRunControl::EngineMessage(const TEngineMessageEvent& message)
{
    const auto wParam = static_cast<int>(message.WParam);
    const auto lParam = static_cast<int>(message.LParam);
    switch (message.Msg) {
    case WM_CONVERT_PROGRESS:
        ConvertProgress(wParam & 0xFFFF, (wParam >> 16) & 0xFFFF, lParam);
        break;
    case WM_CONVERT_SUCCESS:
        ConvertSuccess(wParam, lParam);
        break;
    case WM_CONVERT_ERROR:
        // The event's own copy: the worker's text may be gone by now.
        ConvertError(message.Text, lParam);
        break;
    case WM_CONVERT_FINISH:
        ConvertFinish(wParam, lParam);
        break;
    default:
        break;
    }
}

QTreeWidgetItem* TRunControl::ItemOfJob(int index) const
{
    const TCvTask* task = FProj.CheckedTask(index);
    return task ? FForm.TaskList()->FindItemOfTask(task) : nullptr;
}

void TRunControl::ShowJobProgress(int index, int count)
{
    FForm.ListSide()->ShowRunProgress(count > 0 ? JobPercent(index, count) : -1,
                                      QStringLiteral("%1 / %2").arg(index + 1).arg(count));
}

void TRunControl::ConvertProgress(int index, int count, int percent)
{
    ShowJobProgress(index, count);
    QTreeWidgetItem* item = ItemOfJob(index);
    if (!item)
        return;
    TTaskListView& list = *FForm.TaskList();
    list.SetRowIcon(item, TTaskListView::riConverting);
    list.SetProgressText(item, QString::number(percent) + QLatin1Char('%'));
    list.scrollToItem(item);
}

void TRunControl::ConvertSuccess(int count, int index)
{
    if (QTreeWidgetItem* item = ItemOfJob(index)) {
        TTaskListView& list = *FForm.TaskList();
        list.SetRowIcon(item, TTaskListView::riDone);
        list.SetProgressText(item, QStringLiteral("100%"));
        list.scrollToItem(item);
    }
    ShowJobProgress(index, count);
}

void TRunControl::ConvertError(const QString& text, int index)
{
    if (QTreeWidgetItem* item = ItemOfJob(index))
        FForm.TaskList()->SetRowIcon(item, TTaskListView::riFailed);
    FForm.LeaveConvertingState();
    if (text != USER_CANCEL)
        Prompts().ShowMessage(ConversionFailedText(text), Caption(), TMsgIcon::Error);
}

void TRunControl::ConvertFinish(int completed, int first)
{
    FForm.LeaveConvertingState();
    if (completed <= 0 || !Prompts().AskYesNo(AskOpenFolder, Caption()))
        return;
    const TCvTask* task = FProj.CheckedTask(first);
    if (!task && FProj.FTasks.Count() > 0)
        task = FProj.FTasks.Items(0);
    if (task)
        OpenDirOrTell(FProj.OutputFolder(*task), Caption());
}
