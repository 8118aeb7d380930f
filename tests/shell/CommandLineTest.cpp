// The command-line request and the platform chosen for it.
#include "CommandLine.h"
#include "ShellFixture.h"
#include "LaunchChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Puts an environment variable back as it was when this was made.
class TEnvGuard
{
public:
    // Presence is stored apart from the value, because qgetenv gives an empty array both for an
    // unset variable and for one set to nothing.
    explicit TEnvGuard(const char* name) : FName(name), FWasSet(qEnvironmentVariableIsSet(name)), FValue(qgetenv(name))
    {
    }
    ~TEnvGuard()
    {
        if (FWasSet)
            qputenv(FName, FValue);
        else
            qunsetenv(FName);
    }
    // Not copyable, since a copy would put the variable back a second time, at a moment of its
    // own.
    TEnvGuard(const TEnvGuard&) = delete;
    TEnvGuard& operator=(const TEnvGuard&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* FName;
    bool FWasSet;
    QByteArray FValue;
};

// The parser treats the first argument as input only if such a file exists, so every test starts
// with a real a.gif.
class CommandLineTest : public ShellTest
{
protected:
    QString Input() const { return DataHome() + QStringLiteral("a.gif"); }
    void SetUp() override
    {
        ShellTest::SetUp();
        WriteFile(Input(), "GIF89a");
    }
};

TEST_F(CommandLineTest, ParsesTheArgumentTable)
{
    const QString in = Input();
    struct Case
    {
        QStringList Args;
        bool Mode;
        QString Output;
        QString Format;
        int Quality;
    };
    // The quality is 0 as long as no image format is recognised and 90 when a format comes without
    // a usable number. So "jpeg" with "0" gives 90, and with no format even "75" leaves 0. The
    // format word is kept in the case it was typed.
    const QList<Case> cases = {
        {{}, false, "", "", 0},
        {{"missing.gif", "out.mp4"}, false, "", "", 0},  // no file: the window opens, the rest is ignored
        {{in}, true, "", "", 0},
        {{in, "/out/b.mp4"}, true, "/out/b.mp4", "", 0},
        {{in, "/out/b.mp4", "75"}, true, "/out/b.mp4", "", 0},  // neither word nor format set: ignored
        {{in, "PNG"}, true, "", "PNG", 90},
        {{in, "/frames", "JPEG", "75"}, true, "/frames", "JPEG", 75},
        {{in, "/frames", "Jpeg"}, true, "/frames", "Jpeg", 90},
        {{in, "jpeg", "0"}, true, "", "jpeg", 90},
        {{in, "BITMAP", "x"}, true, "", "BITMAP", 90},
        {{in, "JPEG", "-5"}, true, "", "JPEG", 90},  // negative: as if not given
        {{in, "/frames", "JPEG", "-1"}, true, "/frames", "JPEG", 90},
        {{in, "bitmap", "50"}, true, "", "bitmap", 50},
        {{in, "png", "50", "60"}, true, "", "png", 60},  // the fourth wins
        {{in, "/out", "GIF"}, true, "/out", "", 0},       // not an image-format word
        {{in, "/out/b.mp4", "-"}, true, "/out/b.mp4", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TCmdLineRequest request = ParseCommandLine(c.Args);
        EXPECT_EQ(request.FCmdLineMode, c.Mode);
        // The input is filled only in command-line mode, so a missing file leaves it empty.
        EXPECT_EQ(request.FCmdInput, c.Mode ? in : QString());
        EXPECT_EQ(request.FCmdOutput, c.Output);
        EXPECT_EQ(request.FCmdImageFormat, c.Format);
        EXPECT_EQ(request.FCmdQuality, c.Quality);
    }
}

TEST_F(CommandLineTest, AddOpensTheWindowWithAbsolutePathsWhileAFileConvertsAsBefore)
{
    // The first path is already absolute and stays as it is, while the other two are resolved
    // against the current folder. They are not created here, as --add takes names without asking
    // for the files.
    const TCmdLineRequest add = ParseCommandLine({"--add", Input(), "rel/b.gif", "notes.txt"});
    EXPECT_TRUE(add.FAddMode);
    EXPECT_FALSE(add.FCmdLineMode);
    // The running window that may receive them works in another folder.
    EXPECT_EQ(add.FAddFiles, QStringList({Input(), QDir::current().absoluteFilePath("rel/b.gif"),
                                          QDir::current().absoluteFilePath("notes.txt")}));
    EXPECT_TRUE(NotAnInputText({"--add"}).startsWith("Unknown option"));  // only ParseCommandLine knows it

    // Only the first place makes --add an option. After an input file it is taken as the output
    // name.
    const TCmdLineRequest convert = ParseCommandLine({Input(), "--add"});
    EXPECT_TRUE(convert.FCmdLineMode);
    EXPECT_FALSE(convert.FAddMode);
    EXPECT_EQ(convert.FCmdOutput, QStringLiteral("--add"));
}

TEST_F(CommandLineTest, ImageFormatWordsInAnyCase)
{
    EXPECT_EQ(ImageFormatFromWord(QStringLiteral("pNg")), gpitPng);
    EXPECT_EQ(ImageFormatFromWord(QStringLiteral("JPEG")), gpitJpeg);
    EXPECT_EQ(ImageFormatFromWord(QStringLiteral("Bitmap")), gpitBmp);
    // The case is free but the spelling is not: JPG is no format word.
    EXPECT_FALSE(IsImageFormatWord(QStringLiteral("JPG")));
}

TEST_F(CommandLineTest, InformationOptionsOnlyWhenNoSuchFileExists)
{
    EXPECT_EQ(InfoOptionOf({"--help"}), TInfoOption::Help);
    EXPECT_EQ(InfoOptionOf({"--version", "x"}), TInfoOption::Version);
    // An option after an input file does not ask for information.
    EXPECT_EQ(InfoOptionOf({Input(), "--help"}), TInfoOption::None);
    const QString fileNamedHelp = DataHome() + QStringLiteral("--help");
    WriteFile(fileNamedHelp, "GIF89a");
    EXPECT_EQ(InfoOptionOf({fileNamedHelp}), TInfoOption::None);
}

TEST_F(CommandLineTest, HeadlessPlatformOnlyForACommandLineWithoutDisplay)
{
    // The guards restore all three variables when the test ends, even if an assertion fails on the
    // way.
    const TEnvGuard display("DISPLAY"), wayland("WAYLAND_DISPLAY"), platform("QT_QPA_PLATFORM");
    const TCmdLineRequest commandLine = ParseCommandLine({Input()});
    struct Case
    {
        bool CmdLine;
        const char* Display;
        const char* Wayland;
        const char* Platform;
        const char* Expected;
    };
    const Case cases[] = {
        {true, "", "", "", "offscreen"},
        {true, ":0", "", "", ""},
        {true, "", "wayland-0", "", ""},
        {true, "", "", "xcb", "xcb"},  // asked for explicitly
        {false, "", "", "", ""},       // the window needs a screen
    };
    for (const Case& c : cases) {
        // An empty value counts as no display, so the variables need not be removed for the rows
        // without one.
        qputenv("DISPLAY", c.Display);
        qputenv("WAYLAND_DISPLAY", c.Wayland);
        if (*c.Platform)
            qputenv("QT_QPA_PLATFORM", c.Platform);
        else
            qunsetenv("QT_QPA_PLATFORM");
        // A request made by default stands for the start with a window.
        ChooseHeadlessPlatform(c.CmdLine ? commandLine : TCmdLineRequest());
        // An unset variable also reads as empty, so "" in the table means that no platform was
        // chosen.
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.Expected)) << c.Display << c.Wayland << c.Platform;
    }
}

TEST_F(CommandLineTest, WithoutRuntimeFolderAPrivateOneOfOurOwn)
{
    const TEnvGuard runtime("XDG_RUNTIME_DIR");
    const QString temp = DataHome() + QStringLiteral("tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    // The name carries the effective user id, so users who share a temporary folder get different
    // ones: user 1000 gets vexo-1000.
    const QString ours = temp + QStringLiteral("/vexo-%1").arg(geteuid());

    qputenv("XDG_RUNTIME_DIR", "/run/user/elsewhere");
    EXPECT_TRUE(UsePrivateRuntimeFolder(temp).isEmpty());  // a set variable stays
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/run/user/elsewhere"));

    // Made private; a copy left open to others is closed again.
    for (const bool leftOpen : {false, true}) {
        SCOPED_TRACE(leftOpen);
        if (leftOpen)
            QFile::setPermissions(ours, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                            | QFile::ExeOther);
        // Needed in both rounds, as the variable is still set from the step before and a set
        // variable would end the call early.
        qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(UsePrivateRuntimeFolder(temp), ours);
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QFile::encodeName(ours));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        // The mask drops the owner's rights, so an empty result means that neither group nor
        // others have any access.
        EXPECT_EQ(QFileInfo(ours).permissions() & others, QFile::Permissions());
    }

    // A link planted under our name is never followed.
    ASSERT_TRUE(QDir(ours).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(DataHome() + QStringLiteral("planted")));
    // The link leads to an existing folder, so following it would work. The empty result below
    // therefore comes from refusing the link and not from a missing target.
    ASSERT_TRUE(QFile::link(DataHome() + QStringLiteral("planted"), ours));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(UsePrivateRuntimeFolder(temp).isEmpty());
    // A refusal must also leave the variable unset, so that no folder is announced which was not
    // accepted.
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
}

} // namespace
