#pragma once
// The program's main window. It owns the project of the program run, receives
// the engine's messages, starts the install tracking when it is first shown
// and saves the configuration when it goes. In command-line mode it stays
// hidden and converts the one requested file.
#include "CommandLine.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class TCmdLineRun;
class TCvProj;
class TEngineMessageEvent;
class TInstallTrackThread;

class TMainForm : public QWidget
{
    Q_OBJECT

public:
    // request: the command-line request; in command-line mode the window
    // stays hidden and ends the application when the job has reported.
    explicit TMainForm(const TCmdLineRequest& request = TCmdLineRequest(), QWidget* parent = nullptr);
    // Waits for the tracking thread, saves the configuration, then frees the
    // project (stopping a running conversion).
    ~TMainForm() override;

    // Converts the request's input file at once, overwriting existing outputs;
    // the application ends with status 0 when the job succeeded, 1 otherwise.
    // Raises when the input is no supported picture.
    void RunCommandLineConversion();
    // What ends a command-line run; by default the application exits with the
    // status once its message loop runs.
    void SetCommandLineEnd(std::function<void(int exitCode)> end);

    TCvProj& Proj() { return *FProj; }
    bool Converting() const { return FConverting; }
    // Started the first time the window is shown, when tracking is needed.
    TInstallTrackThread* InstallTrackThread() const { return FInstallTrackThread.get(); }
    // The addresses the tracking thread asks; the build's by default.
    void SetTrackingAddresses(const QString& trackUrl, const QString& partnerUrl);

public slots:
    // Another instance was started: come to the front.
    void OtherInstanceStarted();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void EngineMessage(const TEngineMessageEvent& message);
    void ConvertProgress(int index, int count, int percent);
    void ConvertSuccess(int count, int index);
    void ConvertError(const QString& text, int index);
    void ConvertFinish(int completed, int first);
    void EnterConvertingState();
    void LeaveConvertingState();

    void StartInstallTracking();
    void SaveConfiguration() const;

    QLabel* lblTitle = nullptr;
    std::unique_ptr<TCvProj> FProj;
    std::unique_ptr<TInstallTrackThread> FInstallTrackThread;
    QString FTrackUrl;
    QString FPartnerUrl;
    bool FConverting = false;
    // Set in command-line mode: the run the engine's messages end.
    std::unique_ptr<TCmdLineRun> FCmdLineRun;
};
