#pragma once
// What the start-up sequence decides before the main window exists: the
// window system a command-line run uses, whether a window can open at all,
// the runtime folder, and whether the program is installed.
#include "CommandLine.h"

#include <QString>

// A command-line run on a machine without a display uses Qt's offscreen
// platform, unless a platform was asked for explicitly. Must run before the
// application object exists.
void ChooseHeadlessPlatform(const TCmdLineRequest& request);

// True when a window has somewhere to go: a display (X11 or Wayland) is set,
// or a platform was asked for explicitly (QT_QPA_PLATFORM).
bool WindowCanOpen();
// What a start that needs the window says when there is no display.
QString NoDisplayText();

// Why a first argument did not start a conversion ("No such file: x.gif",
// "Not a file: folder", "Unknown option: --foo"); empty without arguments.
QString NotAnInputText(const QStringList& args);

// Without XDG_RUNTIME_DIR the instance lock and socket go to a private
// folder of our own, <tempFolder>/vexo-<uid> (made 0700, and only used when it is
// ours and no symbolic link), which then becomes XDG_RUNTIME_DIR for the
// process, so Qt does not complain about the variable either. Must run
// before the application object exists. Returns the folder, or empty when
// the variable was set or no safe folder could be had.
QString UsePrivateRuntimeFolder(const QString& tempFolder);

// While one exists, a Qt platform plugin that cannot start (a display that
// does not answer) ends the process with failureText and status 1 instead of
// Qt's abort. Meant to live exactly as long as the application object's
// construction.
class TPlatformStartGuard
{
public:
    explicit TPlatformStartGuard(const QString& failureText);
    ~TPlatformStartGuard();
    TPlatformStartGuard(const TPlatformStartGuard&) = delete;
    TPlatformStartGuard& operator=(const TPlatformStartGuard&) = delete;
};

// True when the installer left a non-empty installation identifier.
bool IsInstalled();
QString InstallationMessage(const QString& title);
