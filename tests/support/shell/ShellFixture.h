#pragma once
// A private data folder (XDG_DATA_HOME) and program folder per test, and
// prompts that only record what they were asked to show.
#include "FakePrompts.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString DataHome() const { return FDataHome.path() + QStringLiteral("/"); }
    // The program folder of the test, with Languages/English.xml as shipped.
    QString ExeDir() const { return FExeDir.path() + QStringLiteral("/"); }
    QStringList Shown() const { return FPrompts->Shown; }
    TFakePrompts& FakePrompts() { return *FPrompts; }

    // The texts of the log's lines, without their time stamps.
    static QStringList LogTexts(const QString& fileName);
    static void WriteFile(const QString& fileName, const QByteArray& bytes);

private:
    QTemporaryDir FDataHome;
    QTemporaryDir FExeDir;
    TFakePrompts* FPrompts = nullptr;
};
