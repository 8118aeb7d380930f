// The install-tracking thread against a small HTTP server on 127.0.0.1.
#include "CvApp.h"
#include "CvConfig.h"
#include "InstallTrack.h"
#include "LocalHttpServer.h"
#include "ProductSettings.h"
#include "ShellFixture.h"

#include <QCoreApplication>

namespace {

class InstallTrackTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(FServer.isListening());
        // A new configuration for each test, so that neither the tracked flag nor the partner
        // status carries over from the one before.
        SetCvConfig(std::make_unique<TCvConfig>());
    }
    void TearDown() override
    {
        SetCvConfig(nullptr);
        ShellTest::TearDown();
    }

    // Runs a tracking thread to its end while the server answers.
    void Track(const QString& trackUrl, const QString& partnerUrl)
    {
        TInstallTrackThread thread(trackUrl, partnerUrl);
        thread.Resume();
        // The server answers through the event loop of this thread. Waiting in steps of 20 ms with
        // events handled in between lets it do so; a single wait without end would block the
        // server the tracking thread is waiting for.
        while (!thread.wait(20))
            QCoreApplication::processEvents();
    }
    void Track() { Track(FServer.Url("/track"), FServer.Url("/partner")); }

    TLocalHttpServer FServer;
};

TEST_F(InstallTrackTest, FirstStartTracksOnceAndStoresThePartnerStatus)
{
    TApp services(ExeDir());
    services.StartServices();
    FServer.Answers["/track"] = {200, "ok"};
    FServer.Answers["/partner"] = {200, " 2 \r\n"};
    Track();
    // The order counts: tracking comes first, with ?Full added to its address, and the partner
    // status second.
    EXPECT_EQ(FServer.Requests, QStringList({"GET /track?Full", "GET /partner"}));
    EXPECT_TRUE(CvConfig()->InstallTracked());
    EXPECT_EQ(CvConfig()->PartnerStatus(), 2);
    // Partner status 2, read from " 2 \r\n", makes the support link the alternative one.
    EXPECT_EQ(services.SupportLink(), services.LinkOrManualPage(product::SupportLinkAlt, "troubleshooting.html"));
    EXPECT_TRUE(LogTexts(services.AppDataDir() + "Log.txt").contains(QStringLiteral("install track")));
}

TEST_F(InstallTrackTest, UnusablePartnerAnswersLeaveTheStatusUnknown)
{
    struct Case
    {
        const char* Name;
        TLocalHttpServer::Answer Partner;
    };
    // The answers with status 500 and 404 carry a readable "2", so a status that stays 0 shows
    // that the HTTP code is checked before the text is used.
    const Case cases[] = {
        {"not a number", {200, "two"}},
        {"empty", {200, ""}},
        {"server error", {500, "2"}},
        {"missing", {404, "2"}},
        {"dropped", {200, "", true}},
        {"too long", {200, QByteArray(200000, '1')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FServer.Requests.clear();
        // Already tracked and status 0 is the state in which only the partner address is asked. It
        // is set again for every case, so one case cannot affect the next.
        CvConfig()->SetInstallTracked(true);
        CvConfig()->SetPartnerStatus(0);
        FServer.Answers["/partner"] = c.Partner;
        Track();
        FServer.Requests.removeDuplicates();  // a dropped connection is tried again
        EXPECT_EQ(FServer.Requests, QStringList({"GET /partner"}));
        EXPECT_EQ(CvConfig()->PartnerStatus(), 0);
    }
}

TEST_F(InstallTrackTest, FailedTrackingRequestStillCountsAsTracked)
{
    FServer.Answers["/track"] = {503, ""};
    FServer.Answers["/partner"] = {200, "1"};
    Track();
    // The 503 answer sets the flag all the same, so the tracking request is not repeated, and the
    // partner request still follows it.
    EXPECT_TRUE(CvConfig()->InstallTracked());
    EXPECT_EQ(CvConfig()->PartnerStatus(), 1);

    // Nothing is asked once both are known, and only the status while it is 0.
    FServer.Requests.clear();
    Track();
    EXPECT_TRUE(FServer.Requests.isEmpty());
}

TEST_F(InstallTrackTest, EmptyAddressesSendNothing)
{
    Track(QString(), QString());
    EXPECT_TRUE(FServer.Requests.isEmpty());
    // With no address the flag stays false, unlike after a request that was sent and failed.
    EXPECT_FALSE(CvConfig()->InstallTracked());
    EXPECT_EQ(CvConfig()->PartnerStatus(), 0);
}

TEST(PartnerStatusTextTest, TrimsBlanksAndControlsAndReadsADecimalNumber)
{
    // Blanks and control characters go only at the ends, so "2 2" is no number and gives 0.
    // 99999999999 does not fit an int and gives 0 as well. The text with \x01 is split in two
    // because the 7 after it would otherwise be read as part of the escape.
    const QList<QPair<QByteArray, int>> cases = {
        {" 2 \r\n", 2}, {"\t\x01" "7\x02", 7}, {"1", 1}, {"-3", -3}, {"+4", 4}, {"", 0},
        {"2 2", 0}, {"0x10", 0}, {"$10", 0}, {"abc", 0}, {"99999999999", 0},
    };
    for (const auto& [text, status] : cases)
        EXPECT_EQ(PartnerStatusFromText(text), status) << text.toStdString();
}

} // namespace
