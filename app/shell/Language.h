#pragma once
// One language file: the program folder + "Languages/" + name + ".xml". The
// root element's children are the entries: element name = key, text =
// translation.
#include <QDomDocument>
#include <QString>

#include <memory>

class TLanguage
{
public:
    // exeDir: the program folder, ending with "/".
    explicit TLanguage(const QString& exeDir);

    // Loads the named language. A missing file returns false and keeps what was
    // loaded; a file that does not parse shows "Load language failed, please
    // check!" and is never used.
    bool Load(const QString& name);
    // Loads the current language first when no load was tried.
    bool IsLoaded();
    // The entry's text; empty when there is none or no usable file.
    QString Translate(const QString& key);

    const QString& Name() const { return FName; }
    const QString& FileName() const { return FFileName; }
    const QString& Id() const { return FId; }

private:
    QString FExeDir;
    std::unique_ptr<QDomDocument> FDoc;
    QString FFileName;
    QString FName;
    QString FId;
    bool FTried = false;
    bool FFailed = false;
};

// The process-wide language object; nullptr before the services start and
// after they stop.
TLanguage* Language();
void SetLanguage(std::unique_ptr<TLanguage> language);
// The current language's translation of key; empty when there is no language object.
QString Translate(const QString& key);
