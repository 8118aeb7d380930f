#pragma once
// What a project needs of the program around it: where the program and its
// temporary folder are, and the log the engine writes to. The program hands
// these in, so the model never reaches up into the services.
#include <QString>

class TLog;

struct TProjEnvironment
{
    QString ProgramFolder;  // ends with "/"
    QString TempFolder;     // ends with "/"
    TLog* Log = nullptr;    // nullptr: the engine logs nothing

    // The running executable's folder and the system's temporary folder,
    // without a log: for a project made outside a program run.
    static TProjEnvironment Standalone();
};
