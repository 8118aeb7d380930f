#pragma once
// The process-wide program objects: the services object and the program log
// that every part of the program (and the engine) writes through.
#include <QString>

class TApp;
class TLog;

// The services object; nullptr outside its lifetime.
TApp* App();

// The program log; nullptr before the services start and after they stop.
TLog* ProgramLog();
// One line into the program log; dropped when there is no log.
void WriteLog(const QString& text);
// The program's title for windows and message boxes; the application's name
// outside the services' lifetime.
QString AppTitle();
// The text of the box that reports a failed conversion.
QString ConversionFailedText(const QString& error);
// Saves the program's configuration; a failure is shown (or reported on a
// command line) the first time only and otherwise ignored.
void SaveConfiguration();
