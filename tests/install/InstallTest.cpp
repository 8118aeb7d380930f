// What `cmake --install` puts on a machine: the program's manual where its
// Help menu looks, a desktop entry and an AppStream file that validate, and
// the manual page. The build is installed once, staged into a private folder.
#include "CvApp.h"
#include "ProductSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A zero ExitCode means the tool ran to its normal end; -1 stands for a crash, a timeout or a
// failed start.
struct TToolRun
{
    int ExitCode = -1;
    QString Output;
};

// An empty env leaves the tool with this process's own environment. Output holds both channels, so
// a caller can treat warnings as failures by demanding that it be empty.
TToolRun RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // Waits up to five minutes. A program that could not be started ends up here too, since
    // waitForFinished then returns false.
    if (!process.waitForFinished(300000))
        return {-1, QStringLiteral("did not finish")};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The tests share one stage: SetUpTestSuite fills it before the first test and TearDownTestSuite
// deletes it after the last, so a test may read from it but must not change it.
class InstallTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Stage = new QTemporaryDir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // DESTDIR goes in front of the prefix while files are copied: they land under usr/local
        // inside the stage, but the prefix stays /usr/local. RunTool replaces the whole
        // environment with env, which is why it starts as a copy of the system's.
        env.insert(QStringLiteral("DESTDIR"), Stage->path());
        const TToolRun run = RunTool(QStringLiteral("cmake"),
                                     {"--install", VEXO_BUILD_DIR, "--prefix", "/usr/local"}, env);
        // Recorded here and checked in SetUp, where a failed install stops each test with the log.
        Installed = run.ExitCode == 0;
        InstallLog = run.Output;
    }
    static void TearDownTestSuite()
    {
        delete Stage;
        Stage = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so no test looks into a
    // half-filled stage.
    void SetUp() override { ASSERT_TRUE(Installed) << InstallLog.toStdString(); }

    // Ends with a slash, as ProgramDir does, because callers append names directly.
    static QString Prefix() { return Stage->path() + QStringLiteral("/usr/local/"); }
    static QString ProgramDir() { return Prefix() + QStringLiteral(VEXO_INSTALL_DIR "/"); }

    static void NeedTool(const char* name)
    {
        if (QStandardPaths::findExecutable(QLatin1String(name)).isEmpty())
            GTEST_SKIP() << name << " is missing: scripts/install-deps.sh --tests installs it";
    }

    static QTemporaryDir* Stage;
    static bool Installed;
    static QString InstallLog;
};

QTemporaryDir* InstallTest::Stage = nullptr;
bool InstallTest::Installed = false;
QString InstallTest::InstallLog;

// Every page and picture a page of the manual points to, as local files.
QStringList MissingLinkTargets(const QString& page)
{
    QFile file(page);
    // A page that cannot be read is reported itself, so it does not pass as a page without links.
    if (!file.open(QIODevice::ReadOnly))
        return {page};
    const QString html = QString::fromUtf8(file.readAll());
    // The match stops at a quote or a #, so "page.html#part" gives page.html, and a link to a
    // place within the same page, "#part", does not match at all.
    static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#]+)"));
    QStringList missing;
    for (auto it = reference.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        // Addresses with a scheme are not relative and are left alone; the others count from the
        // folder of the page, as in a browser.
        if (QUrl(target).isRelative() && !QFileInfo::exists(QFileInfo(page).dir().filePath(target)))
            missing << page + QStringLiteral(" -> ") + target;
    }
    return missing;
}

// The engine, and the web request the install tracking loads when it asks.
TEST_F(InstallTest, TheProgramsLibrariesAreInstalledBesideIt)
{
    for (const char* library : {"libClipconv.so", "libVexoDownload.so"})
        EXPECT_TRUE(QFileInfo::exists(ProgramDir() + QLatin1String(library))) << library;
}

TEST_F(InstallTest, HelpItemsOpenManualPagesThatAreInstalledWithEveryPictureTheyShow)
{
    // The services of the installed program: its folder is where the
    // program file went.
    ASSERT_TRUE(QFileInfo(ProgramDir() + QStringLiteral("Vexo")).isExecutable());
    TApp services(ProgramDir());
    for (const QString& link : {services.TutorialLink(), services.SupportLink()}) {
        SCOPED_TRACE(link.toStdString());
        const QUrl url(link);
        // Fatal, because toLocalFile gives nothing to look up for a web address.
        ASSERT_TRUE(url.isLocalFile());
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile());
    }
    QStringList missing;
    // Takes the pages of the folder itself, without subfolders.
    QDirIterator pages(services.ManualDir(), {QStringLiteral("*.html")}, QDir::Files);
    int count = 0;
    for (; pages.hasNext(); ++count)
        missing << MissingLinkTargets(pages.next());
    // Without this an empty manual folder would pass, as it has no broken links.
    EXPECT_GE(count, 2);
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

TEST_F(InstallTest, DesktopEntryValidatesAndAddsTheFilesItIsGiven)
{
    NeedTool("desktop-file-validate");
    // Named as the running program names itself, so that docks find it.
    const QString entry =
        Prefix() + QStringLiteral("share/applications/") + QString::fromUtf8(product::DesktopId) + ".desktop";
    const TToolRun run = RunTool(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_EQ(run.Output, QString()) << "hints and warnings count too";
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The line breaks on both sides demand the whole line. The path is the final one, without the
    // stage, and %F is where the desktop puts the chosen files.
    EXPECT_TRUE(file.readAll().contains("\nExec=/usr/local/bin/vexo --add %F\n"));
}

TEST_F(InstallTest, AppStreamFileValidatesOffline)
{
    NeedTool("appstreamcli");
    const QString metainfo = Prefix() + QStringLiteral("share/metainfo/" VEXO_APP_ID ".metainfo.xml");
    ASSERT_TRUE(QFileInfo::exists(metainfo));
    // Without network access the result does not depend on whether the addresses in the file can
    // be reached.
    const TToolRun run = RunTool(QStringLiteral("appstreamcli"), {"validate", "--no-net", "--explain", metainfo});
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
}

TEST_F(InstallTest, ManualPageFormatsWithoutWarnings)
{
    NeedTool("groff");
    const QString page = Prefix() + QStringLiteral("share/man/man1/vexo.1");
    ASSERT_TRUE(QFileInfo::exists(page));
    // -ww turns on all warnings and -z drops the formatted page, so what is left in Output is
    // messages.
    const TToolRun run = RunTool(QStringLiteral("groff"), {"-man", "-Tutf8", "-ww", "-z", page});
    EXPECT_EQ(run.ExitCode, 0);
    // groff can warn and still exit with 0, so the output is checked as well.
    EXPECT_EQ(run.Output, QString());
}

} // namespace
