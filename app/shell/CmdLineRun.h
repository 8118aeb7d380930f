#pragma once
// One command-line conversion: turns the request into a task of the project,
// starts its job, keeps the progress line on standard error and decides the
// exit status from the first outcome the engine reports. It receives its run's
// messages itself: no window is made. SIGINT and SIGTERM cancel the job as a
// user's cancel does; the program then ends with status 130 or 143 through
// its normal shutdown (configuration saved, log closed).
#include "CommandLine.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class TCvProj;
class TCvTask;
class TRunReceiver;
class TStopSignals;

class TCmdLineRun
{
public:
    // end: what ends the program with an exit status; called at most once.
    TCmdLineRun(const TCmdLineRequest& request, TCvProj& proj, std::function<void(int exitCode)> end);
    ~TCmdLineRun();
    TCmdLineRun(const TCmdLineRun&) = delete;
    TCmdLineRun& operator=(const TCmdLineRun&) = delete;

    // Adds the input as a task and starts its job. False when the run already
    // ended (an output type the program does not write); raises when the
    // input is no supported picture.
    bool Start();
    // Where the run's messages arrive (tests post to it).
    TRunReceiver& Receiver() { return *FReceiver; }

    bool Ended() const { return FEnded; }
    void SetEnd(std::function<void(int exitCode)> end) { FEnd = std::move(end); }

private:
    void Progress(int percent);
    void Success();
    void Failure(const QString& text);
    void Finish(int completed);
    bool ApplyOutput(TCvTask& task, bool imageMode);
    void CatchStopSignals();
    void StopRequested(int signalNumber);
    void ShowProgress(int percent);
    void End(int exitCode, bool reportOutput);
    void EndProgressLine();

    const TCmdLineRequest FRequest;
    TCvProj& FProj;
    std::function<void(int)> FEnd;
    std::unique_ptr<TRunReceiver> FReceiver;
    bool FEnded = false;
    QString FInput;
    QString FTarget;  // where the job writes, for the user
    QElapsedTimer FClock;
    TProgressShown FShown;
    std::unique_ptr<QTimer> FTicker;  // keeps the elapsed time going on a terminal
    std::unique_ptr<TStopSignals> FStopSignals;
    int FStopSignal = 0;              // the signal that cancelled the run, 0 when none
};
