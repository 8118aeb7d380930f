#include "CmdLineRun.h"

#include "App.h"
#include "BasUtils.h"
#include "ConvertTypes.h"
#include "CvProj.h"
#include "GPImage.h"
#include "ImageFileType.h"
#include "RunReceiver.h"
#include "StopSignals.h"
#include "TaskValues.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int TICK_MS = 1000;

} // namespace

TCmdLineRun::TCmdLineRun(const TCmdLineRequest& request, TCvProj& proj, std::function<void(int)> end)
    : FRequest(request), FProj(proj), FEnd(std::move(end)), FReceiver(std::make_unique<TRunReceiver>())
{
    QObject::connect(FReceiver.get(), &TRunReceiver::Progress, FReceiver.get(),
                     [this](int, int, int percent) { Progress(percent); });
    QObject::connect(FReceiver.get(), &TRunReceiver::JobSucceeded, FReceiver.get(), [this] { Success(); });
    QObject::connect(FReceiver.get(), &TRunReceiver::JobFailed, FReceiver.get(),
                     [this](int, const QString& text) { Failure(text); });
    QObject::connect(FReceiver.get(), &TRunReceiver::Finished, FReceiver.get(),
                     [this](int completed) { Finish(completed); });
}

TCmdLineRun::~TCmdLineRun() = default;

bool TCmdLineRun::Start()
{
    // Relative names are taken from the current folder, as the user typed them.
    FInput = QFileInfo(FRequest.FCmdInput).absoluteFilePath();
    TCvTask* task = FProj.AddTask(FInput);
    task->FChecked = true;
    // A picture's end is looked at only here: the window adds pictures
    // without reading their tails.
    const bool isGif = task->FImageKind == IMAGE_TYPE_GIF;
    if (isGif ? task->FCutShort : GPImageCutShort(FInput))
        ReportCutShort(FInput, task->FFrameCount, isGif);
    const bool imageMode = !FRequest.FCmdImageFormat.isEmpty();
    if (!ApplyOutput(*task, imageMode))
        return false;
    if (imageMode) {
        task->FImageFormat = ImageFormatFromWord(FRequest.FCmdImageFormat);
        task->FImageQuality = static_cast<std::uint8_t>(ClampImageQuality(FRequest.FCmdQuality));
    }
    FTarget = imageMode ? FProj.OutputFolder(*task) : FProj.OutputFile(*task);
    CatchStopSignals();
    FClock.start();
    // No overwrite question: existing files are replaced. A fresh project
    // draws no logo.
    FProj.StartConversion(FReceiver.get(), imageMode, nullptr, nullptr);
    FReceiver->Follow(FProj.RunId());
    return true;
}

void TCmdLineRun::CatchStopSignals()
{
    FStopSignals = std::make_unique<TStopSignals>();
    QObject::connect(FStopSignals.get(), &TStopSignals::Received, FStopSignals.get(),
                     [this](int signalNumber) { StopRequested(signalNumber); });
}

// The job is cancelled like a user's cancel: the engine removes what it had
// begun to write and reports the cancel, which ends the run.
void TCmdLineRun::StopRequested(int signalNumber)
{
    if (FEnded || FStopSignal != 0)
        return;
    FStopSignal = signalNumber;
    EndProgressLine();
    std::fputs("Cancelling the conversion\n", stderr);
    std::fflush(stderr);
    FProj.Cancel();
}

// False when the output names a video format the program does not write, or
// a video without a name.
bool TCmdLineRun::ApplyOutput(TCvTask& task, bool imageMode)
{
    if (FRequest.FCmdOutput.isEmpty())
        return true;  // the configuration's defaults decide, as for any new task
    const QFileInfo output(FRequest.FCmdOutput);
    if (imageMode) {
        FProj.FOutputDir = AddDirChar(output.absoluteFilePath());
    } else {
        task.FOutputName = output.completeBaseName();
        FProj.FOutputDir = ExtractFilePath(output.absoluteFilePath());
    }
    FProj.FUseInputDir = false;
    if (imageMode)
        return true;
    const TVideoFormat format = VideoFormatFromExt(output.suffix());
    const bool nameless = task.FOutputName.isEmpty();
    if (!IsSupportedFormat(format) || nameless) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(OutputRefusalText(FRequest.FCmdOutput, nameless)));
        End(EXIT_FAILED, false);
        return false;
    }
    ApplyVideoFormat(task, format, task.FVideoQuality, true);
    task.FOutputExtSpelling = QLatin1Char('.') + output.suffix();
    RecalcSizeAndBitrate(task);
    return true;
}

void TCmdLineRun::Progress(int percent)
{
    if (FEnded || FStopSignal != 0)
        return;
    ShowProgress(percent);
    if (!FTicker && ProgressInPlace()) {
        FTicker = std::make_unique<QTimer>();
        FTicker->setInterval(TICK_MS);
        QObject::connect(FTicker.get(), &QTimer::timeout, FTicker.get(), [this] { ShowProgress(FShown.Percent); });
        FTicker->start();
    }
}

void TCmdLineRun::ShowProgress(int percent)
{
    ReportProgress(FInput, percent, FClock.elapsed(), FShown);
}

void TCmdLineRun::Success()
{
    End(EXIT_OK, true);
}

void TCmdLineRun::Failure(const QString& text)
{
    EndProgressLine();
    ShowMessageAndReport(ConversionFailedText(text), AppTitle(), TMsgIcon::Error);
    End(EXIT_FAILED, false);
}

// Frame extraction reports no success of its own, so a command-line
// extraction ends here; a video job has ended at its success. A cancelled
// job ends here too, with nothing shown.
void TCmdLineRun::Finish(int completed)
{
    End(completed > 0 ? EXIT_OK : EXIT_FAILED, completed > 0);
}

void TCmdLineRun::EndProgressLine()
{
    FTicker.reset();
    EndProgress(FShown);
}

void TCmdLineRun::End(int exitCode, bool reportOutput)
{
    if (FEnded)
        return;
    FEnded = true;
    EndProgressLine();
    // A run stopped by a signal ends with the status a shell gives a program
    // killed by it, unless the job had already succeeded.
    if (FStopSignal != 0 && exitCode != EXIT_OK)
        exitCode = TStopSignals::ExitStatusFor(FStopSignal);
    if (reportOutput && !ReportOutput(FTarget))
        exitCode = EXIT_FAILED;
    if (FEnd)
        FEnd(exitCode);
}
