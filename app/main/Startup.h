#pragma once
// The program from start to end: initialisation (services, then the
// configuration), the main sequence (single instance, installation check,
// configuration, main window, command-line job, message loop) and the
// finalisation in reverse order, with "over" as the log's last line.

// The whole program; returns the process's exit status.
int RunProgram(int argc, char** argv);
