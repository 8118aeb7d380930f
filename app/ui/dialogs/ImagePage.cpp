/*
 * Edits the format and quality of a task's extracted pictures. The format is stored as its index
 * in the list, while the quality is free text that is clamped on saving. The quality box follows
 * the format, through a link made at construction and an explicit update after loading.
 */
#include "ImagePage.h"

#include "CvTask.h"
#include "ImageQualityBox.h"
#include "UIUtils.h"
#include "WidgetKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

TImagePage::TImagePage(QWidget* parent)
    : TOutputPage(parent)
{
    setObjectName(QStringLiteral("tsImage"));
    cbFormat = NewDropDown("cbFormat", ImageFormatChoices(), this);
    cbQuality = NewEditableCombo("cbQuality", ImageQualityChoices(), this);
    for (QComboBox* combo : {cbFormat, cbQuality})
        combo->setFixedWidth(120);

    QGridLayout* grid = NewPageGrid(this);
    grid->addWidget(NewFieldLabel(QStringLiteral("Image format"), cbFormat, this), 0, 0);
    grid->addWidget(cbFormat, 0, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Image quality"), cbQuality, this), 1, 0);
    grid->addWidget(cbQuality, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    // Needs both combos to exist; it also sets the initial enabled state.
    LinkQualityToFormat(cbFormat, cbQuality);
}

QList<QWidget*> TImagePage::KeyboardOrder() const
{
    return {cbFormat, cbQuality};
}

void TImagePage::LoadTask(const TCvTask& task)
{
    // The stored format serves directly as the index, so the list's order must match the
    // TGPImageType values.
    SetControlValue(cbFormat, int(task.FImageFormat));
    SetControlValue(cbQuality, QString::number(task.FImageQuality));
    EnableQualityForFormat(cbFormat, cbQuality);
}

void TImagePage::SaveTask(TCvTask& task) const
{
    // With nothing selected, the task keeps its format.
    task.FImageFormat = static_cast<TGPImageType>(SelectedIndex(cbFormat, task.FImageFormat));
    task.FImageQuality = static_cast<std::uint8_t>(ImageQualityFromText(cbQuality->currentText()));
}
