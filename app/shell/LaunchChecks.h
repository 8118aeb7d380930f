#pragma once
// What the start-up sequence decides before the main window exists: the
// window system a command-line run uses and whether the program is installed.
#include "CommandLine.h"

#include <QString>

// A command-line run on a machine without a display uses Qt's offscreen
// platform, unless a platform was asked for explicitly. Must run before the
// application object exists.
void ChooseHeadlessPlatform(const TCmdLineRequest& request);

// True when the installer left a non-empty installation identifier.
bool IsInstalled();
QString InstallationMessage(const QString& title);
