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

    // Reads the file once. A missing file leaves the defaults quietly. A file
    // that cannot be read, or is damaged, keeps whatever parsed before the
    // damage (defaults for the rest), is renamed aside to
    // "<name>.damaged-<date and time>" so that the next save does not destroy
    // it, and leaves a notice for the user.
    void Load();
    // Writes the file; false when the document did not read back (raises
    // instead when not silent), or when a damaged file could not be put
    // aside and would be lost. Errors of the file system raise, naming the file.
    bool Save(bool silent);
    // Save(true) for the moments the program saves on its own: an error of the
    // file system becomes the notice, the first time only, and is not raised.
    bool SaveNoting();

    // What the user is to be told about the settings file, once: it was
    // damaged and kept aside, or cannot be written. Taking it clears it.
    QString TakeNotice();
    void AddNotice(const QString& text);

    bool Loaded() const { return FLoaded; }
    const QString& ProjName() const { return FProjName; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }

protected:
    bool FLoaded = false;
    QString FProjName;
    QString FFileName;

private:
    void KeepDamagedFile(const QString& reason);

    QString FNotice;
    bool FSaveErrorNoted = false;
    bool FKeepFile = false;  // a damaged file stayed in place
};
