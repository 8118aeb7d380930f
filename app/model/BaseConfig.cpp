#include "BaseConfig.h"

#include "ProductSettings.h"
#include "XmlDoc.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>

#include <exception>

TBaseConfig::TBaseConfig(QObject* owner)
    : TProjObj(owner),
      FProjName(QStringLiteral("ProjName")),
      FFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/ConfigSet.xml"))
{
}

void TBaseConfig::Load()
{
    if (FLoaded)
        return;
    QFile file(FFileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QDomDocument doc;
    if (!ParseXmlDocument(file.readAll(), doc))
        return;
    try {
        LoadFromXML(doc.documentElement());
    } catch (const std::exception&) {
        return;  // a broken file is no reason to stop the program
    }
    FLoaded = true;
}

bool TBaseConfig::Save(bool silent)
{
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
