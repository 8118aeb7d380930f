/*
 * Edits how a task's output repeats: up to a duration, a number of times, or not at all. The
 * dialog fills the page with LoadTask, asks TypedValues for what needs a range check and then
 * reads it back with SaveTask. The checked radio button is the page's only record of the mode, and
 * ShowChosenBox derives from it which box is visible. A hidden box keeps its contents, so SaveTask
 * stores duration and count whatever the mode.
 */
#include "LoopPage.h"

#include "CvTask.h"
#include "Ffvclutils.h"
#include "UIUtils.h"
#include "WidgetKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Shared by FormatPTS and StrToPTS, so a duration is read back as it was written; it matches the
// three places after the dot in the input mask.
constexpr int DURATION_DIGITS = 3;

} // namespace

TLoopPage::TLoopPage(QWidget* parent)
    : TOutputPage(parent)
{
    setObjectName(QStringLiteral("tsLoop"));
    rbLoopOutput = NewRadioButton("rbLoopOutput", QStringLiteral("Loop (specify output duration)"), this);
    edtDuration = new QLineEdit(this);
    edtDuration->setObjectName(QStringLiteral("edtDuration"));
    edtDuration->setInputMask(QStringLiteral("99:99:99.999;_"));
    edtDuration->setMaxLength(12);
    edtDuration->setFixedWidth(edtDuration->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.0000")) + 12);
    rbLoopTimes = NewRadioButton("rbLoopTimes", QStringLiteral("Loop (specify replay times)"), this);
    cbLoopTimes = NewEditableCombo("cbLoopTimes", {"0", "1", "2", "3", "4"}, this);
    cbLoopTimes->setFixedWidth(edtDuration->width());
    rbNoLoop = NewRadioButton("rbNoLoop", QStringLiteral("No loop"), this);
    rbNoLoop->setChecked(true);
    KeepPlaceWhenHidden(edtDuration);
    KeepPlaceWhenHidden(cbLoopTimes);

    QGridLayout* grid = NewPageGrid(this);
    grid->addWidget(rbLoopOutput, 0, 0);
    grid->addWidget(edtDuration, 0, 1);
    grid->addWidget(rbLoopTimes, 1, 0);
    grid->addWidget(cbLoopTimes, 1, 1);
    grid->addWidget(rbNoLoop, 2, 0);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);

    for (QRadioButton* button : {rbLoopOutput, rbLoopTimes, rbNoLoop})
        connect(button, &QRadioButton::toggled, this, &TLoopPage::ShowChosenBox);
}

QList<QWidget*> TLoopPage::KeyboardOrder() const
{
    return {rbLoopOutput, edtDuration, rbLoopTimes, cbLoopTimes, rbNoLoop};
}

void TLoopPage::LoadTask(const TCvTask& task)
{
    SetControlValue(rbLoopOutput, task.FLoopMode == LM_DURATION);
    SetControlValue(rbLoopTimes, task.FLoopMode == LM_TIMES);
    // A mode that is neither duration nor times shows as "No loop", and SaveTask then stores it as
    // LM_NONE.
    SetControlValue(rbNoLoop, task.FLoopMode != LM_DURATION && task.FLoopMode != LM_TIMES);
    SetControlValue(edtDuration, FormatPTS(task.FLoopDuration, DURATION_DIGITS));
    SetControlValue(cbLoopTimes, QString::number(task.FLoopTimes));
    // Needed because a button that keeps its state emits no toggled: on a new page "No loop" is
    // already checked, so loading such a task would leave both boxes showing.
    ShowChosenBox();
}

void TLoopPage::SaveTask(TCvTask& task) const
{
    task.FLoopMode = rbLoopOutput->isChecked() ? LM_DURATION : rbLoopTimes->isChecked() ? LM_TIMES : LM_NONE;
    task.FLoopDuration = StrToPTS(edtDuration->text(), DURATION_DIGITS);
    task.FLoopTimes = CountFromText(cbLoopTimes->currentText());
}

QList<TOutputPage::TTypedValue> TLoopPage::TypedValues() const
{
    // The replay times count only when they are the chosen way.
    if (!rbLoopTimes->isChecked())
        return {};
    return {{cbLoopTimes, QStringLiteral("Replay times"), ReplayTimesRange(),
             NumberOrDefault(cbLoopTimes->currentText(), 0), {}}};
}

// Reads the buttons, not the signal's argument, so the two signals of one switch end in the same
// state.
void TLoopPage::ShowChosenBox()
{
    edtDuration->setVisible(rbLoopOutput->isChecked());
    cbLoopTimes->setVisible(rbLoopTimes->isChecked());
}
