// A save that dies or fails half-way never leaves a damaged configuration
// where a good one was. The saver runs in a process of its own whose file
// size limit stops it in the middle of writing.
#include "CvConfig.h"
#include "ModelFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

class SaveSafetyTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        FFile = DataDir() + QStringLiteral("ConfigSet.cvset");
        TCvConfig previous;
        previous.SetFileName(FFile);
        previous.SetDefFPS(12);
        ASSERT_TRUE(previous.Save(true));
        FPrevious = ReadFile(FFile);
    }

    // Runs the saver with a limit well above the previous file and well below the new one.
    void RunSaver(QProcess& saver, const char* mode) const
    {
        saver.start(QStringLiteral(CONFIG_SAVER), {FFile, QStringLiteral("65536"), QString::fromLatin1(mode)});
        ASSERT_TRUE(saver.waitForFinished(60000));
    }

    // The saver's error text; its exit status must say it failed.
    QString FailedSaveText(const char* mode) const
    {
        QProcess saver;
        RunSaver(saver, mode);
        const QString errors = QString::fromLocal8Bit(saver.readAllStandardError());
        EXPECT_EQ(saver.exitCode(), 2) << qPrintable(errors);
        return errors;
    }

    void ExpectPreviousFile() const
    {
        EXPECT_EQ(ReadFile(FFile), FPrevious);
        TCvConfig config;
        config.SetFileName(FFile);
        config.Load();
        EXPECT_TRUE(config.Loaded());
        EXPECT_EQ(config.DefFPS(), 12);
    }

    QString FFile;
    QByteArray FPrevious;
};

TEST_F(SaveSafetyTest, KilledWhileWritingKeepsThePreviousFile)
{
    QProcess saver;
    RunSaver(saver, "die");
    EXPECT_EQ(saver.exitStatus(), QProcess::CrashExit);
    ExpectPreviousFile();
}

TEST_F(SaveSafetyTest, FailedSaveKeepsThePreviousFileAndNamesFileAndCause)
{
    const QString folder = QFileInfo(FFile).absolutePath();
    struct Case
    {
        const char* Mode;
        bool ReadOnlyFolder;
        QString Cause;
    };
    const Case cases[] = {
        {"fail", false, QStringLiteral("File too large")},  // the write stops short at the size limit
        {"plain", true, QStringLiteral("Permission denied")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        if (c.ReadOnlyFolder)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        const QString errors = FailedSaveText(c.Mode);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_TRUE(errors.contains(FFile)) << qPrintable(errors);
        EXPECT_TRUE(errors.contains(c.Cause)) << qPrintable(errors);
        ExpectPreviousFile();
    }
}

} // namespace
