/*
 * Gives each command-line test a fresh temporary tree, starts the built program inside it and
 * collects what the run printed, logged and left behind. SetUp makes the folders, registers the
 * installation and writes a sample GIF, so a test body can begin with a run. Run goes through
 * Start, whose environment points the program into that tree, and LogTexts and WorkFiles read from
 * the same tree afterwards.
 */
#include "ProgramFixture.h"

#include "GifWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {
constexpr int RUN_TIMEOUT_MS = 120000;
}

void ProgramTest::SetUp()
{
    ASSERT_TRUE(FRoot.isValid());
    for (const char* sub : {"work", "data", "config-home", "cache", "runtime"})
        ASSERT_TRUE(QDir(FRoot.path()).mkpath(QString::fromLatin1(sub)));
    // The runtime folder must be private to the user, as the system makes it.
    QFile::setPermissions(FRoot.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(RegisterInstall(), 0);
    WriteGif(WorkDir() + QStringLiteral("a.gif"));
}

QString ProgramTest::AppDataDir() const
{
    return FRoot.path() + QStringLiteral("/data/Vexo/GifToVideo/");
}

QProcessEnvironment ProgramTest::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the host's environment stays; these three would let a result depend on the
    // desktop the tests run from.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_DATA_HOME"), FRoot.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FRoot.path() + QStringLiteral("/config-home"));
    // Replaces the system-wide list with the folder that RegisterInstall passes to the script.
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), InstallConfigDir());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), FRoot.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRoot.path() + QStringLiteral("/runtime"));
    return env;
}

void ProgramTest::Start(QProcess& process, const QStringList& args) const
{
    // Both settings must come before start(), as a running process does not pick them up.
    process.setProcessEnvironment(Environment());
    process.setWorkingDirectory(WorkDir());
    process.start(QStringLiteral(VEXO_BINARY_DIR "/Vexo"), args);
}

TProgramRun ProgramTest::Run(const QStringList& args) const
{
    QProcess process;
    Start(process, args);
    TProgramRun run;
    run.Finished = process.waitForFinished(RUN_TIMEOUT_MS);
    if (!run.Finished)
        process.kill();
    // A crash gives -1, which keeps it apart from the codes the program returns itself.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

int ProgramTest::RegisterInstall() const
{
    QProcess script;
    script.start(QStringLiteral(VEXO_SOURCE_DIR "/scripts/register-install.sh"), {InstallConfigDir()});
    if (!script.waitForFinished(RUN_TIMEOUT_MS) || script.exitStatus() != QProcess::NormalExit)
        return -1;
    return script.exitCode();
}

QStringList ProgramTest::LogTexts() const
{
    QFile file(AppDataDir() + QStringLiteral("Log.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    // The final newline leaves an empty piece, which is skipped. The stamp has 23 characters and
    // two spaces follow, hence 25.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            texts << QString::fromUtf8(line).mid(25);  // after "yyyy-MM-dd hh:mm:ss.zzz  "
    return texts;
}

QStringList ProgramTest::WorkFiles() const
{
    QStringList files;
    QDirIterator it(WorkDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(WorkDir()).relativeFilePath(it.next());
    // The iterator promises no order, so sorting lets tests compare whole lists.
    files.sort();
    return files;
}

void ProgramTest::WriteGif(const QString& fileName) const
{
    constexpr int width = 32;
    constexpr int height = 24;
    TGifWriter writer(width, height);
    writer.SetGlobalPalette({0x204080, 0xf0c020, 0xe04030});
    writer.SetLoopCount(0);
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<std::uint8_t> pixels(width * height, 0);
        // A block 10 wide and 16 high moves right by 6 each frame: x runs 4-13, 10-19, then 16-25,
        // inside the width of 32. Its palette index goes 1, 2, 1 over background 0.
        for (int y = 4; y < 20; ++y)
            for (int x = 4 + frame * 6; x < 14 + frame * 6; ++x)
                pixels[static_cast<size_t>(y * width + x)] = static_cast<std::uint8_t>(1 + frame % 2);
        writer.AddFrame({.rect = QRect(0, 0, width, height), .delay = 10, .pixels = pixels});
    }
    ASSERT_TRUE(writer.Save(fileName));
}

void ProgramTest::WriteLongGif(const QString& fileName) const
{
    constexpr int width = 320;
    constexpr int height = 240;
    // 30000 / 100 = 300 seconds, within the 16 bits a GIF has for a delay.
    constexpr int fiveMinutes = 30000;  // hundredths of a second
    TGifWriter writer(width, height);
    writer.SetGlobalPalette({0x000000, 0xffffff, 0xff0000, 0x00ff00});
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<std::uint8_t> pixels(width * height);
        // The remainder stays within the four palette entries. In frame 0, pixels 0, 1 and 320 get
        // 0, 3 and 1; frame 1 shifts every index by one, so no pixel stays the same.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>((i * 7 + i / width + static_cast<size_t>(frame)) % 4);
        writer.AddFrame({.rect = QRect(0, 0, width, height), .delay = fiveMinutes, .pixels = pixels});
    }
    ASSERT_TRUE(writer.Save(fileName));
}
