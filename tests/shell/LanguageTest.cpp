// Language files: lookup rules, the shipped English file, and what a missing
// or broken file does.
#include "Language.h"
#include "ShellFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>

#include <sys/stat.h>

namespace {

// These tests load XML language files from the Languages folder below the fixture's ExeDir() and
// look captions up by element name. A test takes the English file or writes one through
// WriteLanguage, builds a TLanguage on ExeDir(), calls Load with the bare name and then checks
// Translate. Shown() collects the messages that reach the fake prompts, which separates a quiet
// failure from a reported one. The last test goes through the process-wide language object
// instead.
class LanguageTest : public ShellTest
{
protected:
    // Takes raw bytes, so the caller picks the encoding and can write malformed XML. The name has
    // no folder or extension: "Test" becomes Languages/Test.xml.
    void WriteLanguage(const QString& name, const QByteArray& bytes) const
    {
        WriteFile(ExeDir() + QStringLiteral("Languages/") + name + QStringLiteral(".xml"), bytes);
    }
};

TEST_F(LanguageTest, ShippedEnglishFileHasBothButtonCaptions)
{
    TLanguage language(ExeDir());
    ASSERT_TRUE(language.Load(QStringLiteral("English")));
    EXPECT_EQ(language.Translate(QStringLiteral("CUI_TBaseUI3Form_btnOkMe")), QStringLiteral("OK"));
    EXPECT_EQ(language.Translate(QStringLiteral("CUI_TBaseUI3Form_btnCancelMe")), QStringLiteral("Cancel"));
    EXPECT_EQ(language.Name(), QStringLiteral("English"));
    EXPECT_EQ(language.FileName(), ExeDir() + QStringLiteral("Languages/English.xml"));
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(LanguageTest, LookupTakesTheRootsFirstChildOfExactlyThatName)
{
    const QString body = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
        "<Lang Id=\"2052\">"
        "<CUI_TBaseUI3Form_btnOkMe>Accept</CUI_TBaseUI3Form_btnOkMe>"
        "<CUI_TBaseUI3Form_btnOkMe>Second</CUI_TBaseUI3Form_btnOkMe>"
        "<Group><Nested>deep</Nested></Group>"
        "<Caps>upper</Caps>"
        "</Lang>");
    // The XML declaration says UTF-16, so the bytes must really be UTF-16 and carry a byte order
    // mark.
    WriteLanguage(QStringLiteral("Test"),
                  QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(body));
    TLanguage language(ExeDir());
    ASSERT_TRUE(language.Load(QStringLiteral("Test")));
    EXPECT_EQ(language.Id(), QStringLiteral("2052"));
    EXPECT_EQ(language.Translate(QStringLiteral("CUI_TBaseUI3Form_btnOkMe")), QStringLiteral("Accept"));
    // Nested is a grandchild of the root and "caps" differs from Caps in case alone; neither
    // matches, and a miss gives an empty string.
    EXPECT_EQ(language.Translate(QStringLiteral("Nested")), QString());
    EXPECT_EQ(language.Translate(QStringLiteral("caps")), QString());
    EXPECT_EQ(language.Translate(QStringLiteral("CUI_TBaseUI3Form_btnCancelMe")), QString());
    EXPECT_TRUE(language.IsLoaded());  // a missing key still counts as loaded
}

TEST_F(LanguageTest, MissingFileIsQuietAndKeepsWhatWasLoaded)
{
    TLanguage language(ExeDir());
    EXPECT_FALSE(language.IsLoaded());  // tries the (empty) current name once
    EXPECT_FALSE(language.Load(QStringLiteral("Klingon")));
    EXPECT_FALSE(language.IsLoaded());
    EXPECT_EQ(language.Translate(QStringLiteral("CUI_TBaseUI3Form_btnOkMe")), QString());

    ASSERT_TRUE(language.Load(QStringLiteral("English")));
    // A missing file leaves English in place, so the next lookup still gives "OK". A broken file,
    // tested below, drops it.
    EXPECT_FALSE(language.Load(QStringLiteral("Klingon")));
    EXPECT_EQ(language.Translate(QStringLiteral("CUI_TBaseUI3Form_btnOkMe")), QStringLiteral("OK"));
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(LanguageTest, BrokenFileShowsTheMessageOnceAndIsNeverUsed)
{
    const QString folder = ExeDir() + QStringLiteral("Languages/");
    // "Accept" can be read before the mismatched end tag, yet the lookup further down must not
    // return it.
    WriteLanguage(QStringLiteral("Broken"), "<Lang><CUI_TBaseUI3Form_btnOkMe>Accept</Lang>");
    // Opening a FIFO that has no writer would normally block, and reading /dev/zero to its end
    // would never finish. Both must be turned down by file type before any read.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + QStringLiteral("Fifo.xml")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("Endless.xml")));
    const struct
    {
        const char* Name;
        const char* Reason;
    } broken[] = {
        {"Broken", "Opening and ending tag mismatch"},
        {"Fifo", "not a regular file (a FIFO)"},
        {"Endless", "not a regular file (a device)"},
    };
    for (const auto& test : broken) {
        SCOPED_TRACE(test.Name);
        TLanguage language(ExeDir());
        ASSERT_TRUE(language.Load(QStringLiteral("English")));
        // Cleared after English has loaded, so the count of one below belongs to the broken file
        // alone.
        FakePrompts().Shown.clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(language.Load(QString::fromLatin1(test.Name)));
        // Catches a load that waits on the FIFO or keeps reading the device.
        EXPECT_LT(clock.elapsed(), 1000);
        ASSERT_EQ(Shown().size(), 1);
        const std::string shown = Shown()[0].toStdString();
        EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("Error: Load language failed, please check!"))) << shown;
        EXPECT_TRUE(Shown()[0].contains(folder + QString::fromLatin1(test.Name) + QStringLiteral(".xml")));
        EXPECT_TRUE(Shown()[0].contains(QString::fromLatin1(test.Reason))) << shown;
        EXPECT_FALSE(language.IsLoaded());
        EXPECT_EQ(language.Translate(QStringLiteral("CUI_TBaseUI3Form_btnOkMe")), QString());

        // A good file later is used again.
        ASSERT_TRUE(language.Load(QStringLiteral("English")));
        EXPECT_TRUE(language.IsLoaded());
        // Still one message after IsLoaded, Translate and a good load: asking again does not
        // repeat it.
        EXPECT_EQ(Shown().size(), 1);
    }
}

TEST_F(LanguageTest, GlobalTranslateWithoutLanguageObjectIsEmpty)
{
    // Removes any process-wide object first; Translate must then cope with having none.
    SetLanguage(nullptr);
    EXPECT_EQ(Translate(QStringLiteral("CUI_TBaseUI3Form_btnOkMe")), QString());
    SetLanguage(std::make_unique<TLanguage>(ExeDir()));
    Language()->Load(QStringLiteral("English"));
    EXPECT_EQ(Translate(QStringLiteral("CUI_TBaseUI3Form_btnCancelMe")), QStringLiteral("Cancel"));
    SetLanguage(nullptr);
}

} // namespace
