#pragma once
// Converting from the main window: starts a run of the checked tasks (or
// extracts the frames of the focused one), shows its progress on the rows,
// the bar and the "n / N" label, ends it on success, failure or a confirmed
// cancel, and supplies the run's overwrite question and logo watermark.
#include "ConvertTypes.h"
#include "MainParts.h"

#include <QObject>
#include <QString>

#include <memory>

class QTreeWidgetItem;
class TCvProj;
class TLogoPainter;
class TMainForm;

class TRunControl : public QObject, public IRunPart
{
    Q_OBJECT

public:
    // Wires itself to the window's Convert, Extract, Cancel and Find target.
    explicit TRunControl(TMainForm& form);
    ~TRunControl() override;

    // Convert (sender btnConvert) or extract the frames (any other sender:
    // the settings panel's "Extract image serial").
    void btnConvertClick(QObject* sender);
    // Asks "Cancel conversion now?"; true when the run was cancelled.
    bool btnCancelClick();
    // Opens the folder of the output file (selected when it exists).
    void btnTargetClick();

    void ConvertProgress(int index, int count, int percent);
    void ConvertSuccess(int count, int index);
    void ConvertError(const QString& text, int index);
    void ConvertFinish(int completed, int first);

    void EngineMessage(const TEngineMessageEvent& message) override;
    void CancelClick() override { btnCancelClick(); }

    // The logo of the latest run; nullptr before the first run with a logo.
    std::shared_ptr<TLogoPainter> LogoImage() const { return FLogoImage; }

private:
    // Takes the check boxes into the tasks and resets the rows; the count of
    // checked rows.
    int TakeCheckedRows();
    void ShowJobProgress(int index, int count);
    QTreeWidgetItem* ItemOfJob(int index) const;
    TCustomDrawGIFProc DrawLogoCallback();
    QString Caption() const;

    TMainForm& FForm;
    TCvProj& FProj;
    std::shared_ptr<TLogoPainter> FLogoImage;
};
