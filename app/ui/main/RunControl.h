#pragma once
// Converting from the main window: starts a run of the checked tasks (or
// extracts the frames of the focused one), shows its progress on the rows,
// the bar and the "n / N" label, and says at its end what happened. One run
// at a time: a new one starts only once the worker of the last has ended. It
// supplies the run's overwrite question and logo watermark, and talks to the
// window only through IRunWindow.
#include "ConvertTypes.h"
#include "MainParts.h"
#include "RunWindow.h"

#include <QObject>
#include <QString>

#include <memory>

class TCvProj;
class TCvTask;
class TLogoPainter;
class TRunReceiver;

// What the end of a run says: "All 8 files converted", "7 of 8 converted,
// 1 skipped", "Stopped: 3 of 8 converted".
QString RunSummaryText(int count, int completed, int skipped, int failed, bool cancelled);
// What "Find target" says for a task whose outputs have no folder to go to.
QString NoOutputFolderText(const TCvTask& task);
// The question at the end of a run that wrote something.
QString OpenOutputFolderQuestion(const QString& summary);

class TRunControl : public QObject, public IRunPart
{
    Q_OBJECT

public:
    TRunControl(IRunWindow& window, TCvProj& proj);
    ~TRunControl() override;

    void ConvertClick(bool imageMode) override;
    void CancelClick() override;
    void TargetClick() override;
    bool MayClose() override;

    // Where the run's messages arrive.
    TRunReceiver& Receiver() const { return *FReceiver; }
    IRunWindow::TRunState State() const { return FState; }
    // The logo of the latest run; nullptr before the first run with a logo.
    std::shared_ptr<TLogoPainter> LogoImage() const { return FLogoImage; }

private:
    // Which tasks the run converts; false (after telling the user) when none.
    bool ChooseTasks(bool imageMode);
    void Start(bool imageMode);
    void SetState(IRunWindow::TRunState state);
    TCustomDrawGIFProc DrawLogoCallback();

    void Progress(int index, int count, int percent);
    void JobSucceeded(int index, int count);
    void JobFailed(int index, const QString& text);
    void PutJobOutputInPlace(int index) const;
    void JobSkipped(int index, int count);
    void Finished(int completed, int skipped, int failed, bool cancelled);
    void ShowEnd();
    void ShowCounter(int done, int count, int percentOfRun);
    void MarkJob(int index, IRunWindow::TRowMark mark, const QString& progress);

    struct TEnd
    {
        int Completed = 0;
        int Skipped = 0;
        int Failed = 0;
        bool Cancelled = false;
    };

    IRunWindow& FWindow;
    TCvProj& FProj;
    std::unique_ptr<TRunReceiver> FReceiver;
    std::shared_ptr<TLogoPainter> FLogoImage;
    IRunWindow::TRunState FState = IRunWindow::TRunState::Idle;
    bool FImageMode = false;
    int FJobCount = 0;
    int FFirstDone = -1;   // index of the first job written
    int FCurrent = -1;     // the job under way, -1 between jobs
    QString FFailure;      // the failed job's reason, shown at the end
    bool FAskingCancel = false;
    bool FCloseWhenEnded = false;
    std::unique_ptr<TEnd> FPendingEnd;  // an end waiting for the cancel question to close
};
