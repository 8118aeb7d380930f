/*
 * Runs the main window, which also drives a command-line conversion. The window owns the project
 * and is its message target: engine events reach event(), EngineMessage unpacks their two words,
 * and the Convert methods act on them. In command-line mode RunCommandLineConversion sets up one
 * task and starts it, and the outcome comes back through those same methods to FinishCommandLine,
 * which hands the exit status to FCommandLineEnd once. Showing the window starts install tracking
 * if the configuration asks for it; the destructor ends that thread, saves the configuration and
 * then drops the project.
 */
#include "MainFrm.h"

#include "App.h"
#include "BasUtils.h"
#include "CvApp.h"
#include "CvConfig.h"
#include "CvProj.h"
#include "EngineMessage.h"
#include "InstallTrack.h"
#include "MessageBox.h"
#include "ProductSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;

QString AppTitle()
{
    const TApp* app = App();
    return app ? app->Title() : QCoreApplication::applicationName();
}

QString AddDirChar(const QString& dir)
{
    // An empty dir would become "/", the root; the caller passes an absolute path, which is not
    // empty.
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// Ends the application once its message loop runs; before that (a command
// line refused before converting) the request waits in the queue.
void TerminateApplication(int exitCode)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

} // namespace

TMainForm::TMainForm(const TCmdLineRequest& request, QWidget* parent)
    : QWidget(parent),
      FProj(std::make_unique<TCvProj>()),
      FTrackUrl(QString::fromUtf8(product::TrackUrl)),
      FPartnerUrl(QString::fromUtf8(product::PartnerUrl)),
      FCmdLine(request),
      FCommandLineEnd(TerminateApplication)
{
    setWindowTitle(AppTitle());
    lblTitle = new QLabel(AppTitle(), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    resize(880, 480);
    FProj->SetMessageTarget(this);
}

TMainForm::~TMainForm()
{
    // The tracking thread ends first, so that what it found is saved too.
    FInstallTrackThread.reset();
    SaveConfiguration();
    FProj.reset();  // stops and waits for a running conversion
}

void TMainForm::SaveConfiguration() const
{
    TCvConfig* config = CvConfig();
    if (!config)
        return;
    // The destructor comes through here, and an exception leaving a destructor would end the
    // process, so a failed save is only reported.
    try {
        config->Save(true);
    } catch (const std::exception& e) {
        ShowMessageAndReport(QString::fromUtf8(e.what()), AppTitle(), TMsgIcon::Error);
    }
}

void TMainForm::OtherInstanceStarted()
{
    if (isHidden())
        return;
    // Raising alone does not restore a minimised window, so that comes first.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMainForm::SetTrackingAddresses(const QString& trackUrl, const QString& partnerUrl)
{
    // The addresses are handed over when the tracking thread is made, so a change after that has
    // no effect on it.
    FTrackUrl = trackUrl;
    FPartnerUrl = partnerUrl;
}

void TMainForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    StartInstallTracking();
}

void TMainForm::StartInstallTracking()
{
    const TCvConfig* config = CvConfig();
    // Show events come more than once in a window's life. The pointer stays set after the thread's
    // work is done, so a window starts at most one.
    if (FInstallTrackThread || !config || !config->NeedsTracking())
        return;
    FInstallTrackThread = std::make_unique<TInstallTrackThread>(FTrackUrl, FPartnerUrl);
    FInstallTrackThread->Resume();
}

void TMainForm::RunCommandLineConversion()
{
    // Relative names are taken from the current folder, as the user typed them.
    FCmdLineInput = QFileInfo(FCmdLine.FCmdInput).absoluteFilePath();
    TCvTask* task = FProj->AddTask(FCmdLineInput);
    task->FChecked = true;
    const bool imageMode = !FCmdLine.FCmdImageFormat.isEmpty();
    if (!ApplyCommandLineOutput(*task, imageMode))
        return;
    if (imageMode) {
        task->FImageFormat = ImageFormatFromWord(FCmdLine.FCmdImageFormat);
        // Clamped before the narrowing: 300 becomes 100, where a bare cast to eight bits would
        // give 44.
        task->FImageQuality = static_cast<std::uint8_t>(std::clamp(FCmdLine.FCmdQuality, 0, 100));
    }
    // Worked out only now, because it depends on the output settings applied above.
    // FinishCommandLine reports it at the end: a folder for images, a file for video.
    FCmdLineTarget = imageMode ? FProj->OutputFolder(*task) : FProj->OutputFile(*task);
    EnterConvertingState();
    try {
        // No overwrite question: existing files are replaced. A fresh project
        // draws no logo.
        FProj->StartConversion(this, imageMode, nullptr, nullptr);
    } catch (...) {
        // After a failed start no engine message can be counted on to clear the state, so it is
        // cleared here before the caller gets the exception.
        LeaveConvertingState();
        throw;
    }
}

// False when the output names a video format the program does not write.
bool TMainForm::ApplyCommandLineOutput(TCvTask& task, bool imageMode)
{
    if (FCmdLine.FCmdOutput.isEmpty())
        return true;  // the configuration's defaults decide, as for any new task
    const QFileInfo output(FCmdLine.FCmdOutput);
    if (imageMode) {
        FProj->FOutputDir = AddDirChar(output.absoluteFilePath());
    } else {
        // Only the last suffix is cut: "clips/my.trip.mp4" gives the name "my.trip", the folder
        // "clips/" made absolute, and "mp4" to choose the format below.
        task.FOutputName = output.completeBaseName();
        FProj->FOutputDir = ExtractFilePath(output.absoluteFilePath());
    }
    FProj->FUseInputDir = false;
    if (imageMode)
        return true;
    const TVideoFormat format = VideoFormatFromExt(output.suffix());
    if (!IsSupportedFormat(format)) {
        std::fprintf(stderr, "Unsupported output file type:\n%s\n", qUtf8Printable(FCmdLine.FCmdOutput));
        // Nothing has been converted and FCmdLineTarget is not set yet, so no output is reported.
        FinishCommandLine(EXIT_FAILED, false);
        return false;
    }
    ApplyVideoFormat(task, format, task.FVideoQuality, true);
    RecalcSizeAndBitrate(task);
    return true;
}

void TMainForm::EndProgressLine()
{
    EndProgress(FLastProgressShown);
    // A failed command-line run comes here twice, from ConvertError and again from
    // FinishCommandLine; the second time EndProgress gets -1.
    FLastProgressShown = -1;
}

void TMainForm::FinishCommandLine(int exitCode, bool reportOutput)
{
    // The first outcome stands. A video job's success ends the run with status 0, and the finish
    // message after it changes nothing.
    if (FCmdLineEnding)
        return;
    FCmdLineEnding = true;
    EndProgressLine();
    if (reportOutput)
        ReportOutput(FCmdLineTarget);
    FCommandLineEnd(exitCode);
}

void TMainForm::EnterConvertingState()
{
    FConverting = true;
}

void TMainForm::LeaveConvertingState()
{
    FConverting = false;
}

bool TMainForm::event(QEvent* e)
{
    if (e->type() == TEngineMessageEvent::eventType()) {
        EngineMessage(*static_cast<TEngineMessageEvent*>(e));
        return true;
    }
    return QWidget::event(e);
}

void TMainForm::EngineMessage(const TEngineMessageEvent& message)
{
    const auto wParam = static_cast<int>(message.WParam);
    const auto lParam = static_cast<int>(message.LParam);
    switch (message.Msg) {
    case WM_CONVERT_PROGRESS:
        // The job's index is in the low 16 bits and the count in the high 16: 0x00030001 is index
        // 1 of 3. The mask after the shift drops the sign bits that a count of 0x8000 or more
        // would bring in.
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

void TMainForm::ConvertProgress(int index, int count, int percent)
{
    Q_UNUSED(index);
    Q_UNUSED(count);
    // Progress that arrives after the end is dropped, or it would start a new line below the final
    // report.
    if (FCmdLine.FCmdLineMode && !FCmdLineEnding)
        ReportProgress(FCmdLineInput, percent, FLastProgressShown);
}

void TMainForm::ConvertSuccess(int count, int index)
{
    Q_UNUSED(count);
    Q_UNUSED(index);
    if (FCmdLine.FCmdLineMode)
        FinishCommandLine(EXIT_OK, true);
}

void TMainForm::ConvertError(const QString& text, int index)
{
    Q_UNUSED(index);
    LeaveConvertingState();
    // Closes the progress line before the error text is shown.
    if (FCmdLine.FCmdLineMode)
        EndProgressLine();
    // A cancel brings up no message, but a command-line run still ends with EXIT_FAILED below.
    if (text != USER_CANCEL)
        ShowMessageAndReport(QStringLiteral("Conversion failed!\n\nError message:\n") + text, AppTitle(),
                             TMsgIcon::Error);
    if (FCmdLine.FCmdLineMode)
        FinishCommandLine(EXIT_FAILED, false);
}

// The engine reports frame extraction by this message alone, so a
// command-line extraction ends here; a video job has ended at its success.
void TMainForm::ConvertFinish(int completed, int first)
{
    Q_UNUSED(first);
    LeaveConvertingState();
    if (!FCmdLine.FCmdLineMode)
        return;
    // Decides the status only if no success or error has done so: an extraction that completed
    // nothing exits with 1 and reports no folder.
    FinishCommandLine(completed > 0 ? EXIT_OK : EXIT_FAILED, completed > 0);
}
