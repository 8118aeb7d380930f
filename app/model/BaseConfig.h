#pragma once
// A persistent object tree stored in one XML file: loaded at most once, saved
// any number of times.
#include "ProjObj.h"

#include <QString>

class TBaseConfig : public TProjObj
{
    Q_OBJECT

public:
    explicit TBaseConfig(QObject* owner = nullptr);

    // Reads the file once. A missing or unreadable file, or an error while
    // applying it, is ignored: the object keeps its defaults plus whatever was
    // applied, and stays not loaded.
    void Load();
    // Writes the file; false when the document did not read back (raises
    // instead when not silent). Errors of the file system raise, naming the file.
    bool Save(bool silent);

    bool Loaded() const { return FLoaded; }
    const QString& ProjName() const { return FProjName; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }

protected:
    bool FLoaded = false;
    QString FProjName;
    QString FFileName;
};
