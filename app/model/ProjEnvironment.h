#pragma once
// What a project needs of the program around it: where the program and its
// temporary folder are, and the log the engine writes to. The program hands
// these in, so the model never reaches up into the services.
#include <QString>

#include <functional>

class TLog;

struct TProjEnvironment
{
    QString ProgramFolder;  // ends with "/"
    QString TempFolder;     // ends with "/"
    TLog* Log = nullptr;    // nullptr: the engine logs nothing
    // The folder an input really is in when the program reads it through a
    // stand-in of another name (a link made for a name that is not text);
    // empty for any other input. Unset: every input is where its name says.
    std::function<QString(const QString& input)> InputFolder;
    // The bytes of the file an output name stands for when that name is an
    // alias; empty for any other name. Unset: every name is the real one.
    std::function<QByteArray(const QString& output)> RealOutputFile;

    // The running executable's folder and the system's temporary folder,
    // without a log: for a project made outside a program run.
    static TProjEnvironment Standalone();
};
