/*
 * Two buttons share one rectangle and take turns by visibility. Clicks leave as the panel's own
 * signals, and the owner answers through ShowRunState.
 */
#include "RunButtons.h"

#include "TqamButton.h"
#include "WidgetKit.h"

TRunButtons::TRunButtons(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("pnlRun"));
    setGeometry(DESIGN_PLACE);
    const QRect place(QPoint(0, 0), DESIGN_PLACE.size());
    btnConvert = NewPictureButton("btnConvert", place, QString(), this);
    btnConvert->setText(tr("Convert"));
    btnCancel = NewPictureButton("btnCancel", place, QString(), this);
    btnCancel->setText(tr("Cancel"));
    btnCancel->hide();
    connect(btnConvert, &TqamButton::clicked, this, &TRunButtons::ConvertClicked);
    connect(btnCancel, &TqamButton::clicked, this, &TRunButtons::CancelClicked);
}

void TRunButtons::ShowRunState(IRunWindow::TRunState state)
{
    const bool idle = state == IRunWindow::TRunState::Idle;
    // Only the visibility of Convert changes here, so what EnableConvert set outlasts a run.
    btnConvert->setVisible(idle);
    btnCancel->setVisible(!idle);
    // Cancel stays visible but unavailable while stopping.
    btnCancel->setEnabled(state != IRunWindow::TRunState::Stopping);
}

void TRunButtons::EnableConvert(bool enabled)
{
    btnConvert->setEnabled(enabled);
}
