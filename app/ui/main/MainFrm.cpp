#include "MainFrm.h"

#include "App.h"
#include "CmdLineRun.h"
#include "CvApp.h"
#include "CvConfig.h"
#include "CvProj.h"
#include "EngineMessage.h"
#include "InstallTrack.h"
#include "Prompts.h"
#include "ProductSettings.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace {

QString AppTitle()
{
    const TApp* app = App();
    return app ? app->Title() : QCoreApplication::applicationName();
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
      FProj(std::make_unique<TCvProj>(App() ? App()->ProjEnvironment() : TProjEnvironment::Standalone())),
      FTrackUrl(QString::fromUtf8(product::TrackUrl)),
      FPartnerUrl(QString::fromUtf8(product::PartnerUrl)),
      FCmdLineRun(request.FCmdLineMode ? std::make_unique<TCmdLineRun>(request, *FProj, TerminateApplication)
                                       : nullptr)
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
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMainForm::SetTrackingAddresses(const QString& trackUrl, const QString& partnerUrl)
{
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
    if (FInstallTrackThread || !config || !config->NeedsTracking())
        return;
    FInstallTrackThread = std::make_unique<TInstallTrackThread>(FTrackUrl, FPartnerUrl);
    FInstallTrackThread->Resume();
}

void TMainForm::SetCommandLineEnd(std::function<void(int exitCode)> end)
{
    if (FCmdLineRun)
        FCmdLineRun->SetEnd(std::move(end));
}

void TMainForm::RunCommandLineConversion()
{
    EnterConvertingState();
    try {
        if (!FCmdLineRun->Start(this))
            LeaveConvertingState();
    } catch (...) {
        LeaveConvertingState();
        throw;
    }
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
    if (FCmdLineRun)
        FCmdLineRun->Progress(percent);
}

void TMainForm::ConvertSuccess(int count, int index)
{
    Q_UNUSED(count);
    Q_UNUSED(index);
    if (FCmdLineRun)
        FCmdLineRun->Success();
}

void TMainForm::ConvertError(const QString& text, int index)
{
    Q_UNUSED(index);
    LeaveConvertingState();
    if (FCmdLineRun) {
        FCmdLineRun->Error(text, AppTitle());
        return;
    }
    if (text != USER_CANCEL)
        Prompts().ShowMessage(QStringLiteral("Conversion failed!\n\nError message:\n") + text, AppTitle(),
                                   TMsgIcon::Error);
}

void TMainForm::ConvertFinish(int completed, int first)
{
    Q_UNUSED(first);
    LeaveConvertingState();
    if (FCmdLineRun)
        FCmdLineRun->Finish(completed);
}
