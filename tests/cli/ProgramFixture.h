#pragma once
// Runs the built program as a process in a private world: its own data,
// config, runtime and cache folders, no display, and an installation
// registered by scripts/register-install.sh (unless a test removes it).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

struct TProgramRun
{
    int ExitCode = -1;
    bool Finished = false;
    QString Out;
    QString Err;
};

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // The private folder holding all the others, ending with "/".
    QString RootDir() const { return FRoot.path() + QStringLiteral("/"); }
    // The folder the program runs in; relative arguments start here.
    QString WorkDir() const { return FRoot.path() + QStringLiteral("/work/"); }
    QString AppDataDir() const;
    QString InstallConfigDir() const { return FRoot.path() + QStringLiteral("/xdg-config/"); }
    QString InstallConfigFile() const { return InstallConfigDir() + QStringLiteral("Vexo/Vexo.ProjFile.conf"); }

    QProcessEnvironment Environment() const;
    // Starts the program with args in WorkDir(); the caller waits.
    void Start(QProcess& process, const QStringList& args) const;
    // Runs the program to its end.
    TProgramRun Run(const QStringList& args) const;
    // Runs scripts/register-install.sh for the private config folder.
    int RegisterInstall() const;

    // The texts of the program log's lines, without their time stamps.
    QStringList LogTexts() const;
    // Files below WorkDir(), hidden ones too, as relative paths, sorted.
    QStringList WorkFiles() const;
    // A three-frame 32 x 24 GIF.
    void WriteGif(const QString& fileName) const;
    // A small GIF whose video runs for minutes: two 320 x 240 frames shown
    // five minutes each, so that a run is still converting when a test
    // interrupts it.
    void WriteLongGif(const QString& fileName) const;

private:
    QTemporaryDir FRoot;
};
