#pragma once
// A private data folder (XDG_DATA_HOME) and program folder per test, and
// message boxes that only record what they were asked to show.
#include "MessageBox.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

class TRecordingMessageBoxes : public IMessageBoxes
{
public:
    void ShowMessage(const QString& text, const QString& caption, TMsgIcon) override
    {
        Shown << caption + QStringLiteral(": ") + text;
    }
    bool AskYesNo(const QString& text, const QString& caption) override
    {
        Shown << caption + QStringLiteral("? ") + text;
        return false;
    }
    QStringList Shown;
};

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString DataHome() const { return FDataHome.path() + QStringLiteral("/"); }
    // The program folder of the test, with Languages/English.xml as shipped.
    QString ExeDir() const { return FExeDir.path() + QStringLiteral("/"); }
    QStringList Shown() const { return FBoxes->Shown; }

    // The texts of the log's lines, without their time stamps.
    static QStringList LogTexts(const QString& fileName);
    static void WriteFile(const QString& fileName, const QByteArray& bytes);

private:
    QTemporaryDir FDataHome;
    QTemporaryDir FExeDir;
    TRecordingMessageBoxes* FBoxes = nullptr;
};
