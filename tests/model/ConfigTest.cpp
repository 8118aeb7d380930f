// The configuration: defaults, the file's exact form, what a damaged file
// does, and the reset after a new installation.
#include "AppFolders.h"
#include "CvConfig.h"
#include "EngineError.h"
#include "ModelFixture.h"
#include "ProductSettings.h"
#include "TestObjects.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ConfigTest : public ModelTest
{
protected:
    QString ConfigFile() const { return ConfigDir() + QStringLiteral("ConfigSet.cvset"); }

    // Writes the bytes to ConfigFile() and loads them through a config whose file name was never
    // set, so it relies on ConfigFile() being the path TCvConfig picks by itself. The config is
    // returned whether or not the load succeeded; callers ask Loaded().
    std::unique_ptr<TCvConfig> LoadConfig(const QByteArray& bytes) const
    {
        WriteFile(ConfigFile(), bytes);
        auto config = std::make_unique<TCvConfig>();
        config->Load();
        return config;
    }

    // Skips the two bytes of the BOM without looking at them and reads the rest as UTF-16 little
    // endian. The test of the file's form compares the mark itself.
    static QString FileText(const QByteArray& bytes)
    {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }

    // InstallGUID has to be empty too, so a config that was tied to an installation needs it
    // cleared before this check. A changed default must also be changed in the list of elements
    // that the test of the file's form expects.
    static void ExpectDefaults(const TCvConfig& config)
    {
        EXPECT_FALSE(config.InstallTracked());
        EXPECT_EQ(config.DefImageFormat(), gpitPng);
        EXPECT_EQ(config.DefImageQuality(), 100);
        EXPECT_EQ(config.DefOutputDir(), QString());
        EXPECT_TRUE(config.DefUseInputDir());
        EXPECT_EQ(config.DefVersion(), 8);
        EXPECT_EQ(config.DefFPS(), 25);
        EXPECT_FALSE(config.PreviewLoop());
        EXPECT_EQ(config.DefVideoQuality(), vqHigh);
        EXPECT_EQ(config.DefVideoFormat(), 4);
        EXPECT_EQ(config.DefVideoBitrate(), 0);
        EXPECT_EQ(config.DefOutputSuffix(), QString());
        EXPECT_EQ(config.DefImageStays(), 0.0);
        EXPECT_EQ(config.DefFrameTiming(), ftKeepGifLength);
        EXPECT_EQ(config.PartnerStatus(), 0);
        EXPECT_EQ(config.InstallGUID(), QString());
    }

    // Each value differs from the default checked in ExpectDefaults, so a property that gets lost
    // on the way shows up as its default. A new property belongs in both methods and in the round
    // trip test.
    static void ChangeEverything(TCvConfig& config)
    {
        config.SetInstallTracked(true);
        config.SetDefImageFormat(gpitJpeg);
        config.SetDefImageQuality(75);
        config.SetDefOutputDir(QStringLiteral("/home/u/Videos/"));
        config.SetDefUseInputDir(false);
        config.SetDefVersion(9);
        config.SetDefFPS(30);
        config.SetPreviewLoop(true);
        config.SetDefVideoQuality(vqCustom);
        config.SetDefVideoFormat(9);
        config.SetDefVideoBitrate(2500000);
        // The damage test searches the saved bytes for this text, so the two must change together.
        config.SetDefOutputSuffix(QStringLiteral("_hd"));
        // Exact in binary, so the comparison after the round trip needs no tolerance.
        config.SetDefImageStays(1.25);
        config.SetDefFrameTiming(ftRoundEachFrame);
        config.SetPartnerStatus(2);
        config.SetInstallGUID(QStringLiteral("{1234}"));
    }
};

TEST_F(ConfigTest, NoFileMeansDefaultsInTheUsersDataFolder)
{
    TCvConfig config;
    config.Load();
    // A missing file is no error, but it does not count as loaded either.
    EXPECT_FALSE(config.Loaded());
    ExpectDefaults(config);
    EXPECT_EQ(config.ProjName(), QStringLiteral("Cv"));
    EXPECT_EQ(config.FileName(),
              DataDir() + QString::fromUtf8(product::MakerFolder) + QLatin1Char('/')
                  + QString::fromUtf8(product::ProductFolder) + QStringLiteral("/ConfigSet.cvset"));
    EXPECT_FALSE(config.Modified());
}

TEST_F(ConfigTest, EveryPropertyRoundTrips)
{
    TCvConfig saved;
    ChangeEverything(saved);
    QDir().mkpath(AppDataDir());
    ASSERT_TRUE(saved.Save(true));

    // A second object, so that the values can come from nowhere but the file. Neither object was
    // given a file name; both use the default path.
    TCvConfig loaded;
    loaded.Load();
    ASSERT_TRUE(loaded.Loaded());
    EXPECT_TRUE(loaded.InstallTracked());
    EXPECT_EQ(loaded.DefImageFormat(), gpitJpeg);
    EXPECT_EQ(loaded.DefImageQuality(), 75);
    EXPECT_EQ(loaded.DefOutputDir(), QStringLiteral("/home/u/Videos/"));
    EXPECT_FALSE(loaded.DefUseInputDir());
    EXPECT_EQ(loaded.DefVersion(), 9);
    EXPECT_EQ(loaded.DefFPS(), 30);
    EXPECT_TRUE(loaded.PreviewLoop());
    EXPECT_EQ(loaded.DefVideoQuality(), vqCustom);
    EXPECT_EQ(loaded.DefVideoFormat(), 9);
    EXPECT_EQ(loaded.DefVideoBitrate(), 2500000);
    EXPECT_EQ(loaded.DefOutputSuffix(), QStringLiteral("_hd"));
    EXPECT_EQ(loaded.DefImageStays(), 1.25);
    EXPECT_EQ(loaded.DefFrameTiming(), ftRoundEachFrame);
    EXPECT_EQ(loaded.PartnerStatus(), 2);
    EXPECT_EQ(loaded.InstallGUID(), QStringLiteral("{1234}"));
}

TEST_F(ConfigTest, EveryVideoFormatOrdinalHasAStableName)
{
    // The file holds a name such as vfAVI, not the number. If two formats shared a name, at least
    // one of them would come back as the other, and a format whose name is not recognised would
    // come back as the default.
    for (int format = 0; format < VF_COUNT; ++format) {
        SCOPED_TRACE(format);
        TCvConfig saved;
        saved.SetFileName(ConfigFile());
        saved.SetDefVideoFormat(static_cast<TVideoFormat>(format));
        ASSERT_TRUE(saved.Save(true));
        TCvConfig loaded;
        loaded.Load();
        EXPECT_EQ(loaded.DefVideoFormat(), format);
    }
}

TEST_F(ConfigTest, FileIsUtf16WithBomDeclarationRootAndTableOrder)
{
    TCvConfig config;
    config.SetFileName(ConfigFile());
    ASSERT_TRUE(config.Save(true));
    const QByteArray bytes = ReadFile(ConfigFile());

    ASSERT_GE(bytes.size(), 2);
    // FF FE marks little endian, the order FileText assumes.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    const QString expectedStart = QStringLiteral(
                                      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                      "<Config project=\"Cv\" version=\"%1\">\n"
                                      "  <InstallTracked>False</InstallTracked>\n"
                                      "  <DefImageFormat>ifPNG</DefImageFormat>\n")
                                      .arg(QString::fromUtf8(product::Version));
    const QString text = FileText(bytes);
    EXPECT_TRUE(text.startsWith(expectedStart)) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("</Config>\n")));

    // Parsed again to compare names, order and values without the layout of the text. Empty
    // strings still get their element, and a number without a fraction is written as a plain 0.
    QDomDocument doc;
    ASSERT_TRUE(ParseXmlDocument(bytes, doc));
    QStringList names;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName() + QLatin1Char('=') + e.text();
    EXPECT_EQ(names, QStringList({"InstallTracked=False", "DefImageFormat=ifPNG", "DefImageQuality=100",
                                  "DefOutputDir=", "DefUseInputDir=True", "DefVersion=8", "DefFPS=25",
                                  "PreviewLoop=False", "DefVideoQuality=vqHigh", "DefVideoFormat=vfAVI",
                                  "DefVideoBitrate=0", "DefOutputSuffix=", "DefImageStays=0",
                                  "DefFrameTiming=ftKeepGifLength", "PartnerStatus=0", "InstallGUID=",
                                  "WindowPlace=", "AddFilesFolder="}));
}

TEST_F(ConfigTest, ObjectWithoutPropertiesWritesOnlyTheRoot)
{
    // With no properties to write, the root closes itself instead of enclosing an empty body.
    TEmptyConfig config;
    config.SetFileName(ConfigFile());
    ASSERT_TRUE(config.Save(false));
    EXPECT_EQ(FileText(ReadFile(ConfigFile())),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                             "<Config project=\"ProjName\" version=\"%1\"/>\n")
                  .arg(QString::fromUtf8(product::Version)));
}

TEST_F(ConfigTest, DamagedFileIsKeptAsideWithOneNoticeAndWhatParsedIsKept)
{
    QByteArray full;
    {
        // The changed values make it visible what survives: a kept value is the changed one, a
        // dropped one is the default.
        TCvConfig config;
        config.SetFileName(ConfigFile());
        ChangeEverything(config);
        ASSERT_TRUE(config.Save(true));
        full = ReadFile(ConfigFile());
    }
    QByteArray binary(4096, '\0');
    // The factor is odd, so each stretch of 256 bytes holds every byte value once. The first bytes
    // are 00 EF DE, which form no BOM.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7919) & 0xFF);
    QByteArray bitFlipped = full;
    // Every character takes two bytes, the second of them zero. The slash makes this find the
    // closing tag and not the opening one.
    const qsizetype tag = bitFlipped.indexOf(QByteArray("<\0/\0D\0e\0f\0F\0P\0S", 14));
    ASSERT_GT(tag, 0);
    // Byte 8 of the match is the f of Def: 0x66 ^ 0x04 is 0x62, a b.
    bitFlipped[tag + 8] = static_cast<char>(bitFlipped[tag + 8] ^ 0x04);  // </DefFPS> -> </DebFPS>
    QByteArray badUtf16 = full;
    const qsizetype value = badUtf16.indexOf(QByteArray("_\0h\0d\0", 6));
    ASSERT_GT(value, 0);
    // The high byte of the underscore turns 0x005F into 0xDC5F.
    badUtf16[value + 1] = '\xDC';  // a lone low surrogate inside DefOutputSuffix
    // Half of the file still contains the first elements, and so does the file with the damaged
    // tag. Broken UTF-16 loses them although the bad character comes later: text that does not
    // decode is not used in part. In the last row the root adds a level to the 64 nested elements,
    // one more than the reader accepts.
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        bool KeepsTheEarlyValues;  // DefImageFormat and DefImageQuality, before the damage
    } damaged[] = {
        {"empty", QByteArray(), false},
        {"truncated", full.left(full.size() / 2), true},
        {"BOM only", full.left(2), false},
        {"bit flipped in a closing tag", bitFlipped, true},
        {"broken UTF-16", badUtf16, false},
        {"not XML", QByteArray("DefFPS=30\n"), false},
        {"binary", binary, false},
        {"two roots", ConfigXml("<Unknown>30</Unknown>") + "<Config/>", false},
        {"nested 300000 deep", ConfigXml(QString("<a>").repeated(300000) + QString("</a>").repeated(300000)), false},
        {"nested 65 deep", ConfigXml(QString("<a>").repeated(64) + QString("</a>").repeated(64)), false},
    };
    {
        SCOPED_TRACE("an element cut short is not taken");
        auto config = LoadConfig(bitFlipped);
        // DefVersion stands before the damaged tag and is kept. DefFPS was saved as 30, but its
        // element never closes properly, and DefVideoFormat comes after it, so both show their
        // defaults.
        EXPECT_EQ(config->DefVersion(), 9);
        EXPECT_EQ(config->DefFPS(), 25);
        EXPECT_EQ(config->DefVideoFormat(), 4);
    }
    for (const auto& test : damaged) {
        SCOPED_TRACE(test.Name);
        // Files set aside by earlier loads would spoil the count of one below.
        QDir(ConfigDir()).removeRecursively();
        QElapsedTimer clock;
        clock.start();
        auto config = LoadConfig(test.Bytes);
        // Aimed at the deep nesting above all, which must be turned down without working through
        // 300000 levels at length.
        EXPECT_LT(clock.elapsed(), 5000) << "refused quickly";
        // Stays false even where early values were kept, so Loaded() does not tell whether the
        // values are the defaults.
        EXPECT_FALSE(config->Loaded());
        if (test.KeepsTheEarlyValues) {
            EXPECT_EQ(config->DefImageFormat(), gpitJpeg);
            EXPECT_EQ(config->DefImageQuality(), 75);
        } else {
            ExpectDefaults(*config);
        }
        // The end of the name varies, hence the pattern; the match is used below to find the copy
        // and to look for its name in the notice.
        const QStringList kept = QDir(ConfigDir()).entryList({QStringLiteral("ConfigSet.cvset.damaged-*")});
        ASSERT_EQ(kept.size(), 1);
        // The copy must be the user's file byte for byte, so that nothing is lost by replacing it.
        EXPECT_EQ(ReadFile(ConfigDir() + kept[0]), test.Bytes);
        EXPECT_FALSE(QFile::exists(ConfigFile()));
        const QString notice = config->TakeNotice();
        EXPECT_TRUE(notice.contains(ConfigFile())) << notice.toStdString();
        EXPECT_TRUE(notice.contains(kept[0])) << notice.toStdString();
        // TakeNotice hands the text over and clears it.
        EXPECT_TRUE(config->TakeNotice().isEmpty()) << "told once";
        ASSERT_TRUE(config->Save(true));  // the defaults take the file's place
    }
    // The limit from its other side: exactly 64 levels are accepted.
    QDomDocument deepest;
    EXPECT_TRUE(ParseXmlDocument(QByteArray("<a>").repeated(64) + QByteArray("</a>").repeated(64), deepest));

    // Well-formed XML with odd contents is not damage. The unknown element is passed over with its
    // child, and reading goes on, as the 12 of DefFPS behind it shows.
    auto partly = LoadConfig(ConfigXml("<DefImageQuality>abc</DefImageQuality><DefVideoQuality>vqUltra"
                                       "</DefVideoQuality><Unknown><Deep>1</Deep></Unknown><DefFPS>12</DefFPS>"
                                       "<DefImageFormat>2</DefImageFormat>"));
    EXPECT_TRUE(partly->Loaded());
    // Text that is no number gives 0 and not the default of 100, whereas an unknown name, as in
    // the next check, leaves the default in place.
    EXPECT_EQ(partly->DefImageQuality(), 0);
    EXPECT_EQ(partly->DefVideoQuality(), vqHigh);
    EXPECT_EQ(partly->DefFPS(), 12);
    EXPECT_EQ(partly->DefImageFormat(), gpitPng);
    EXPECT_EQ(partly->DefFrameTiming(), ftKeepGifLength) << "a file from before the setting keeps the GIF's length";
    EXPECT_TRUE(partly->TakeNotice().isEmpty()) << "values the format allows to differ are no damage";
}

TEST_F(ConfigTest, SpecialOrHugeFileInPlaceOfTheSettingsIsRefusedAtOnce)
{
    // mkfifo and truncate take the name as bytes. The lambdas below hold a reference to it, so it
    // has to outlive the table.
    const QByteArray path = QFile::encodeName(ConfigFile());
    const struct
    {
        const char* Name;
        std::function<void()> Make;
        const char* Reason;
    } special[] = {
        {"fifo", [&] { ASSERT_EQ(mkfifo(path.constData(), 0600), 0); }, "FIFO"},
        {"/dev/zero link", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ConfigFile())); }, "device"},
        {"1 GiB", [&] { ASSERT_EQ(truncate(path.constData(), 1LL << 30), 0); }, "too large"},
        {"folder", [&] { ASSERT_TRUE(QDir().mkpath(ConfigFile())); }, "folder"},
    };
    for (const auto& test : special) {
        SCOPED_TRACE(test.Name);
        QDir(ConfigDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(ConfigDir()));
        // truncate changes the length of an existing file and does not create one. The other cases
        // need the name to be free.
        if (QByteArray(test.Name) == "1 GiB")
            WriteFile(ConfigFile(), "");
        test.Make();
        QElapsedTimer clock;
        clock.start();
        TCvConfig config;
        config.Load();
        // Generous for a look at the file's kind and size, but tight for reading it.
        EXPECT_LT(clock.elapsed(), 1000);
        ExpectDefaults(config);
        const QString notice = config.TakeNotice();
        EXPECT_TRUE(notice.contains(ConfigFile())) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QString::fromLatin1(test.Reason))) << notice.toStdString();
        // Whatever stood in the way is moved aside like a damaged file. QDir::System is needed to
        // list the FIFO and the link to a device, AllEntries to list the folder.
        EXPECT_EQ(QDir(ConfigDir()).entryList({QStringLiteral("ConfigSet.cvset.damaged-*")}, QDir::AllEntries | QDir::System).size(), 1);
    }
}

TEST_F(ConfigTest, ReaderTakesTheEncodingTheFileDeclares)
{
    // The same word in three encodings: the accented letter is the byte E9 in Latin-1, C3 A9 in
    // UTF-8 and 00 E9 in big endian UTF-16. The declaration "UTF-16" leaves the byte order open,
    // so the BOM decides it. It is added by hand because the encoder writes none unless told to.
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } encodings[] = {
        {"Latin-1", QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Config>"
                               "<DefOutputSuffix>_\xE9t\xE9</DefOutputSuffix></Config>")},
        {"UTF-8 without declaration", QByteArray("<Config><DefOutputSuffix>_\xC3\xA9t\xC3\xA9</DefOutputSuffix>"
                                                 "</Config>")},
        {"UTF-16 BE with BOM", QByteArray("\xFE\xFF", 2)
                                   + QStringEncoder(QStringEncoder::Utf16BE)
                                         .encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                                                "<Config><DefOutputSuffix>_\u00E9t\u00E9"
                                                                "</DefOutputSuffix></Config>"))},
    };
    for (const auto& test : encodings) {
        SCOPED_TRACE(test.Name);
        auto config = LoadConfig(test.Bytes);
        EXPECT_TRUE(config->Loaded());
        EXPECT_EQ(config->DefOutputSuffix(), QStringLiteral("_\u00E9t\u00E9"));
    }
}

TEST_F(ConfigTest, OnlyNotifyingSettersMarkTheConfigurationModified)
{
    TCvConfig config;
    // These four calls give the default back, the last of them off by 1e-13, and must not count as
    // a change.
    config.SetDefFPS(25);
    config.SetDefOutputDir(QString());
    config.SetDefVideoQuality(vqHigh);
    config.SetDefImageStays(1e-13);
    // These five do change the value and still leave Modified() false, so a save that depends on
    // Modified() would pass them by.
    config.SetInstallTracked(true);
    config.SetPreviewLoop(true);
    config.SetDefFrameTiming(ftRoundEachFrame);
    config.SetPartnerStatus(2);
    config.SetInstallGUID(QStringLiteral("g"));
    EXPECT_FALSE(config.Modified());

    // The default is 4, so this is a real change.
    config.SetDefVideoFormat(9);
    EXPECT_TRUE(config.Modified());
}

TEST_F(ConfigTest, DerivedQueries)
{
    TCvConfig config;
    // A fresh config has partner status 0, which means unknown.
    EXPECT_TRUE(config.PartnerStatusUnknown());
    EXPECT_TRUE(config.NeedsTracking());
    EXPECT_FALSE(config.UseAlternativeLinks());
    config.SetInstallTracked(true);
    EXPECT_TRUE(config.NeedsTracking());  // the partner status is still unknown
    // Status 1 settles the question without alternative links, 2 settles it with them. Tracking is
    // needed until the installation is tracked and the status is known.
    config.SetPartnerStatus(1);
    EXPECT_FALSE(config.NeedsTracking());
    EXPECT_FALSE(config.UseAlternativeLinks());
    config.SetPartnerStatus(2);
    EXPECT_TRUE(config.UseAlternativeLinks());
}

TEST_F(ConfigTest, FirstSyncStoresTheInstallationAndWritesTheFile)
{
    SetInstalledGUID(QStringLiteral("{AAAA-1}"));
    SetCvConfig(std::make_unique<TCvConfig>());
    QDir().mkpath(AppDataDir());
    // Load comes before the sync, which compares the installed GUID with the one the configuration
    // holds. Here there is no file yet and the GUID is empty.
    CvConfig()->Load();
    SyncInstallGUID();
    EXPECT_EQ(CvConfig()->InstallGUID(), QStringLiteral("{AAAA-1}"));

    // Read through a new object, since the shared one would show the GUID even if nothing had been
    // written.
    TCvConfig reread;
    reread.Load();
    EXPECT_TRUE(reread.Loaded());
    EXPECT_EQ(reread.InstallGUID(), QStringLiteral("{AAAA-1}"));
}

TEST_F(ConfigTest, NewInstallationResetsEveryDefault)
{
    QDir().mkpath(AppDataDir());
    SetInstalledGUID(QStringLiteral("{AAAA-1}"));
    {
        TCvConfig first;
        // Sets a GUID of its own, so the matching one has to be set after it.
        ChangeEverything(first);
        first.SetInstallGUID(QStringLiteral("{AAAA-1}"));
        ASSERT_TRUE(first.Save(true));
    }

    // Same installation: the user's settings stay and the object is kept.
    SetCvConfig(std::make_unique<TCvConfig>());
    // Remembered to compare identity after the sync: with an unchanged GUID the shared object must
    // not be replaced.
    TCvConfig* kept = CvConfig();
    kept->Load();
    SyncInstallGUID();
    EXPECT_EQ(CvConfig(), kept);
    EXPECT_EQ(CvConfig()->DefFPS(), 30);

    // Reinstalled: the next start begins from the defaults.
    SetInstalledGUID(QStringLiteral("{BBBB-22}"));
    SetCvConfig(std::make_unique<TCvConfig>());
    CvConfig()->Load();
    SyncInstallGUID();
    // Fetched again after the sync, because a reset may put a new object in place of the one that
    // was loaded.
    TCvConfig* fresh = CvConfig();
    EXPECT_EQ(fresh->InstallGUID(), QStringLiteral("{BBBB-22}"));
    // Cleared in memory to satisfy ExpectDefaults. Nothing is saved after this, so the file read
    // below still holds the new GUID.
    fresh->SetInstallGUID(QString());
    ExpectDefaults(*fresh);

    // The reset has to reach the file as well; otherwise the next start would bring the old
    // settings back.
    TCvConfig reread;
    reread.Load();
    EXPECT_EQ(reread.InstallGUID(), QStringLiteral("{BBBB-22}"));
    EXPECT_EQ(reread.DefFPS(), 25);
    EXPECT_FALSE(reread.InstallTracked());
    EXPECT_EQ(reread.PartnerStatus(), 0);
}

TEST_F(ConfigTest, UnwritableFolderRaisesAnErrorNamingTheFile)
{
    // A regular file where the folder should be: refused even for root.
    WriteFile(DataDir() + QStringLiteral("blocker"), "x");
    TCvConfig config;
    const QString fileName = DataDir() + QStringLiteral("blocker/ConfigSet.cvset");
    config.SetFileName(fileName);
    try {
        // True does not silence this kind of failure: a file that cannot be written raises, while
        // a document that does not read back makes Save(true) return false, as the next test
        // shows.
        config.Save(true);
        FAIL() << "no error";
    } catch (const EVexoError& e) {
        EXPECT_TRUE(e.Message().contains(fileName)) << e.what();
    }
}

TEST_F(ConfigTest, DocumentThatDoesNotReadBackIsNotWritten)
{
    TCvConfig config;
    config.SetFileName(ConfigFile());
    ASSERT_TRUE(config.Save(true));
    // The last good state, which both failed saves below must leave alone.
    const QByteArray before = ReadFile(ConfigFile());

    config.SetDefOutputSuffix(QStringLiteral("bad") + QChar(0x01));  // not allowed in XML 1.0
    // The same failure is reported in two ways: as false when the argument is true, as an
    // exception when it is false.
    EXPECT_FALSE(config.Save(true));
    try {
        config.Save(false);
        FAIL() << "no error";
    } catch (const EVexoError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("error occurs when save xml file."));
    }
    // The check of the document comes before the file is touched, so a refused save costs the user
    // nothing already stored.
    EXPECT_EQ(ReadFile(ConfigFile()), before);
}

} // namespace
