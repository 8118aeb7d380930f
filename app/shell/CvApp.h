#pragma once
// The process-wide services object: the program's folders, title, version
// and web addresses, and the program log with its header. It is created
// before every other program object and destroyed after them; App() reaches it.
#include "App.h"
#include "CommandLine.h"
#include "ProjEnvironment.h"

#include <QString>

#include <memory>

class TLog;
class TUIApp;

class TApp
{
public:
    // exeDir: the program folder ending with "/"; empty means the folder of
    // the running executable.
    explicit TApp(const QString& exeDir = QString());
    ~TApp();
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;

    // Opens the log (with the system header on a new file), writes the start
    // lines, sends Qt's own messages there (its critical and fatal ones to
    // the terminal as well), loads the language "English" and creates the
    // temporary folder.
    void StartServices();
    // Frees the language, gives Qt's messages back to the handler before,
    // writes "over" and closes the log; later log lines are dropped.
    void StopServices();
    bool Started() const { return FStarted; }

    // The log file to write in dir: the highest-numbered "Log*.txt" while it is
    // at most 10 MiB, else the next number.
    static QString ChooseLogFile(const QString& dir);

    const QString& ExeDir() const { return FExeDir; }
    const QString& TempDir() const { return FTempDir; }
    QString AppDataDir() const;
    QString SkinDir() const;
    QString Title() const;
    QString ProductVersion() const;
    // The alternative addresses are used when the configuration asks for them.
    // An address the build leaves empty is a page of the manual that comes
    // with the program: its troubleshooting page and its first page.
    QString SupportLink() const;
    QString TutorialLink() const;
    // The address to open: the build's setting, or else the local page (a
    // file name in the manual folder) as a file URL.
    QString LinkOrManualPage(const char* setting, const QString& page) const;
    // The folder of the manual's pages, ending with "/".
    QString ManualDir() const;
    // An address without its query, for showing; a page of the manual by name.
    static QString LinkDisplayText(const QString& url);

    TUIApp& UIApp() { return *FUIApp; }

    // The program folder, the temporary folder and the log, for a project.
    TProjEnvironment ProjEnvironment() const;

    // The request parsed from the program's arguments when this object was made.
    const TCmdLineRequest& CmdLine() const { return FCmdLine; }

private:
    void WriteSystemHeader() const;

    QString FExeDir;
    QString FTempDir;
    TCmdLineRequest FCmdLine;
    bool FStarted = false;
    std::unique_ptr<TLog> FLog;
    std::unique_ptr<TUIApp> FUIApp;
};
