/*
 * Reads a language file into an XML document and answers key lookups from it, giving empty text
 * whenever no translation can be had. A single instance, owned here, serves the whole process;
 * SetLanguage replaces or frees it, and the free Translate forwards to it.
 */
#include "Language.h"

#include "CommandLine.h"
#include "RegularFile.h"
#include "XmlDoc.h"

#include <QFileInfo>

namespace {
std::unique_ptr<TLanguage>& LanguageInstance()
{
    static std::unique_ptr<TLanguage> instance;
    return instance;
}
} // namespace

TLanguage::TLanguage(const QString& exeDir) : FExeDir(exeDir)
{
}

bool TLanguage::Load(const QString& name)
{
    // Set before anything can fail, so IsLoaded does not try again, and repeat the error message,
    // at each lookup.
    FTried = true;
    const QString path = FExeDir + QStringLiteral("Languages/") + name + QStringLiteral(".xml");
    if (!QFileInfo::exists(path))
        return false;
    // The earlier document is given up before the new file is read. If reading or parsing then
    // fails, FFailed blocks lookups until a later Load succeeds, while the name, file name and Id
    // still describe the previous language.
    FDoc = std::make_unique<QDomDocument>();
    QByteArray bytes;
    QString reason;
    if (!TRegularFile::ReadAll(path, TReadKind::Language, bytes, &reason) ||
        !ParseXmlDocument(bytes, *FDoc, &reason)) {
        // Through the command line's rule: a run started from a terminal
        // must not wait on a box.
        ShowMessageAndReport(QStringLiteral("Load language failed, please check!\n\n\"%1\": %2").arg(path, reason),
                             QStringLiteral("Error"), TMsgIcon::Error);
        FFailed = true;
        return false;
    }
    FFailed = false;
    FId = FDoc->documentElement().attribute(QStringLiteral("Id"));
    FFileName = path;
    FName = name;
    return true;
}

bool TLanguage::IsLoaded()
{
    if (!FTried)
        Load(FName);
    return FDoc && !FFailed;
}

QString TLanguage::Translate(const QString& key)
{
    // If a name occurs twice, the first entry counts. An unknown key yields a null element, whose
    // text is empty.
    if (!IsLoaded())
        return {};
    // Only the root's own children are entries; names compare case-sensitively.
    return FDoc->documentElement().firstChildElement(key).text();
}

TLanguage* Language()
{
    return LanguageInstance().get();
}

void SetLanguage(std::unique_ptr<TLanguage> language)
{
    LanguageInstance() = std::move(language);
}

QString Translate(const QString& key)
{
    TLanguage* language = Language();
    return language ? language->Translate(key) : QString();
}
