#include "Startup.h"

#include "App.h"
#include "AvLibrary.h"
#include "CmdLineRun.h"
#include "ConvertTypes.h"
#include "CvApp.h"
#include "CvConfig.h"
#include "CvProj.h"
#include "FirstPaintProbe.h"
#include "InstallInfo.h"
#include "LaunchChecks.h"
#include "MainFrm.h"
#include "NameAliases.h"
#include "ProductSettings.h"
#include "SingleInstance.h"
#include "SkinnedPrompts.h"
#include "UIUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// --help and --version are answered before anything starts.
bool AnswerInfoOption(const QStringList& args, const char* programPath)
{
    switch (InfoOptionOf(args)) {
    case TInfoOption::Help:
        std::fputs(qUtf8Printable(UsageText(QFileInfo(QString::fromLocal8Bit(programPath)).fileName())), stdout);
        return true;
    case TInfoOption::Version:
        std::printf("%s %s %s\n", product::MakerWord, product::ProductName, product::Version);
        return true;
    case TInfoOption::None:
        break;
    }
    return false;
}

void PrintLine(const QString& text)
{
    std::fprintf(stderr, "%s\n", TNameAliases::Instance().RealBytes(text).constData());
}

// An interactive start while another instance runs: that instance hears of
// it (message 1125, or the files to add, which bring it to the front as well)
// and this one ends. False when the files could not be handed over.
bool HandOverToRunningInstance(TSingleInstance& instance, const TCmdLineRequest& request)
{
    if (request.FAddFiles.isEmpty()) {
        instance.PostToRunningInstance(WM_OTHER_INSTANCE);
        return true;
    }
    return instance.PostFilesToRunningInstance(request.FAddFiles);
}

// A damaged settings file, or one that cannot be written, is no reason to
// stop: the user hears of it once and the defaults are used.
void TellAboutTheSettings(const TApp& services)
{
    const QString notice = CvConfig()->TakeNotice();
    if (notice.isEmpty())
        return;
    WriteLog(notice);
    ShowMessageAndReport(notice, services.Title(), TMsgIcon::Warning);
}

// Ends the application once its message loop runs; before that (a command
// line refused before converting) the request waits in the queue.
void TerminateApplication(int exitCode)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

// instance: the held instance lock of an interactive start.
int RunMainWindow(const TCmdLineRequest& request, TSingleInstance* instance)
{
    TMainForm mainForm;
    if (instance) {
        QObject::connect(instance, &TSingleInstance::MessageReceived, &mainForm, [&mainForm](unsigned msg) {
            if (msg == WM_OTHER_INSTANCE)
                mainForm.OtherInstanceStarted();
        });
        QObject::connect(instance, &TSingleInstance::FilesReceived, &mainForm, [&mainForm](const QStringList& files) {
            WriteLog(QStringLiteral("Files from another start: ") + files.join(QStringLiteral(", ")));
            mainForm.OtherInstanceStarted();
            mainForm.AddDroppedFiles(files);
        });
    }
    TFirstPaintProbe::Install(mainForm);
    mainForm.show();
    // Added once the window is on screen, as if dropped on it.
    if (!request.FAddFiles.isEmpty())
        QTimer::singleShot(0, &mainForm, [&mainForm, files = request.FAddFiles] { mainForm.AddDroppedFiles(files); });
    return QApplication::exec();
}

// Converts the one requested file without a window; existing outputs are
// overwritten.
int RunCommandLine(TApp& services)
{
    // A command-line run ends when its job reports, not when a message box
    // closes.
    QApplication::setQuitOnLastWindowClosed(false);
    int exitCode = EXIT_FAILED;
    {
        TCvProj proj(services.ProjEnvironment());
        TCmdLineRun run(services.CmdLine(), proj, TerminateApplication);
        run.Start();
        exitCode = QApplication::exec();
    }  // the project waits for its worker
    SaveConfiguration();
    return exitCode;
}

// notAnInput: why the first argument started no conversion, empty without
// arguments.
int RunMainSequence(TApp& services, const QString& notAnInput)
{
    // Command-line runs neither take nor check the instance lock, so any
    // number of them may run beside the window.
    std::unique_ptr<TSingleInstance> instance;
    if (!services.CmdLine().FCmdLineMode) {
        instance = std::make_unique<TSingleInstance>();
        if (!instance->IsFirstInstance()) {
            if (!HandOverToRunningInstance(*instance, services.CmdLine())) {
                PrintLine(QStringLiteral("Vexo already runs but does not answer; the files were not added"));
                return EXIT_FAILED;
            }
            // Arguments that asked for something nobody did are no success.
            if (notAnInput.isEmpty())
                return EXIT_OK;
            PrintLine(notAnInput + QStringLiteral("; Vexo already runs"));
            return EXIT_FAILED;
        }
        if (!notAnInput.isEmpty())
            PrintLine(notAnInput + QStringLiteral("; opening the window"));
        if (!instance->LockProblem().isEmpty()) {
            WriteLog(instance->LockProblem());
            PrintLine(instance->LockProblem());
        }
    }
    if (!IsInstalled()) {
        ShowMessageAndReport(InstallationMessage(services.Title()), services.Title(), TMsgIcon::Warning);
        return EXIT_FAILED;
    }
    try {
        CvConfig()->Load();
        SyncInstallGUID();
        SetPrompts(std::make_unique<TSkinnedPrompts>());
        TellAboutTheSettings(services);
        return services.CmdLine().FCmdLineMode ? RunCommandLine(services) : RunMainWindow(services.CmdLine(), instance.get());
    } catch (const std::exception& e) {
        // What nothing else caught ends the program, shown to the user.
        ShowMessageAndReport(QString::fromUtf8(e.what()), services.Title(), TMsgIcon::Error);
        return EXIT_FAILED;
    }
}

} // namespace

namespace {
// A command-line run needs no display, but one that is set and does not
// answer stops Qt all the same.
QString DisplayFailedText()
{
    return QStringLiteral("Vexo could not open the display \"%1\"; to convert without one, run it with DISPLAY "
                          "and WAYLAND_DISPLAY unset")
        .arg(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? qEnvironmentVariable("DISPLAY")
                                                            : qEnvironmentVariable("WAYLAND_DISPLAY"));
}

// A command-line run knows its job from the start: the FFmpeg libraries it
// needs open while the settings are read and the job is prepared. Only once the
// window system and the log run, though: they open a plugin and set up
// thread-local storage, and both wait for the dynamic loader, which an opening
// library holds for tens of milliseconds.
void PrefetchAvLibraries(const TCmdLineRequest& request, const QString& exeDir)
{
    const TConvertMode mode = request.FCmdImageFormat.isEmpty() ? cmVideo : cmImageSerial;
    if (request.FCmdLineMode && NeedsAvLibraries(mode, ImageFormatFromWord(request.FCmdImageFormat)))
        TAvLibrary::Instance().Prefetch(TCvProj::AvLibFolder(exeDir));
}
} // namespace

int RunProgram(int argc, char** argv)
{
    // A reader of the progress or of the output's path that goes away early
    // (`vexo a.gif 2>&1 | head -1`) would otherwise end the run half way,
    // leaving part files behind: writes to it fail instead, and the run
    // goes on (a path that cannot be printed still fails it).
    std::signal(SIGPIPE, SIG_IGN);
    // Before Qt reads them: names that are not UTF-8 become aliases.
    argv = TNameAliases::Instance().Arguments(argc, argv);
    const QStringList args = ArgumentsOf(argc, argv);
    if (AnswerInfoOption(args, argv[0]))
        return EXIT_OK;
    const TCmdLineRequest request = ParseCommandLine(args);
    const QString notAnInput = request.FCmdLineMode || request.FAddMode ? QString() : NotAnInputText(args);
    if (!request.FCmdLineMode && !WindowCanOpen()) {
        if (!notAnInput.isEmpty())
            PrintLine(notAnInput);
        PrintLine(NoDisplayText());
        return EXIT_FAILED;
    }
    ChooseHeadlessPlatform(request);
    UsePrivateRuntimeFolder(QDir::tempPath());
    auto platformGuard = std::make_unique<TPlatformStartGuard>(
        request.FCmdLineMode ? DisplayFailedText() : NoDisplayText());
    // The window's first text waits for the font database, which fontconfig
    // fills after reading its configuration: some milliseconds of work done on
    // other threads, the reading while Qt starts, the form's font family while
    // the settings load (fontconfig and the font database are thread-safe).
    std::shared_future<void> fontConfigRead;
    if (!request.FCmdLineMode)
        fontConfigRead = std::async(std::launch::async, [] { FcInit(); }).share();
    QApplication application(argc, argv);
    platformGuard.reset();
    IdentifyProgramToTheDesktop();
    std::future<QString> fontFamily;
    if (!request.FCmdLineMode) {
        UseTheSkinsLightPalette();
        fontFamily = std::async(std::launch::async, [fontConfigRead] {
            fontConfigRead.wait();
            return FormFontFamily();
        });
    }

    auto services = std::make_unique<TApp>();
    services->StartServices();
    PrefetchAvLibraries(request, services->ExeDir());
    SetCvConfig(std::make_unique<TCvConfig>());

    const int exitCode = RunMainSequence(*services, notAnInput);

    SetCvConfig(nullptr);
    services.reset();  // the language, then the log: "over" is its last line
    return exitCode;
}
