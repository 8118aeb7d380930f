// The services object: folders, title and links, the log file with its
// header, start and stop lines, and the choice of log file.
#include "CvApp.h"
#include "CvConfig.h"
#include "Log.h"
#include "Language.h"
#include "ProductSettings.h"
#include "ShellFixture.h"
#include "SystemInfo.h"
#include "UIApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <sys/stat.h>

namespace {

// Starts and stops real TApp objects against a private data folder and program folder, then judges
// them by what is left on disk. Most of the log tests run StartServices, write lines through the
// free function WriteLog, end the services by StopServices or the destructor, and read the file
// back with LogTexts. App(), CvConfig(), Language() and ProgramLog() are process-wide, so a test
// that sets one has to leave it cleared for the next. The file-choice, link-text and language-id
// checks need no started services.
class ServicesTest : public ShellTest
{
protected:
    // Builds the expected folder from the product constants rather than asking TApp, so the tests
    // compare against an independent value. The closing slash lets callers append a bare file
    // name.
    QString AppData() const
    {
        return DataHome() + QString::fromUtf8(product::MakerFolder) + QLatin1Char('/')
            + QString::fromUtf8(product::ProductFolder) + QLatin1Char('/');
    }

    // A file of that size without writing it (sparse).
    static void MakeFile(const QString& fileName, qint64 size)
    {
        WriteFile(fileName, QByteArray());
        // QFile::resize works on a file that is not open and extends it with zeros, so a 10 MiB
        // log costs neither time nor disk space. A failed ASSERT here only returns from this
        // helper, not from the calling test.
        QFile file(fileName);
        ASSERT_TRUE(file.resize(size));
    }

    static QStringList HeaderOf(const QStringList& texts) { return texts.mid(0, 6); }
};

TEST_F(ServicesTest, FoldersTitleAndVersion)
{
    TApp app(ExeDir());
    EXPECT_EQ(App(), &app);
    EXPECT_EQ(app.ExeDir(), ExeDir());
    EXPECT_EQ(app.AppDataDir(), AppData());
    EXPECT_EQ(app.TempDir(), AppData() + QStringLiteral("Temp/"));
    EXPECT_EQ(app.SkinDir(), ExeDir() + QStringLiteral("Skin/") + QString::fromUtf8(product::SkinFolder) + "/");
    EXPECT_EQ(app.Title(), QString::fromUtf8(product::MakerWord) + " " + QString::fromUtf8(product::ProductName));
    EXPECT_EQ(app.ProductVersion(), QStringLiteral("1.0.0"));

    // A second TApp while the first still lives: without an argument it takes the folder of the
    // running executable, and it must not replace what App() returns.
    TApp defaultFolder;
    EXPECT_EQ(defaultFolder.ExeDir(), QCoreApplication::applicationDirPath() + "/");
    EXPECT_EQ(App(), &app);  // the first one stays the process-wide object
}

TEST_F(ServicesTest, LinksFollowThePartnerStatusAndFallBackToTheManual)
{
    TApp app(ExeDir());
    const QString support = QStringLiteral("troubleshooting.html");
    const QString tutorial = QStringLiteral("index.html");
    // The expected value goes through LinkOrManualPage too, so the check holds whether the product
    // constant names a web page or is empty.
    EXPECT_EQ(app.SupportLink(), app.LinkOrManualPage(product::SupportLink, support));  // no configuration yet
    SetCvConfig(std::make_unique<TCvConfig>());
    EXPECT_EQ(app.TutorialLink(), app.LinkOrManualPage(product::TutorialLink, tutorial));
    // Status 2 switches both links to their Alt constants; with a fresh configuration the plain
    // ones apply.
    CvConfig()->SetPartnerStatus(2);
    EXPECT_EQ(app.SupportLink(), app.LinkOrManualPage(product::SupportLinkAlt, support));
    EXPECT_EQ(app.TutorialLink(), app.LinkOrManualPage(product::TutorialLinkAlt, tutorial));
    // The configuration is global and would outlive this test, so it is dropped here.
    SetCvConfig(nullptr);

    // A build may name web pages; without, the manual beside the program.
    EXPECT_EQ(app.LinkOrManualPage("https://help.vexo.test/start?src=app", tutorial),
              QStringLiteral("https://help.vexo.test/start?src=app"));
    // An empty link becomes a file URL below the program folder, which is why the page name is
    // passed along with it.
    EXPECT_EQ(app.LinkOrManualPage("", support), QUrl::fromLocalFile(ExeDir() + "doc/manual/troubleshooting.html").toString());

    EXPECT_EQ(TApp::LinkDisplayText("https://help.vexo.test/a/support.html?src=app&x=1"),
              QStringLiteral("https://help.vexo.test/a/support.html"));
    EXPECT_EQ(TApp::LinkDisplayText("https://help.vexo.test/tutorial"), QStringLiteral("https://help.vexo.test/tutorial"));
    // The text is cut at the question mark, so a link that is only a query leaves nothing to show.
    EXPECT_EQ(TApp::LinkDisplayText("?only=query"), QString());
    EXPECT_EQ(TApp::LinkDisplayText(app.LinkOrManualPage("", support)), QStringLiteral("the manual's troubleshooting page"));
}

TEST_F(ServicesTest, FirstStartWritesHeaderStartLinesAndOverLast)
{
    {
        TApp app(ExeDir());
        app.StartServices();
        EXPECT_TRUE(app.Started());
        EXPECT_TRUE(QDir(app.TempDir()).exists());
        ASSERT_NE(Language(), nullptr);
        EXPECT_TRUE(Language()->IsLoaded());
        EXPECT_EQ(Translate("CUI_TBaseUI3Form_btnOkMe"), QStringLiteral("OK"));
        WriteLog(QStringLiteral("while running"));
        app.StopServices();
        EXPECT_EQ(ProgramLog(), nullptr);
        EXPECT_EQ(Language(), nullptr);
        // The log is already gone at this point. The call must return quietly and add nothing; a
        // stray line would make the count below 12 instead of 11.
        WriteLog(QStringLiteral("after stop"));
    }
    const QStringList texts = LogTexts(AppData() + QStringLiteral("Log.txt"));
    // Six header lines (indexes 0 to 5), then title, start line, build kind, the test's own line
    // and the closing one make 11. The ASSERT also protects the indexing that follows.
    ASSERT_EQ(texts.size(), 11) << qPrintable(texts.join('\n'));

    const QSize screen = PrimaryScreenSize();
    EXPECT_EQ(texts[0], QStringLiteral("OS: ") + OSDescription());
    // The identifier is written as upper-case hexadecimal after a dollar sign, so 0xC07 reads
    // $C07.
    EXPECT_EQ(texts[1], QStringLiteral("Language: $%1")
                            .arg(QString::number(WindowsLanguageId(QLocale::system()), 16).toUpper()));
    EXPECT_EQ(texts[2], QStringLiteral("Screen size: %1 x %2").arg(screen.width()).arg(screen.height()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Screen DPI: \\d+$")).match(texts[3]).hasMatch()) << qPrintable(texts[3]);
    EXPECT_EQ(texts.mid(4), QStringList({"Vexo GIF to Video 1.0.0", "===============", "Vexo GIF to Video",
                                         "Start program", "not Debug Version", "while running", "over"}));
    // The check of texts[0] above compares OSDescription with itself; this one ties it to what Qt
    // reports.
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("OS: ") + QSysInfo::prettyProductName()));
}

TEST_F(ServicesTest, QtsOwnNotesGoToTheLogAndOnlyItsCriticalOnesToTheTerminal)
{
    // Qt's picture readers complain about damaged files on their own; a
    // command-line run's terminal must show only what the program says.
    const QLoggingCategory imageIo("qt.gui.imageio");
    {
        TApp app(ExeDir());
        app.StartServices();
        // Capturing begins after the start, so only the three messages below are judged. The
        // capture must be fetched before another one can begin, as happens again at the end.
        testing::internal::CaptureStderr();
        qCWarning(imageIo, "libpng error: IDAT: CRC error");
        qWarning("This plugin does not support setting window masks");
        qCritical("a critical note");
        const std::string terminal = testing::internal::GetCapturedStderr();
        EXPECT_EQ(terminal.find("libpng"), std::string::npos) << terminal;
        EXPECT_EQ(terminal.find("window masks"), std::string::npos) << terminal;
        EXPECT_NE(terminal.find("a critical note"), std::string::npos) << terminal;
    }
    const QStringList texts = LogTexts(AppData() + QStringLiteral("Log.txt"));
    // A message from a named category carries that name after "Qt: ", while the default category
    // adds none, as the next two checks show.
    EXPECT_TRUE(texts.contains(QStringLiteral("Qt: qt.gui.imageio: libpng error: IDAT: CRC error")))
        << qPrintable(texts.join('\n'));
    EXPECT_TRUE(texts.contains(QStringLiteral("Qt: This plugin does not support setting window masks")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Qt: a critical note")));

    // Stopped, the handler before takes Qt's messages again.
    testing::internal::CaptureStderr();
    qCWarning(imageIo, "after the services");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("after the services"), std::string::npos);
}

TEST_F(ServicesTest, LaterStartAppendsWithoutHeader)
{
    // The first run finds no log and writes the header; the second finds a small Log.txt and
    // appends, so the ruler line occurs once but the start and closing lines twice.
    for (int run = 0; run < 2; ++run) {
        TApp app(ExeDir());
        app.StartServices();
    }  // the destructor stops the services
    const QStringList texts = LogTexts(AppData() + QStringLiteral("Log.txt"));
    EXPECT_EQ(texts.count(QStringLiteral("===============")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("Start program")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("over")), 2);
    EXPECT_EQ(texts.last(), QStringLiteral("over"));
}

TEST_F(ServicesTest, FullLogMovesOnToTheNextNumberWithAHeader)
{
    // One byte over 10 MiB (10 * 1024 * 1024 = 10485760), the smallest size that counts as full.
    MakeFile(AppData() + QStringLiteral("Log.txt"), 10485761);
    TApp app(ExeDir());
    app.StartServices();
    app.StopServices();
    const QStringList texts = LogTexts(AppData() + QStringLiteral("Log1.txt"));
    // Guards the access to texts[5], the last header line.
    ASSERT_GE(texts.size(), 6);
    EXPECT_EQ(texts[5], QStringLiteral("==============="));
    EXPECT_EQ(QFileInfo(AppData() + QStringLiteral("Log.txt")).size(), 10485761);  // never deleted
}

TEST_F(ServicesTest, SpecialFileInPlaceOfTheLogNeitherBlocksNorTakesTheLines)
{
    const QString logFile = AppData() + QStringLiteral("Log.txt");
    for (const char* kind : {"fifo", "/dev/zero link"}) {
        SCOPED_TRACE(kind);
        // Without a fresh folder, the second round could find "written" in the Log1.txt of the
        // first and pass for the wrong reason.
        QDir(AppData()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(AppData()));
        // Wrapped in QByteArray to compare the characters; == on two const char pointers would
        // compare addresses.
        if (QByteArray(kind) == "fifo") {
            // Opening a FIFO for writing normally waits until somebody reads from it, so a plain
            // open would hang the program at start.
            ASSERT_EQ(mkfifo(QFile::encodeName(logFile).constData(), 0600), 0);
            // The lock beside the log too: opening either must not wait.
            ASSERT_EQ(mkfifo(QFile::encodeName(AppData() + QStringLiteral(".MX_Vexo_Log.lock")).constData(), 0600), 0);
        } else {
            // Reading /dev/zero never reaches an end and writing to it discards the bytes, so
            // lines sent there would be lost without an error.
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), logFile));
        }
        QElapsedTimer clock;
        clock.start();
        {
            // The inner block puts the destructor, and with it the stop of the services, inside
            // the measured time.
            TApp app(ExeDir());
            app.StartServices();
            WriteLog(QStringLiteral("written"));
            // A log that turns into a FIFO while the program runs is skipped as well.
            TLog direct(logFile, QStringLiteral("MX_Vexo_Log"));
            // This TLog is given the path directly and so bypasses the choice of file that led the
            // services to Log1.txt.
            direct.LogTimeMsg(QStringLiteral("dropped"));
        }
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_TRUE(LogTexts(AppData() + QStringLiteral("Log1.txt")).contains(QStringLiteral("written")));
    }
}

TEST_F(ServicesTest, ChooseLogFile)
{
    const qint64 full = 10485761;
    // The highest number present decides, and only that file's size is looked at: with Log.txt and
    // Log7.txt full the answer is Log8.txt, though 1 to 6 are free. Numbers compare as numbers, so
    // 10 beats 2, although "Log10" sorts before "Log2" as text. A name starting with Log but
    // without a number counts as 0, like Log.txt itself.
    const struct
    {
        const char* Name;
        std::vector<std::pair<const char*, qint64>> Files;
        const char* Expected;
    } cases[] = {
        {"no log yet", {}, "Log.txt"},
        {"small Log.txt", {{"Log.txt", 100}}, "Log.txt"},
        {"exactly 10 MiB", {{"Log.txt", 10485760}}, "Log.txt"},
        {"10 MiB + 1", {{"Log.txt", full}}, "Log1.txt"},
        {"Log7 full", {{"Log.txt", full}, {"Log7.txt", full}}, "Log8.txt"},
        {"numbers, not names, decide", {{"Log2.txt", 10}, {"Log10.txt", 10}}, "Log10.txt"},
        {"Logbook counts as 0", {{"Logbook.txt", 10}, {"Log1.txt", 10}}, "Log1.txt"},
        {"Logbook beside a full Log.txt", {{"Log.txt", full}, {"Logbook.txt", full}}, "Log1.txt"},
        {"other names are not logs", {{"log5.txt", 10}, {"Log3.log", 10}, {"Notes.txt", 10}}, "Log.txt"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        // A new folder for each case, since leftover files would take part in the next choice.
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/");
        for (const auto& [name, size] : test.Files)
            MakeFile(folder + QString::fromLatin1(name), size);
        EXPECT_EQ(TApp::ChooseLogFile(folder), folder + QString::fromLatin1(test.Expected));
    }
}

TEST_F(ServicesTest, UnusableDataFolderDoesNotStopTheStart)
{
    // A plain file under the maker folder's name keeps any folder from being created below it.
    WriteFile(DataHome() + QString::fromUtf8(product::MakerFolder), "a file where the folder should be");
    TApp app(ExeDir());
    app.StartServices();
    EXPECT_TRUE(app.Started());
    EXPECT_FALSE(QDir(app.TempDir()).exists());
    // With no folder to hold a log, the call only has to return; reaching the end of the test is
    // the check.
    WriteLog(QStringLiteral("dropped"));
}

TEST_F(ServicesTest, TwoProcessesWritingTheLogKeepEveryLineWhole)
{
    // Two writers with 2000 lines of roughly 435 characters give about 1.7 MB, well below the size
    // at which the log moves on, so everything can be read from Log.txt.
    const int count = 2000;
    QProcess writers[2];
    const QString tags[2] = {QStringLiteral("first"), QStringLiteral("second")};
    for (int i = 0; i < 2; ++i) {
        writers[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Both processes are started before either is waited for, so that their writes overlap.
        writers[i].start(QStringLiteral(LOG_WRITER), {ExeDir(), tags[i], QString::number(count)});
    }
    for (QProcess& writer : writers) {
        ASSERT_TRUE(writer.waitForFinished(120000));
        ASSERT_EQ(writer.exitCode(), 0);
    }

    QFile log(AppData() + QStringLiteral("Log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Date (10), space, time with milliseconds (12) and two spaces make 25 characters, the offset
    // used below to reach the text.
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  "));
    const QRegularExpression written(QStringLiteral("^(first|second) (\\d+) \\.{400}$"));
    const QString padding(400, QLatin1Char('.'));
    std::vector<int> next(2, 0);
    int lines = 0;
    for (const QByteArray& raw : log.readAll().split('\n')) {
        // The newline at the end of the file yields an empty last piece.
        if (raw.isEmpty())
            continue;
        ++lines;
        const QString line = QString::fromUtf8(raw);
        ASSERT_TRUE(stamp.match(line).hasMatch()) << qPrintable(line.left(80));
        const QRegularExpressionMatch match = written.match(line.mid(25));
        if (!match.hasMatch()) {
            // An intact numbered line has more than 400 characters and the service lines far
            // fewer, so an unmatched line of 200 or more must be a damaged numbered one.
            ASSERT_LT(line.size(), 200) << "torn line: " << qPrintable(line.left(80));
            continue;  // header, start and stop lines
        }
        // Each writer's own lines arrive complete and in order.
        const int writer = match.captured(1) == tags[0] ? 0 : 1;
        // A lost, doubled or swapped line breaks the sequence at once; the totals after the loop
        // catch lines missing at the end.
        ASSERT_EQ(match.captured(2).toInt(), next[writer]);
        ++next[writer];
    }
    EXPECT_EQ(next[0], count);
    EXPECT_EQ(next[1], count);
    // Besides its numbered lines, each writer adds at least a title, a start line, the build kind
    // and a closing line: 4000 + 8 = 4008. The header comes on top, hence "at least".
    EXPECT_GE(lines, 2 * count + 2 * 4);
}

TEST_F(ServicesTest, AboutPictureComesFromTheSkinWhenPresent)
{
    TApp app(ExeDir());
    QLabel designed(QStringLiteral("designed"));
    app.UIApp().LoadAboutPicture(&designed);
    // No picture exists yet, so the label must keep the text it came with.
    EXPECT_EQ(designed.text(), QStringLiteral("designed"));

    QImage banner(120, 40, QImage::Format_RGB32);
    banner.fill(Qt::darkBlue);
    QDir().mkpath(app.SkinDir());
    ASSERT_TRUE(banner.save(app.SkinDir() + QStringLiteral("video.jpg"), "JPEG"));
    QLabel picture;
    app.UIApp().LoadAboutPicture(&picture);
    // JPEG is lossy, so the size is compared rather than the colours; it also shows that the
    // picture is not scaled.
    EXPECT_EQ(picture.pixmap().size(), QSize(120, 40));
}

TEST(WindowsLanguageIdTest, MapsLocalesToLanguageIdentifiers)
{
    // An identifier holds the language in its low ten bits and the regional variant above them:
    // de_AT is 3 * 0x400 + 7 = 0xC07, en_CA is 4 * 0x400 + 9 = 0x1009. The last entries pin the
    // fallback: en_NG, C and zu_ZA all give 0x409, the value of en_US.
    const struct
    {
        const char* Locale;
        int Id;
    } cases[] = {
        {"en_US", 0x409}, {"en_GB", 0x809},  {"zh_CN", 0x804},    {"zh_TW", 0x404}, {"zh_HK", 0xC04},
        {"ja_JP", 0x411}, {"ko_KR", 0x412},  {"ru_RU", 0x419},    {"de_DE", 0x407}, {"de_AT", 0xC07},
        {"fr_FR", 0x40C}, {"fr_CA", 0xC0C},  {"es_ES", 0xC0A},    {"es_MX", 0x80A}, {"it_IT", 0x410},
        {"pt_BR", 0x416}, {"pt_PT", 0x816},  {"nl_NL", 0x413},    {"pl_PL", 0x415}, {"tr_TR", 0x41F},
        {"sv_SE", 0x41D}, {"en_CA", 0x1009}, {"en_NG", 0x409},    {"C", 0x409},     {"zu_ZA", 0x409},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Locale);
        EXPECT_EQ(WindowsLanguageId(QLocale(QString::fromLatin1(test.Locale))), test.Id);
    }
}

} // namespace
