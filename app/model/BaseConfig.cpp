/*
 * Loads a settings tree from one XML file and writes it back, taking care that a file it could not
 * read is not overwritten by the next save. Load parses the bytes and fills the object through
 * LoadFromXML; a failure on the way goes to KeepDamagedFile, which moves the file aside or, if
 * that fails, sets the flag that makes Save refuse. Messages for the user collect in FNotice until
 * TakeNotice hands them over.
 */
#include "BaseConfig.h"

#include "EngineError.h"
#include "ProductSettings.h"
#include "RegularFile.h"
#include "XmlDoc.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <utility>

namespace {

bool Present(const QString& fileName)
{
    // exists() follows symbolic links and is false for a dangling one; the second test still
    // counts such a link as present, so Load does not pass over it quietly.
    const QFileInfo info(fileName);
    return info.exists() || info.isSymLink();
}

} // namespace

TBaseConfig::TBaseConfig(QObject* owner)
    : TProjObj(owner),
      FProjName(QStringLiteral("ProjName")),
      FFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/ConfigSet.xml"))
{
}

void TBaseConfig::Load()
{
    if (FLoaded || !Present(FFileName))
        return;
    QByteArray bytes;
    QString reason;
    if (!TRegularFile::ReadAll(FFileName, TReadKind::Config, bytes, &reason)) {
        KeepDamagedFile(reason);
        return;
    }
    QDomDocument doc;
    // A damaged document still holds the elements complete before the damage.
    const bool whole = ParseXmlDocument(bytes, doc, &reason);
    if (!doc.documentElement().isNull()) {
        try {
            LoadFromXML(doc.documentElement());
        } catch (const std::exception& e) {
            // When the parse failed too, its reason is kept, because the exception may only follow
            // from the incomplete document.
            if (whole)
                reason = QString::fromUtf8(e.what());
            KeepDamagedFile(reason);
            return;
        }
    }
    if (!whole) {
        KeepDamagedFile(reason);
        return;
    }
    // Reached only when nothing failed: after a missing or damaged file Loaded() stays false and a
    // later Load tries again.
    FLoaded = true;
}

void TBaseConfig::KeepDamagedFile(const QString& reason)
{
    const QString kept =
        FFileName + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    if (std::rename(QFile::encodeName(FFileName).constData(), QFile::encodeName(kept).constData()) == 0) {
        AddNotice(QStringLiteral("The settings file \"%1\" could not be read (%2). It was kept as \"%3\", and "
                                 "the default settings are used.")
                      .arg(FFileName, reason, kept));
        return;
    }
    FKeepFile = true;
    AddNotice(QStringLiteral("The settings file \"%1\" could not be read (%2); the default settings are used "
                             "and the file is left as it is.")
                  .arg(FFileName, reason));
}

bool TBaseConfig::Save(bool silent)
{
    // Nothing clears FKeepFile, so after a failed rename this object refuses every save, even
    // under another file name.
    if (FKeepFile)
        return false;
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-16\"")));
    QDomElement root = doc.createElement(QStringLiteral("Config"));
    root.setAttribute(QStringLiteral("project"), FProjName);
    root.setAttribute(QStringLiteral("version"), QString::fromUtf8(product::Version));
    doc.appendChild(root);
    SaveToXML(root);
    return SaveXmlDocument(doc, FFileName, silent);
}

bool TBaseConfig::SaveNoting()
{
    try {
        return Save(true);
    } catch (const EVexoError& e) {
        // The flag stays set after a later successful save, so one object notes a save error once
        // at most.
        if (!FSaveErrorNoted)
            AddNotice(QStringLiteral("The settings could not be saved: %1").arg(e.Message()));
        FSaveErrorNoted = true;
        return false;
    }
}

QString TBaseConfig::TakeNotice()
{
    return std::exchange(FNotice, QString());
}

void TBaseConfig::AddNotice(const QString& text)
{
    if (text.isEmpty())
        return;
    FNotice += (FNotice.isEmpty() ? QString() : QStringLiteral("\n")) + text;
}
