#pragma once
// Each test gets its own data folder (XDG_DATA_HOME) and installation
// settings folder (XDG_CONFIG_DIRS, fixed for the process because QSettings
// reads it once).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString DataDir() const { return FDataHome.path() + QStringLiteral("/"); }
    // The configuration's folder under the data folder, created.
    QString ConfigDir() const;
    // Writes or (with an empty value) removes the installation's "insguid".
    static void SetInstalledGUID(const QString& value);

    static QByteArray ReadFile(const QString& fileName);
    static void WriteFile(const QString& fileName, const QByteArray& bytes);

private:
    QTemporaryDir FDataHome;
};

// A configuration file body in UTF-8 with the usual root.
QByteArray ConfigXml(const QString& children);
