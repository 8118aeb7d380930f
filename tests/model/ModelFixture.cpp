/*
 * Redirects the application's data and installation settings to temporary folders. SetUp sets the
 * environment variables before it touches QSettings, then removes the stored GUID, because the
 * settings folder outlives a single test and could still hold the previous one's value. TearDown
 * drops the global configuration.
 */
#include "ModelFixture.h"

#include "AppFolders.h"
#include "CvConfig.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {
QTemporaryDir& InstallSettingsDir()
{
    static QTemporaryDir dir;
    return dir;
}
} // namespace

void ModelTest::SetUp()
{
    ASSERT_TRUE(FDataHome.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDataHome.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(InstallSettingsDir().path()));
    SetInstalledGUID(QString());
}

void ModelTest::TearDown()
{
    SetCvConfig(nullptr);
}

QString ModelTest::ConfigDir() const
{
    // QDir::mkpath also succeeds when the folder exists, so repeated calls are fine.
    const QString dir = AppDataDir();
    QDir().mkpath(dir);
    return dir;
}

void ModelTest::SetInstalledGUID(const QString& value)
{
    QSettings settings(QSettings::SystemScope, QStringLiteral("Vexo"), QStringLiteral("Vexo.ProjFile"));
    if (value.isEmpty())
        settings.remove(QStringLiteral("insguid"));
    else
        settings.setValue(QStringLiteral("insguid"), value);
    settings.sync();
}

QByteArray ModelTest::ReadFile(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ModelTest::WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // ASSERT_TRUE returns from this helper only; the calling test records the failure and runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(fileName);
    file.write(bytes);
}

QByteArray ConfigXml(const QString& children)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config project=\"Cv\" version=\"1.0.0\">")
            + children + QStringLiteral("</Config>\n"))
        .toUtf8();
}
