#pragma once
// The program from start to end: initialisation (services, then the
// configuration), the main sequence (single instance, installation check,
// configuration, main window, command-line job, message loop) and the
// finalisation in reverse order, with "over" as the log's last line.
#include "CommandLine.h"

#include <QString>

// The whole program; returns the process's exit status.
int RunProgram(int argc, char** argv);

// A command-line run on a machine without a display uses Qt's offscreen
// platform, unless a platform was asked for explicitly. Must run before the
// application object exists.
void ChooseHeadlessPlatform(const TCmdLineRequest& request);

// True when the installer left a non-empty installation identifier.
bool IsInstalled();
QString InstallationMessage(const QString& title);
