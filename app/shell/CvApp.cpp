#include "CvApp.h"

#include "AppFolders.h"
#include "BasUtils.h"
#include "CommandLine.h"
#include "CvConfig.h"
#include "Language.h"
#include "Log.h"
#include "NameAliases.h"
#include "ProductSettings.h"
#include "SystemInfo.h"
#include "UIApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<TApp*> GApp = nullptr;
// Written on the main thread at start and stop; read by every writer thread.
std::atomic<TLog*> GLog = nullptr;

// Equals 10 * 1024 * 1024 bytes. It is compared only when a log file is chosen, not at each line
// written here.
constexpr qint64 MAX_LOG_SIZE = 10485760;

// "Log12.txt" -> 12; names whose tail is not a number count as 0.
int LogFileNumber(const QString& fileName)
{
    // The first three characters are skipped as "Log". "Log.txt" leaves an empty tail and a number
    // too large for an int fails to convert, so both count as 0.
    bool ok = false;
    const int number = QFileInfo(fileName).completeBaseName().mid(3).toInt(&ok, 10);
    return ok ? number : 0;
}

QString ProductText(const char* setting)
{
    return QString::fromUtf8(setting);
}

QtMessageHandler GHandlerBeforeLog = nullptr;

// Qt's and its plugins' own notes (a picture library's complaint about a
// damaged file, a platform plugin's missing feature) are technical detail for
// the log: the terminal of a command-line run gets what the program says, and
// only Qt's critical and fatal messages besides.
void QtMessageToLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool named = context.category && std::strcmp(context.category, "default") != 0;
    WriteLog(QStringLiteral("Qt: ") + (named ? QLatin1String(context.category) + QStringLiteral(": ") : QString()) +
             message);
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (GHandlerBeforeLog)
        GHandlerBeforeLog(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

} // namespace

TApp* App()
{
    return GApp.load();
}

TLog* ProgramLog()
{
    return GLog.load();
}

void WriteLog(const QString& text)
{
    // The pointer is loaded once into a local, so the test and the call use the same value even if
    // StopServices stores null in between.
    if (TLog* log = GLog.load())
        log->LogTimeMsg(text);
}

QString AppTitle()
{
    // Callers may ask before a TApp exists or after it has gone; they then get Qt's application
    // name.
    const TApp* app = App();
    return app ? app->Title() : QCoreApplication::applicationName();
}

void SaveConfiguration()
{
    TCvConfig* config = CvConfig();
    if (!config)
        return;
    // Said once: a start that could not save has told the user already.
    config->SaveNoting();
    const QString notice = config->TakeNotice();
    if (!notice.isEmpty())
        ShowMessageAndReport(notice, AppTitle(), TMsgIcon::Error);
}

QString ConversionFailedText(const QString& error)
{
    return QStringLiteral("Conversion failed!\n\nError message:\n") + error;
}

// The members are initialised in the order the class declares them, and SkinDir() reads FExeDir,
// so FExeDir must stay declared before FUIApp. Arguments are parsed only when a Qt application
// object exists, since QCoreApplication keeps them; without one the request stays at its defaults.
// mid(1) drops the program name.
TApp::TApp(const QString& exeDir)
    : FExeDir(exeDir.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/') : exeDir),
      FTempDir(AppDataDir() + QStringLiteral("Temp/")),
      FCmdLine(QCoreApplication::instance() ? ParseCommandLine(QCoreApplication::arguments().mid(1))
                                            : TCmdLineRequest()),
      FUIApp(std::make_unique<TUIApp>(SkinDir()))
{
    // Only the first TApp becomes the one App() returns: the exchange succeeds only while GApp is
    // null. A further object leaves the registration alone, and the destructor clears it only if
    // it is its own.
    TApp* none = nullptr;
    GApp.compare_exchange_strong(none, this);
}

TApp::~TApp()
{
    if (FStarted)
        StopServices();
    TApp* self = this;
    GApp.compare_exchange_strong(self, nullptr);
}

void TApp::StartServices()
{
    if (FStarted)
        return;
    const QString logFile = ChooseLogFile(AppDataDir());
    const bool newFile = !QFileInfo::exists(logFile);
    FLog = std::make_unique<TLog>(logFile, QStringLiteral("MX_Vexo_Log"));
    GLog.store(FLog.get());
    if (newFile)
        WriteSystemHeader();
    WriteLog(Title());
    WriteLog(QStringLiteral("Start program"));
    GHandlerBeforeLog = qInstallMessageHandler(QtMessageToLog);

    SetLanguage(std::make_unique<TLanguage>(FExeDir));
    Language()->Load(QStringLiteral("English"));

    // Creating the temporary folder creates the data folder with it. Nothing
    // is reported when that fails: the conversions that need it will say so.
    if (!QFileInfo::exists(FTempDir))
        ForceDirectories(FTempDir);
    FStarted = true;
    WriteLog(QStringLiteral("not Debug Version"));
}

void TApp::StopServices()
{
    SetLanguage(nullptr);
    qInstallMessageHandler(GHandlerBeforeLog);
    GHandlerBeforeLog = nullptr;
    WriteLog(QStringLiteral("over"));
    GLog.store(nullptr);
    FLog.reset();
    FStarted = false;
}

void TApp::WriteSystemHeader() const
{
    const QSize screen = PrimaryScreenSize();
    WriteLog(QStringLiteral("OS: ") + OSDescription());
    // The identifier is written in upper-case hexadecimal after a dollar sign: 1033 gives "$409".
    WriteLog(QStringLiteral("Language: $%1")
                 .arg(QString::number(WindowsLanguageId(QLocale::system()), 16).toUpper()));
    WriteLog(QStringLiteral("Screen size: %1 x %2").arg(screen.width()).arg(screen.height()));
    WriteLog(QStringLiteral("Screen DPI: %1").arg(PrimaryScreenDPI()));
    WriteLog(Title() + QLatin1Char(' ') + ProductVersion());
    WriteLog(QStringLiteral("==============="));
}

QString TApp::ChooseLogFile(const QString& dir)
{
    // Special files too, so that one of them under a log's name is passed over.
    const QStringList names = QDir(dir).entryList({QStringLiteral("Log*.txt")},
                                                  QDir::Files | QDir::System | QDir::CaseSensitive, QDir::Name);
    if (names.isEmpty())
        return dir + QStringLiteral("Log.txt");
    // Numbers are compared as integers because name order misleads: with Log.txt, Log10.txt and
    // Log2.txt the last name is Log2.txt, yet 10 is the highest number. If Log10.txt is larger
    // than the limit, the result is Log11.txt. A file of exactly the limit is still continued.
    QString latest = names.first();
    int latestNumber = LogFileNumber(latest);
    for (const QString& name : names) {
        const int number = LogFileNumber(name);
        if (number > latestNumber) {
            latest = name;
            latestNumber = number;
        }
    }
    // A FIFO or device under the log's name is never written (it could block
    // every writer); the log goes on in the next file.
    const QFileInfo info(dir + latest);
    if (info.isFile() && info.size() <= MAX_LOG_SIZE)
        return dir + latest;
    // Widened to 64 bits before adding, so that 2147483647 does not overflow.
    return dir + QStringLiteral("Log%1.txt").arg(static_cast<qint64>(latestNumber) + 1);
}

QString TApp::AppDataDir() const
{
    return ::AppDataDir();
}

TProjEnvironment TApp::ProjEnvironment() const
{
    TProjEnvironment env;
    env.ProgramFolder = FExeDir;
    env.TempFolder = FTempDir;
    // A borrowed pointer: TApp keeps ownership. It is null before StartServices, and one handed
    // out earlier must not be used after StopServices.
    env.Log = FLog.get();
    env.InputFolder = TNameAliases::InputFolderRule();
    env.RealOutputFile = TNameAliases::RealOutputFileRule();
    return env;
}

QString TApp::SkinDir() const
{
    return FExeDir + QStringLiteral("Skin/") + ProductText(product::SkinFolder) + QLatin1Char('/');
}

QString TApp::Title() const
{
    return ProductText(product::MakerWord) + QLatin1Char(' ') + ProductText(product::ProductName);
}

QString TApp::ProductVersion() const
{
    return ProductText(product::Version);
}

QString TApp::SupportLink() const
{
    const TCvConfig* config = CvConfig();
    // Without a configuration object the main address is used, as when the alternative ones are
    // not asked for.
    return LinkOrManualPage(config && config->UseAlternativeLinks() ? product::SupportLinkAlt : product::SupportLink,
                            QStringLiteral("troubleshooting.html"));
}

QString TApp::TutorialLink() const
{
    const TCvConfig* config = CvConfig();
    return LinkOrManualPage(config && config->UseAlternativeLinks() ? product::TutorialLinkAlt : product::TutorialLink,
                            QStringLiteral("index.html"));
}

QString TApp::LinkOrManualPage(const char* setting, const QString& page) const
{
    const QString address = ProductText(setting);
    return address.isEmpty() ? QUrl::fromLocalFile(ManualDir() + page).toString() : address;
}

QString TApp::ManualDir() const
{
    return FExeDir + QStringLiteral("doc/manual/");
}

QString TApp::LinkDisplayText(const QString& url)
{
    const QUrl address(url);
    // A local page is shown by its file name up to the first dot, so "troubleshooting.html"
    // becomes "the manual's troubleshooting page". Other addresses are cut at the first question
    // mark, or kept whole when they have none.
    if (address.isLocalFile())
        return QStringLiteral("the manual's %1 page").arg(address.fileName().section(QLatin1Char('.'), 0, 0));
    return url.section(QLatin1Char('?'), 0, 0);
}
