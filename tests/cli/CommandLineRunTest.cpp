// The program run from the command line as users run it: conversions without
// a window, refused requests, the installation check, the log, the second
// interactive instance and the information options.
#include "ProgramFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QThread>

namespace {

QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first (DC) entry of a JPEG file's first quantisation table: libjpeg's
// scaled table gives 8 at quality 75 and 3 at quality 90.
int FirstQuantizer(const QString& fileName)
{
    const QByteArray bytes = ReadBytes(fileName);
    const qsizetype marker = bytes.indexOf("\xff\xdb");
    return marker < 0 || marker + 5 >= bytes.size() ? -1 : static_cast<unsigned char>(bytes[marker + 5]);
}

QStringList Without(QStringList files, const QStringList& old)
{
    for (const QString& file : old)
        files.removeAll(file);
    return files;
}

using CommandLineRunTest = ProgramTest;

TEST_F(CommandLineRunTest, ConvertsAsRequestedAndEnds)
{
    struct Case
    {
        QStringList Args;
        QStringList Written;  // relative to the work folder
        QString Printed;      // the path on standard output, relative
        int JpegQuantizer;    // 0 = not a JPEG case
    };
    const QList<Case> cases = {
        {{"a.gif"}, {"a.avi"}, "a.avi", 0},
        {{"a.gif", "out/b.mp4"}, {"out/b.mp4"}, "out/b.mp4", 0},
        {{"a.gif", "PNG"}, {"a_1.png", "a_2.png", "a_3.png"}, "", 0},
        {{"a.gif", "frames", "JPEG", "75"}, {"frames/a_1.jpg", "frames/a_2.jpg", "frames/a_3.jpg"}, "frames/", 8},
        {{"a.gif", "jpeg", "0"}, {"a_1.jpg", "a_2.jpg", "a_3.jpg"}, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const QStringList before = WorkFiles();
        const TProgramRun run = Run(c.Args);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(Without(WorkFiles(), before), c.Written);
        EXPECT_EQ(run.Out.trimmed(), WorkDir() + c.Printed);
        EXPECT_TRUE(run.Err.contains(QStringLiteral("Converting a.gif: 100%"))) << run.Err.toStdString();
        if (c.JpegQuantizer != 0) {
            for (const QString& file : c.Written)
                EXPECT_EQ(FirstQuantizer(WorkDir() + file), c.JpegQuantizer) << file.toStdString();
        }
        for (const QString& file : c.Written)
            QFile::remove(WorkDir() + file);
    }
}

TEST_F(CommandLineRunTest, VideoOutputTakesTheFormatOfItsExtension)
{
    ASSERT_EQ(Run({"a.gif", "b.mp4"}).ExitCode, 0);
    ASSERT_EQ(Run({"a.gif", "b.mkv"}).ExitCode, 0);
    // An MP4 file starts with its "ftyp" box, a Matroska file with the EBML magic.
    EXPECT_EQ(ReadBytes(WorkDir() + "b.mp4").mid(4, 4), QByteArray("ftyp"));
    EXPECT_EQ(ReadBytes(WorkDir() + "b.mkv").left(4), QByteArray("\x1a\x45\xdf\xa3"));
}

TEST_F(CommandLineRunTest, RefusedRequestsWriteNothingAndFail)
{
    ASSERT_TRUE(QFile(WorkDir() + "notes.txt").open(QIODevice::WriteOnly));
    struct Case
    {
        QStringList Args;
        QString Error;
    };
    const QList<Case> cases = {
        {{"a.gif", "b.xyz"}, "Unsupported output file type:\nb.xyz"},
        {{"notes.txt"}, "Invalid file type:\n" + WorkDir() + "notes.txt"},
        {{"notes.txt", "out.mp4"}, "Invalid file type:\n" + WorkDir() + "notes.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const QStringList before = WorkFiles();
        const TProgramRun run = Run(c.Args);
        ASSERT_TRUE(run.Finished);
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_TRUE(run.Err.contains(c.Error)) << run.Err.toStdString();
        EXPECT_EQ(WorkFiles(), before);
        EXPECT_EQ(LogTexts().value(LogTexts().size() - 1), QStringLiteral("over"));
    }
}

TEST_F(CommandLineRunTest, ConversionFailureIsReportedWithTheEngineText)
{
    // The output folder cannot be made below a plain file.
    ASSERT_TRUE(QFile(WorkDir() + "blocker").open(QIODevice::WriteOnly));
    const TProgramRun run = Run({"a.gif", "blocker/b.mp4"});
    ASSERT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("Conversion failed!\n\nError message:\n"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
}

TEST_F(CommandLineRunTest, MissingInstallationValueEndsBeforeTheConfiguration)
{
    ASSERT_TRUE(QFile::remove(InstallConfigFile()));
    const TProgramRun run = Run({"a.gif"});
    ASSERT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("Installation information missing, try \"Run as administrator\" or "
                                                "reinstall \"Vexo GIF to Video\".")))
        << run.Err.toStdString();
    EXPECT_EQ(WorkFiles(), QStringList({"a.gif"}));
    EXPECT_FALSE(QFileInfo::exists(AppDataDir() + "ConfigSet.cvset"));
    EXPECT_EQ(LogTexts().value(LogTexts().size() - 1), QStringLiteral("over"));
}

TEST_F(CommandLineRunTest, LogRunsFromHeaderToOverAndConfigurationKeepsTheInstallation)
{
    ASSERT_EQ(Run({"a.gif"}).ExitCode, 0);
    const QStringList log = LogTexts();
    ASSERT_GE(log.size(), 10);
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("OS: "))) << log.first().toStdString();
    EXPECT_EQ(log.mid(6, 3), QStringList({"Vexo GIF to Video", "Start program", "not Debug Version"}));
    EXPECT_EQ(log.last(), QStringLiteral("over"));

    const QString guid = QSettings(InstallConfigFile(), QSettings::IniFormat).value("insguid").toString();
    ASSERT_FALSE(guid.isEmpty());
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    const QString config = utf16(ReadBytes(AppDataDir() + "ConfigSet.cvset"));
    EXPECT_TRUE(config.contains("<InstallGUID>" + guid + "</InstallGUID>")) << config.toStdString();
}

TEST_F(CommandLineRunTest, SecondInteractiveInstanceEndsAtOnce)
{
    QProcess first;
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));  // a window without a screen
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(WorkDir());
    first.start(QStringLiteral(VEXO_BINARY_DIR "/Vexo"), {});
    ASSERT_TRUE(first.waitForStarted());
    // The first instance listens once it holds the instance lock.
    const QString socket = env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/MX_Vexo_EXE");
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && first.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(socket)) << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(WorkDir());
    second.start(QStringLiteral(VEXO_BINARY_DIR "/Vexo"), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(LogTexts().value(LogTexts().size() - 1), QStringLiteral("over"));

    // Command-line runs neither take nor check the lock.
    const TProgramRun run = Run({"a.gif", "beside.mp4"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();

    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

TEST_F(CommandLineRunTest, InformationOptionsAnswerAndEnd)
{
    const TProgramRun help = Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: Vexo "))) << help.Out.toStdString();
    const TProgramRun version = Run({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, QStringLiteral("Vexo GIF to Video 1.0.0\n"));
    EXPECT_FALSE(QFileInfo::exists(AppDataDir() + "Log.txt"));
}

TEST_F(CommandLineRunTest, RegisteringAgainKeepsTheInstallationValue)
{
    const QByteArray registered = ReadBytes(InstallConfigFile());
    ASSERT_TRUE(registered.startsWith("[General]\ninsguid={")) << registered.toStdString();
    ASSERT_EQ(RegisterInstall(), 0);
    EXPECT_EQ(ReadBytes(InstallConfigFile()), registered);

    // An empty value is replaced; other settings in the file stay.
    QFile file(InstallConfigFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nother=1\ninsguid=\n");
    file.close();
    ASSERT_EQ(RegisterInstall(), 0);
    const QSettings settings(InstallConfigFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("other").toString(), QStringLiteral("1"));
    EXPECT_EQ(settings.value("insguid").toString().size(), 38);  // {8-4-4-4-12}
}

} // namespace
