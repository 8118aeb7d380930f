// The program run from the command line as users run it: conversions without
// a window, refused requests, the installation check, the log, the second
// interactive instance and the information options.
#include "ProgramFixture.h"

#include "GifWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

// A file that cannot be opened reads as empty, the same as an empty one, so the callers'
// comparisons with expected bytes fail instead of needing an error path.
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
    // FF DB marks a quantisation table segment. Two marker bytes, two length bytes and one byte
    // for precision and table number come before the first entry, which puts it at marker + 5.
    const qsizetype marker = bytes.indexOf("\xff\xdb");
    // Gives -1 when there is no marker or the file ends before the entry. The cast matters where
    // char is signed: an entry above 127 would otherwise come out negative.
    return marker < 0 || marker + 5 >= bytes.size() ? -1 : static_cast<unsigned char>(bytes[marker + 5]);
}

// Works on its own copy of files and keeps the order, so a sorted list stays sorted and can be
// compared directly. A file that was overwritten does not show up, since its name is in both
// lists.
QStringList Without(QStringList files, const QStringList& old)
{
    for (const QString& file : old)
        files.removeAll(file);
    return files;
}

// The fatal assertion needs a function returning void, and it leaves just this helper: the calling
// test goes on after a failed open. The bytes reach the disk when file is destroyed on return.
void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Reads the process's standard error until it holds text; everything read.
QString WaitForError(QProcess& process, const QString& text, int timeoutMs = 60000)
{
    // Until the start is through, state() is Starting and not Running, and the loop below would
    // end before reading anything.
    process.waitForStarted();
    // waitForReadyRead watches the current read channel, which is standard output by default.
    // Without this line new error text would not wake the wait.
    process.setReadChannel(QProcess::StandardError);
    QString err;
    QElapsedTimer waited;
    waited.start();
    // Ends on the text, on the end of the process or on the timeout, and the return value does not
    // say which, so a caller that depends on the text has to look for it again. Searching the
    // whole of err finds a text that arrived in two pieces.
    while (!err.contains(text) && process.state() == QProcess::Running && waited.elapsed() < timeoutMs) {
        process.waitForReadyRead(100);
        err += QString::fromUtf8(process.readAllStandardError());
    }
    return err;
}

// Waits until a window instance listens on socket (it then holds the
// instance lock).
bool WaitForFile(QProcess& process, const QString& file)
{
    process.waitForStarted();
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(file) && process.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::msleep(50);
    // Looks once more instead of reporting how the loop ended, so a file that appeared just before
    // the timeout or the end of the process still counts.
    return QFileInfo::exists(file);
}

// Compared as the whole of standard error, after the reason line if a case has one, so a change of
// wording in the program has to be made here too.
const QString NO_DISPLAY = QStringLiteral("Vexo needs a graphical display to open its window; to convert without "
                                          "one, give an existing input file (see --help)\n");

using CommandLineRunTest = ProgramTest;

TEST_F(CommandLineRunTest, ConvertsAsRequestedAndEnds)
{
    struct Case
    {
        QStringList Args;
        QStringList Written;  // relative to the work folder
        // Empty for frames written beside the input: the program then prints the work folder
        // itself.
        QString Printed;      // the path on standard output, relative
        int JpegQuantizer;    // 0 = not a JPEG case
    };
    // The names in Written must be in sorted order, as they are compared with a sorted listing.
    // Qualities 0 and -5 both expect entry 3, so a value out of range gives the same result as
    // quality 90. With libjpeg's base entry 16, quality 75 scales by 50%, (16 * 50 + 50) / 100 =
    // 8, and quality 90 by 20%, (16 * 20 + 50) / 100 = 3.
    const QList<Case> cases = {
        {{"a.gif"}, {"a.avi"}, "a.avi", 0},
        {{"a.gif", "out/b.mp4"}, {"out/b.mp4"}, "out/b.mp4", 0},
        {{"a.gif", "OUT.MP4"}, {"OUT.MP4"}, "OUT.MP4", 0},
        {{"a.gif", "PNG"}, {"a_1.png", "a_2.png", "a_3.png"}, "", 0},
        {{"a.gif", "frames", "JPEG", "75"}, {"frames/a_1.jpg", "frames/a_2.jpg", "frames/a_3.jpg"}, "frames/", 8},
        {{"a.gif", "jpeg", "0"}, {"a_1.jpg", "a_2.jpg", "a_3.jpg"}, "", 3},
        {{"a.gif", "jpeg", "-5"}, {"a_1.jpg", "a_2.jpg", "a_3.jpg"}, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const QStringList before = WorkFiles();
        const TProgramRun run = Run(c.Args);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(Without(WorkFiles(), before), c.Written);
        EXPECT_EQ(run.Out.trimmed(), WorkDir() + c.Printed);
        // Progress goes to standard error, which leaves the path as the sole text on standard
        // output for the check above.
        EXPECT_TRUE(run.Err.contains(QStringLiteral("Converting a.gif: 100%"))) << run.Err.toStdString();
        if (c.JpegQuantizer != 0) {
            for (const QString& file : c.Written)
                EXPECT_EQ(FirstQuantizer(WorkDir() + file), c.JpegQuantizer) << file.toStdString();
        }
        // The last two cases write the same names. If the first one's pictures stayed, they would
        // be in the second one's before list and the run would seem to have written nothing. The
        // folders out and frames may stay, because the listing holds files.
        for (const QString& file : c.Written)
            QFile::remove(WorkDir() + file);
    }
}

TEST_F(CommandLineRunTest, AnInputCutShortIsConvertedWithANote)
{
    const QByteArray gif = ReadBytes(WorkDir() + "a.gif");
    WriteBytes(WorkDir() + "cut.gif", gif.left(gif.size() - 20));  // inside the last frame
    // At three bytes a pixel the picture data takes 16 * 16 * 3 = 768 bytes, so cutting 100 from
    // the end damages pixels and leaves the headers whole.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(WorkDir() + "whole.bmp"));
    const QByteArray bmp = ReadBytes(WorkDir() + "whole.bmp");
    WriteBytes(WorkDir() + "cut.bmp", bmp.left(bmp.size() - 100));
    struct Case
    {
        QString Input;
        QString Note;  // empty: none
    };
    const QList<Case> cases = {
        {"cut.gif", "Note: cut.gif is cut short; the 2 frames before the damage are converted"},
        {"cut.bmp", "Note: cut.bmp is cut short; its missing part stays blank"},
        {"a.gif", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Input.toStdString());
        const TProgramRun run = Run({c.Input, "PNG"});
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        // The whole input guards the other direction: a program that printed a note on each run
        // would pass the two damaged cases but fail here.
        if (c.Note.isEmpty())
            EXPECT_FALSE(run.Err.contains("Note:")) << run.Err.toStdString();
        else
            EXPECT_TRUE(run.Err.contains(c.Note)) << run.Err.toStdString();
    }
}

TEST_F(CommandLineRunTest, AnOutputPathThatCannotBePrintedFailsTheRun)
{
    QProcess process;
    // Opening /dev/full works, but a write to it fails with ENOSPC. The pictures go to the work
    // folder as usual, so printing the path is the one step that fails, and the run must still not
    // report success.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    Start(process, {"a.gif", "PNG"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.contains("Cannot print the output path: No space left on device")) << err.toStdString();
}

TEST_F(CommandLineRunTest, AReaderOfTheProgressThatGoesAwayDoesNotStopTheRun)
{
    // The progress goes into a pipe whose reader has ended before the first
    // line; the path goes to a file.
    QProcess shell;
    shell.setProcessEnvironment(Environment());
    shell.setWorkingDirectory(WorkDir());
    // The order of the redirections matters: 2>&1 sends the errors into the pipe first, then
    // >path.txt moves standard output alone to the file. true ends without reading. PIPESTATUS,
    // which needs bash, holds the status of the program, where $? would hold that of true. A
    // program killed by SIGPIPE would give 128 + 13 = 141.
    shell.start(QStringLiteral("bash"), {"-c", R"("$0" "$@" 2>&1 >path.txt | true; exit "${PIPESTATUS[0]}")",
                                         QStringLiteral(VEXO_BINARY_DIR "/Vexo"), "a.gif", "b.mp4"});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_EQ(WorkFiles(), QStringList({"a.gif", "b.mp4", "path.txt"}));
}

// The names in folder, as bytes, sorted; sub-folders' files as "sub/name".
std::vector<QByteArray> RawNames(const QByteArray& folder, const QByteArray& prefix = {})
{
    // Uses the system calls instead of QDir because a name that is not valid UTF-8 does not
    // survive the way through QString, and these bytes are what the test compares.
    std::vector<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Following these two entries would make the recursion below run in circles.
        if (name == "." || name == "..")
            continue;
        if (entry->d_type == DT_DIR) {
            // The prefix grows with the depth: for a folder f holding a_1.bmp the inner call gets
            // "f/" and returns "f/a_1.bmp". The folder itself is not listed, so an empty one
            // leaves no trace in the result.
            for (const QByteArray& inner : RawNames(folder + '/' + name, prefix + name + '/'))
                names.push_back(inner);
        } else {
            names.push_back(prefix + name);
        }
    }
    ::closedir(dir);
    // readdir gives no particular order, and the callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CommandLineRunTest, NamesThatAreNotUtf8AreKeptByteForByte)
{
    const QByteArray work = QFile::encodeName(WorkDir());
    // The byte FF occurs nowhere in valid UTF-8. The name is built from bytes and passed to link
    // directly, since a QString could not carry it.
    ASSERT_EQ(::link((work + "a.gif").constData(), (work + "bad\xff.gif").constData()), 0);
    const struct
    {
        const char* Name;
        // QProcess takes its arguments as QString, which cannot hold these bytes, so printf makes
        // them inside the child from octal escapes: \377 is FF and \376 is FE.
        const char* Command;  // after the program, as the shell reads it
        // Sorted by bytes, as RawNames returns them. In these literals a \x escape takes in every
        // hex digit that follows it, so the character after \xff must not be one; here it is a
        // dot, an underscore, a slash or another escape.
        std::vector<QByteArray> Written;
        QByteArray Printed;
    } cases[] = {
        {"input", R"sh("$(printf 'bad\377.gif')")sh", {"bad\xff.avi"}, "bad\xff.avi"},
        {"output", R"sh(a.gif "$(printf 'o\377\376.mp4')")sh", {"o\xff\xfe.mp4"}, "o\xff\xfe.mp4"},
        {"frames", R"sh("$(printf 'bad\377.gif')" PNG)sh", {"bad\xff_1.png", "bad\xff_2.png", "bad\xff_3.png"}, ""},
        {"folder", R"sh(a.gif "$(printf 'f\377')" BITMAP)sh", {"f\xff/a_1.bmp", "f\xff/a_2.bmp", "f\xff/a_3.bmp"}, "f\xff/"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::vector<QByteArray> before = RawNames(work);
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.setWorkingDirectory(WorkDir());
        // The shell gets the program's path as $0, and the command text replaces %1 in the script.
        // exec puts the program in the shell's place, so the status and output read below come
        // from the program itself.
        process.start("sh", {"-c", QStringLiteral("exec \"$0\" %1").arg(test.Command), VEXO_BINARY_DIR "/Vexo"});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        std::vector<QByteArray> added;
        for (const QByteArray& name : RawNames(work))
            if (std::find(before.begin(), before.end(), name) == before.end())
                added.push_back(name);
        EXPECT_EQ(added, test.Written);
        // Compared as bytes and without trimming, so a replacement character in the printed path
        // or a missing line end fails the test.
        EXPECT_EQ(process.readAllStandardOutput(), work + test.Printed + '\n');
        // Removed by raw name, for the same reason they are listed by it. The first and third
        // cases share the same input, so each must start from a folder without earlier output.
        for (const QByteArray& name : added)
            ::unlink((work + name).constData());
    }
}

TEST_F(CommandLineRunTest, VideoOutputTakesTheFormatOfItsExtension)
{
    ASSERT_EQ(Run({"a.gif", "b.mp4"}).ExitCode, 0);
    ASSERT_EQ(Run({"a.gif", "b.mkv"}).ExitCode, 0);
    // An MP4 file starts with its "ftyp" box, a Matroska file with the EBML magic.
    EXPECT_EQ(ReadBytes(WorkDir() + "b.mp4").mid(4, 4), QByteArray("ftyp"));
    // The identifying bytes stand at the very start here. In an MP4 file the first four bytes are
    // the size of the box and its type follows, hence the mid(4, 4) above.
    EXPECT_EQ(ReadBytes(WorkDir() + "b.mkv").left(4), QByteArray("\x1a\x45\xdf\xa3"));
}

TEST_F(CommandLineRunTest, RefusedRequestsWriteNothingAndFail)
{
    WriteBytes(WorkDir() + "notes.txt", "some notes, no picture");
    // A GIF named like a video, given as its own output.
    ASSERT_TRUE(QDir(WorkDir()).mkdir("same"));
    // The program has to go by the content to take this file as input. It also makes input and
    // output the same file without the output's extension being refused first.
    ASSERT_TRUE(QFile::copy(WorkDir() + "a.gif", WorkDir() + "same/s.mp4"));
    // A folder under the output's name cannot be replaced by a file, whoever runs the test, which
    // a file made read-only would not ensure for root.
    ASSERT_TRUE(QDir(WorkDir()).mkdir("taken.mp4"));
    const QByteArray gif = ReadBytes(WorkDir() + "a.gif");
    struct Case
    {
        QStringList Args;
        QString Error;
    };
    // The second same/s.mp4 case spells the output differently, so a plain comparison of the two
    // arguments would miss that they are one file. The errors are matched as parts of the output,
    // which lets a case give just the start of a longer message.
    const QList<Case> cases = {
        {{"a.gif", "b.xyz"}, "Unsupported output file type:\nb.xyz"},
        // A format given where a file name goes: the refusal says what is taken.
        {{"a.gif", "mp4"}, "Unsupported output file type:\nmp4\n(a video's extension picks its format: .avi, .mp4"},
        {{"a.gif", ".mp4"}, "No output name:\n.mp4\n(give the video a name before its extension"},
        {{"notes.txt"}, "Invalid file type:\n" + WorkDir() + "notes.txt"},
        {{"notes.txt", "out.mp4"}, "Invalid file type:\n" + WorkDir() + "notes.txt"},
        {{"same/s.mp4", "same/s.mp4"}, "The output file \"" + WorkDir() + "same/s.mp4\" is the input file"},
        {{"same/s.mp4", "same/../same/s.mp4"}, "is the input file"},
        // Refused before anything is encoded.
        {{"a.gif", "taken.mp4"},
         "Cannot write \"" + WorkDir() + "taken.mp4\": Is a directory. Choose another output name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const QStringList before = WorkFiles();
        const TProgramRun run = Run(c.Args);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_TRUE(run.Err.contains(c.Error)) << run.Err.toStdString();
        EXPECT_EQ(WorkFiles(), before);
        // value() gives an empty string for an index out of range, so an empty log fails the
        // comparison where last() would not be allowed. Refused runs must close the log as well.
        EXPECT_EQ(LogTexts().value(LogTexts().size() - 1), QStringLiteral("over"));
    }
    // The file lists above compare names alone and would not notice an input overwritten in place,
    // so the content is checked too.
    EXPECT_EQ(ReadBytes(WorkDir() + "same/s.mp4"), gif);
}

TEST_F(CommandLineRunTest, FailedRunLeavesAnEarlierOutputAsItWas)
{
    // Frame 3's pixel data is broken: found only while converting.
    TGifWriter writer(32, 24);
    writer.SetGlobalPalette({0x000000, 0xffffff});
    // Frames count from 0 here, so the fourth of five is the damaged one. Its codes need the
    // explicit length 3: they begin with a zero byte, and a QByteArray made from the bare literal
    // would stop there and be empty, like that of the intact frames.
    for (int frame = 0; frame < 5; ++frame)
        writer.AddFrame({.rect = QRect(0, 0, 32, 24), .delay = 10, .pixels = std::vector<std::uint8_t>(32 * 24, 1),
                         .codes = frame == 3 ? QByteArray("\x00\xff\x03", 3) : QByteArray()});
    ASSERT_TRUE(writer.Save(WorkDir() + "damaged.gif"));
    for (const char* output : {"damaged.mp4", "damaged.avi"}) {
        SCOPED_TRACE(output);
        // With a file already in place, the checks below catch both an output replaced too early
        // and a temporary file left beside it.
        WriteBytes(WorkDir() + output, "an earlier output");
        const QStringList before = WorkFiles();
        const TProgramRun run = Run({"damaged.gif", output});
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains("damaged.gif")) << run.Err.toStdString();
        EXPECT_EQ(WorkFiles(), before);
        EXPECT_EQ(ReadBytes(WorkDir() + output), QByteArray("an earlier output"));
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
    // A script that reads standard output must not receive a path for a video that was not made.
    EXPECT_TRUE(run.Out.isEmpty());
}

TEST_F(CommandLineRunTest, AnEncoderThatRefusesTheSizeSaysWhyInTheLibrarysWords)
{
    // Wider than MPEG-4 Part 2 can code, which an AVI holds.
    constexpr int width = 8200;
    // The width field of MPEG-4 Part 2 has 13 bits and ends at 8191, so 8200 is just too wide.
    // Eight rows keep the GIF small all the same.
    TGifWriter writer(width, 8);
    writer.SetGlobalPalette({0xff0000, 0x0000ff});
    writer.AddFrame({.rect = QRect(0, 0, width, 8), .delay = 10, .pixels = std::vector<std::uint8_t>(width * 8, 1)});
    ASSERT_TRUE(writer.Save(WorkDir() + "wide.gif"));
    const TProgramRun run = Run({"wide.gif", "wide.avi"});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("dimensions too large")) << run.Err.toStdString();
    // The encoder's message should reach the user as plain words, without a prefix that holds a
    // memory address.
    EXPECT_FALSE(run.Err.contains(" @ 0x")) << run.Err.toStdString();
}

TEST_F(CommandLineRunTest, MissingInstallationValueEndsBeforeTheConfiguration)
{
    // The fixture registers an installation for each test, so its file has to go before the
    // program starts.
    ASSERT_TRUE(QFile::remove(InstallConfigFile()));
    const TProgramRun run = Run({"a.gif"});
    ASSERT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("Installation information missing, try \"Run as administrator\" or "
                                                "reinstall \"Vexo GIF to Video\".")))
        << run.Err.toStdString();
    EXPECT_EQ(WorkFiles(), QStringList({"a.gif"}));
    // The settings file must not appear: it would show that the configuration was handled before
    // the installation check ended the run.
    EXPECT_FALSE(QFileInfo::exists(AppDataDir() + "ConfigSet.cvset"));
    EXPECT_EQ(LogTexts().value(LogTexts().size() - 1), QStringLiteral("over"));
}

TEST_F(CommandLineRunTest, LogRunsFromHeaderToOverAndConfigurationKeepsTheInstallation)
{
    ASSERT_EQ(Run({"a.gif"}).ExitCode, 0);
    const QStringList log = LogTexts();
    // The checks below read entries 6 to 8 and a separate closing line, which takes at least 10
    // entries. Without this stop a short log would make first() and last() invalid.
    ASSERT_GE(log.size(), 10);
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("OS: "))) << log.first().toStdString();
    EXPECT_EQ(log.mid(6, 3), QStringList({"Vexo GIF to Video", "Start program", "not Debug Version"}));
    EXPECT_EQ(log.last(), QStringLiteral("over"));

    // QSettings finds a key without a group in the [General] section of an INI file, which is
    // where the registration puts it.
    const QString guid = QSettings(InstallConfigFile(), QSettings::IniFormat).value("insguid").toString();
    ASSERT_FALSE(guid.isEmpty());
    // The program stores its settings as UTF-16LE, so a search in the raw bytes would not find the
    // tag.
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    const QString config = utf16(ReadBytes(AppDataDir() + "ConfigSet.cvset"));
    EXPECT_TRUE(config.contains("<InstallGUID>" + guid + "</InstallGUID>")) << config.toStdString();
}

TEST_F(CommandLineRunTest, SettingsThatCannotBeReadOrSavedDoNotStopTheRunAndAreToldOnce)
{
    // A damaged settings file: what parsed before the damage is used (the
    // user's output folder), the file is kept aside, the user told once.
    ASSERT_TRUE(QDir().mkpath(AppDataDir()));
    // The text stops inside DefFPS, after the folder and the False that switches off writing
    // beside the input. If both are used, a.gif has to end up as videos/a.avi; if the damaged file
    // were dropped as a whole, the video would not land there.
    const QByteArray settings = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config project=\"Cv\">"
                                               "<DefOutputDir>%1</DefOutputDir><DefUseInputDir>False</DefUseInputDir>"
                                               "<DefFPS>3")
                                    .arg(WorkDir() + "videos/")
                                    .toUtf8();
    WriteBytes(AppDataDir() + "ConfigSet.cvset", settings);
    TProgramRun run = Run({"a.gif"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out.trimmed(), WorkDir() + "videos/a.avi");
    EXPECT_EQ(run.Err.count("ConfigSet.cvset.damaged-"), 1) << run.Err.toStdString();
    const QStringList kept = QDir(AppDataDir()).entryList({"ConfigSet.cvset.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    // The copy set aside has to match byte for byte, so that the user can still recover settings
    // from it.
    EXPECT_EQ(ReadBytes(AppDataDir() + kept[0]), settings);

    // A data folder that cannot be made (a file in its place): the run
    // converts and says once that the settings cannot be saved.
    ASSERT_TRUE(QDir(RootDir() + "data").removeRecursively());
    WriteBytes(RootDir() + "data", "a file where the folder should be");
    run = Run({"a.gif"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The saved output folder went with the data folder, so the video is back beside the input.
    EXPECT_EQ(run.Out.trimmed(), WorkDir() + "a.avi");
    EXPECT_EQ(run.Err.count("The settings could not be saved"), 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("\"" + RootDir() + "data\" is a file, not a folder"))
        << run.Err.toStdString();
}

TEST_F(CommandLineRunTest, SecondInteractiveInstanceEndsAtOnce)
{
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));  // a window without a screen
    // A mistyped input still opens the window, and says so.
    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(WorkDir());
    first.start(QStringLiteral(VEXO_BINARY_DIR "/Vexo"), {"typo.gif"});
    // The second start may come only after the first holds the lock; otherwise it could take the
    // lock itself and open a window.
    ASSERT_TRUE(WaitForFile(first, env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/MX_Vexo_EXE")))
        << first.readAllStandardError().toStdString();

    // A plain second start ends quietly; one whose arguments asked for a
    // conversion that cannot happen must not look like success.
    struct Case
    {
        QStringList Args;
        int ExitCode;
        QString Err;
    };
    const QList<Case> cases = {
        {{}, 0, ""},
        {{"typo.gif", "out.mp4"}, 1, "No such file: typo.gif; Vexo already runs\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        // The log is shared with the first instance, which may still be
        // writing its own lines (install tracking) at any time.
        const qsizetype logLinesBefore = LogTexts().size();
        QProcess second;
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(WorkDir());
        second.start(QStringLiteral(VEXO_BINARY_DIR "/Vexo"), c.Args);
        ASSERT_TRUE(second.waitForFinished(60000));
        EXPECT_EQ(second.exitCode(), c.ExitCode);
        // Compared whole, so the plain second start must print nothing at all.
        EXPECT_EQ(QString::fromUtf8(second.readAllStandardError()), c.Err);
        // Searches all the new lines instead of taking the last one, because a line from the first
        // instance may follow the second's "over".
        EXPECT_TRUE(LogTexts().mid(logLinesBefore).contains(QStringLiteral("over")));
    }

    // Command-line runs neither take nor check the lock.
    const TProgramRun run = Run({"a.gif", "beside.mp4"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();

    EXPECT_EQ(first.state(), QProcess::Running);
    // The window does not close by itself, so the test has to end it. Reading its errors after the
    // end collects everything it wrote.
    first.kill();
    first.waitForFinished();
    EXPECT_TRUE(first.readAllStandardError().contains("No such file: typo.gif; opening the window\n"));
}

TEST_F(CommandLineRunTest, SecondStartWithAddHandsItsFilesToTheRunningWindow)
{
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(WorkDir());
    first.start(QStringLiteral(VEXO_BINARY_DIR "/Vexo"), {});
    ASSERT_TRUE(WaitForFile(first, env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/MX_Vexo_EXE")))
        << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(WorkDir());
    // The name is relative to the folder of the second process. The running window must receive it
    // as a full path, which the expected log line checks.
    second.start(QStringLiteral(VEXO_BINARY_DIR "/Vexo"), {"--add", "a.gif"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardError(), QByteArray());
    // The running window names what it was given, with the folder the
    // second start ran in.
    const QString line = QStringLiteral("Files from another start: ") + WorkDir() + QStringLiteral("a.gif");
    QElapsedTimer waited;
    waited.start();
    // The second start may be gone before the window has handled the files and written its line,
    // so the log is polled for up to 20 seconds.
    while (!LogTexts().contains(line) && waited.elapsed() < 20000)
        QThread::msleep(50);
    EXPECT_TRUE(LogTexts().contains(line)) << LogTexts().join('\n').toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

TEST_F(CommandLineRunTest, StartsThatNeedTheWindowFailWithoutADisplay)
{
    ASSERT_TRUE(QDir(WorkDir()).mkdir(QStringLiteral("folder")));
    struct Case
    {
        QStringList Args;
        QString Why;  // the line before the display text
    };
    const QList<Case> cases = {
        {{}, ""},
        {{"typo.gif", "out.mp4"}, "No such file: typo.gif\n"},
        {{"--foo"}, "Unknown option: --foo\n"},
        {{"folder", "out.mp4"}, "Not a file: folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TProgramRun run = Run(c.Args);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 1);  // an abort would be -1
        // Equality, not a search: the reason comes first, the display text follows, and nothing
        // else may be printed, such as a message from Qt about the missing display.
        EXPECT_EQ(run.Err, c.Why + NO_DISPLAY);
        // The folder made above does not appear, as the listing holds files.
        EXPECT_EQ(WorkFiles(), QStringList({"a.gif"}));
    }
}

TEST_F(CommandLineRunTest, WithoutRuntimeFolderTheLockGoesToAPrivateOneQuietly)
{
    QProcessEnvironment env = Environment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // Moves the fallback into the test's own folder, so that it cannot meet a Vexo the user has
    // running.
    env.insert(QStringLiteral("TMPDIR"), RootDir() + QStringLiteral("tmp"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_TRUE(QDir().mkpath(RootDir() + QStringLiteral("tmp")));
    // The name carries the effective user id, which keeps users who share a temporary folder
    // apart: user 1000 gets vexo-1000.
    const QString folder = RootDir() + QStringLiteral("tmp/vexo-%1").arg(geteuid());

    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(WorkDir());
    first.start(QStringLiteral(VEXO_BINARY_DIR "/Vexo"), {});
    ASSERT_TRUE(WaitForFile(first, folder + QStringLiteral("/MX_Vexo_EXE")))
        << first.readAllStandardError().toStdString();
    // The mask picks out reading by the group and reading or entering by others, and none of these
    // may be set. Mode 0700 passes, 0755 does not.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther),
              QFile::Permissions());

    QProcess second;  // finds the first through the same folder
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(WorkDir());
    second.start(QStringLiteral(VEXO_BINARY_DIR "/Vexo"), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
    EXPECT_EQ(second.readAllStandardError(), QByteArray());
    EXPECT_FALSE(first.readAllStandardError().contains("XDG_RUNTIME_DIR"));
}

TEST_F(CommandLineRunTest, StopSignalCancelsLikeTheUserAndEndsWithItsStatus)
{
    WriteLongGif(WorkDir() + "long.gif");
    struct Case
    {
        int Signal;
        int ExitCode;
    };
    // The expected status is the shell's convention of 128 plus the signal number: 128 + 15 = 143,
    // 128 + 2 = 130 and 128 + 1 = 129.
    const Case cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Signal);
        WriteBytes(WorkDir() + "long.mp4", "an earlier output");
        // The file must be missing at the start, or its presence at the end would not prove that
        // this run saved it.
        QFile::remove(AppDataDir() + "ConfigSet.cvset");
        const QStringList before = WorkFiles();
        QProcess process;
        // A test runner started in the background may pass SIGINT on ignored.
        process.setChildProcessModifier([] {
            // These run in the child between fork and exec. An ignored signal stays ignored across
            // exec, so the setting has to be undone there and not in the test runner.
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            std::signal(SIGHUP, SIG_DFL);
        });
        Start(process, {"long.gif", "long.mp4"});
        // Waiting for the first progress line makes sure that the signal meets a running
        // conversion and not the start of the program.
        const QString err = WaitForError(process, "Converting long.gif: ");
        ASSERT_TRUE(err.contains("Converting long.gif: ")) << err.toStdString();
        ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), c.Signal), 0);
        ASSERT_TRUE(process.waitForFinished(60000));
        // A shell would show the same number for a program killed by the signal. NormalExit tells
        // the two apart: the program has to clean up and return the status itself.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.ExitCode);
        EXPECT_EQ(WorkFiles(), before);  // no partial output, no temporary file
        EXPECT_EQ(ReadBytes(WorkDir() + "long.mp4"), QByteArray("an earlier output"));
        EXPECT_EQ(LogTexts().value(LogTexts().size() - 1), QStringLiteral("over"));
        EXPECT_TRUE(QFileInfo::exists(AppDataDir() + "ConfigSet.cvset"));  // saved on the way out
    }
}

TEST_F(CommandLineRunTest, ASecondStopSignalEndsAtOnceAndLeavesNoPartialOutput)
{
    WriteLongGif(WorkDir() + "long.gif");
    WriteBytes(WorkDir() + "long.mp4", "an earlier output");
    const QStringList before = WorkFiles();
    QProcess process;
    process.setChildProcessModifier([] { std::signal(SIGINT, SIG_DFL); });
    Start(process, {"long.gif", "long.mp4"});
    const QString err = WaitForError(process, "Converting long.gif: ");
    ASSERT_TRUE(err.contains("Converting long.gif: ")) << err.toStdString();
    const auto pid = static_cast<pid_t>(process.processId());
    ASSERT_EQ(kill(pid, SIGINT), 0);
    // The second Ctrl+C of an impatient user, once the first is being handled
    // (two signals sent together may arrive as one).
    WaitForError(process, "Cancelling the conversion");
    // The result is left unchecked, since the cancel may have finished and the process may be gone
    // by now.
    kill(pid, SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    // Ended by the signal itself, unless the cancel was over before it came.
    EXPECT_TRUE(process.exitStatus() == QProcess::CrashExit || process.exitCode() == 130);
    // The listing includes hidden files, so a temporary file with a leading dot would be noticed,
    // even after an end that left no time for the normal way out.
    EXPECT_EQ(WorkFiles(), before);
    EXPECT_EQ(ReadBytes(WorkDir() + "long.mp4"), QByteArray("an earlier output"));
}

TEST_F(CommandLineRunTest, ProgressOnATerminalIsOneLineRewrittenInPlace)
{
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    QProcess process;
    // Runs in the child after QProcess has set up its pipes, so the terminal replaces the error
    // pipe while standard output stays a pipe. The program thus sees a terminal on standard error.
    process.setChildProcessModifier([slave] { dup2(slave, STDERR_FILENO); });
    Start(process, {"a.gif", "b.mp4"});
    // Read while the program writes: a full terminal buffer would stop it.
    fcntl(master, F_SETFL, O_NONBLOCK);
    QByteArray terminal;
    char buffer[4096];
    QElapsedTimer waited;
    waited.start();
    bool finished = false;
    while (!finished && waited.elapsed() < 60000) {
        // Waits in short steps so that the terminal is emptied in between. The inner loop runs
        // once more after the end is seen and so picks up the last bytes.
        finished = process.waitForFinished(50);
        // With nothing left to read, the non-blocking read returns -1 and ends the inner loop
        // instead of hanging the test.
        for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
            terminal.append(buffer, got);
    }
    // Kept open until the reading is over: once the last slave handle is closed, a read from the
    // master can fail with EIO. Both are closed before the assertion so that a failure does not
    // leak them.
    close(slave);
    close(master);
    ASSERT_TRUE(finished);
    EXPECT_EQ(process.exitCode(), 0);
    // The terminal turns the final "\n" into "\r\n".
    EXPECT_TRUE(terminal.startsWith("\rConverting a.gif: ")) << terminal.toStdString();
    // Each rewrite starts with a carriage return, and the last one ends at 100% with a time of two
    // digits, a colon and two digits, followed by the line end.
    EXPECT_TRUE(QString::fromUtf8(terminal).contains(QRegularExpression("\rConverting a\\.gif: 100%  \\d\\d:\\d\\d\r\n$")))
        << terminal.toStdString();
    // A progress display that printed a new line for each step would pass the checks above but
    // fail this count.
    EXPECT_EQ(terminal.count('\n'), 1);
}

TEST_F(CommandLineRunTest, InformationOptionsAnswerAndEnd)
{
    const TProgramRun help = Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: Vexo "))) << help.Out.toStdString();
    const TProgramRun version = Run({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, QStringLiteral("Vexo GIF to Video 1.0.0\n"));
    // These options answer before the log is opened, so asking for help leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(AppDataDir() + "Log.txt"));
}

// Qt Network and its libraries cost every start milliseconds; only the install
// tracking needs them, and loads them when it asks.
TEST_F(CommandLineRunTest, TheProgramStartsWithoutQtNetwork)
{
    QProcess loader;
    QProcessEnvironment environment = Environment();
    // With this variable set, the dynamic loader lists the libraries needed at start and ends
    // without running the program, the way ldd does. A library loaded later at run time is not in
    // that list.
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(environment);
    loader.start(QStringLiteral(VEXO_BINARY_DIR "/Vexo"), {});
    ASSERT_TRUE(loader.waitForFinished(60000));
    const QString libraries = QString::fromUtf8(loader.readAllStandardOutput());
    // Proves that the listing is a real one. On empty output the check for the missing library
    // would pass without having tested anything.
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Widgets"))) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(QStringLiteral("libQt6Network"))) << libraries.toStdString();
}

TEST_F(CommandLineRunTest, RegisteringAgainKeepsTheInstallationValue)
{
    const QByteArray registered = ReadBytes(InstallConfigFile());
    ASSERT_TRUE(registered.startsWith("[General]\ninsguid={")) << registered.toStdString();
    // A second registration must succeed and leave the file the same to the byte, as a new value
    // would make an existing installation look like another one.
    ASSERT_EQ(RegisterInstall(), 0);
    EXPECT_EQ(ReadBytes(InstallConfigFile()), registered);

    // An empty value is replaced; other settings in the file stay.
    QFile file(InstallConfigFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nother=1\ninsguid=\n");
    // Writes out the buffered text before the script, a separate process, reads the file.
    file.close();
    ASSERT_EQ(RegisterInstall(), 0);
    const QSettings settings(InstallConfigFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("other").toString(), QStringLiteral("1"));
    // The groups hold 8 + 4 + 4 + 4 + 12 = 32 digits; four hyphens and two braces bring that to
    // 38.
    EXPECT_EQ(settings.value("insguid").toString().size(), 38);  // {8-4-4-4-12}
}

} // namespace
