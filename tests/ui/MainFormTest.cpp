// The main window's part in start and end: the install tracking when shown,
// the program icon once painted, saving when destroyed.
#include "CvApp.h"
#include "CvConfig.h"
#include "InstallTrack.h"
#include "LocalHttpServer.h"
#include "MainFrm.h"
#include "ShellFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

class MainFormTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(FServer.isListening());
        SetCvConfig(std::make_unique<TCvConfig>());
        // Saving needs the data folder, which the services' start makes.
        QDir().mkpath(QFileInfo(CvConfig()->FileName()).path());
    }
    void TearDown() override
    {
        SetCvConfig(nullptr);
        ShellTest::TearDown();
    }

    void PointAtServer(TMainForm& form) const
    {
        form.SetTrackingAddresses(FServer.Url("/track"), FServer.Url("/partner"));
    }

    TLocalHttpServer FServer;
};

TEST_F(MainFormTest, TrackingStartsOnFirstShowOnlyWhileNeeded)
{
    struct Case
    {
        bool Tracked;
        int Status;
        bool Starts;
    };
    const Case cases[] = {{false, 0, true}, {true, 0, true}, {false, 1, true}, {true, 1, false}, {true, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Tracked << " " << c.Status);
        CvConfig()->SetInstallTracked(c.Tracked);
        CvConfig()->SetPartnerStatus(c.Status);
        TMainForm form;
        PointAtServer(form);
        EXPECT_EQ(form.InstallTrackThread(), nullptr);  // not before it is shown
        form.show();
        EXPECT_EQ(form.InstallTrackThread() != nullptr, c.Starts);
        const TInstallTrackThread* started = form.InstallTrackThread();
        form.hide();
        form.show();
        EXPECT_EQ(form.InstallTrackThread(), started);  // at most one per start
    }
}

// Reading the icon's pictures would delay the first paint.
TEST_F(MainFormTest, TheWindowGetsTheProgramIconOnceItIsPainted)
{
    CvConfig()->SetInstallTracked(true);
    CvConfig()->SetPartnerStatus(1);
    TMainForm form;
    EXPECT_TRUE(form.windowIcon().availableSizes().isEmpty());
    form.show();
    EXPECT_TRUE(form.windowIcon().availableSizes().isEmpty());
    form.repaint();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.windowIcon().availableSizes().isEmpty(); }));
}

TEST_F(MainFormTest, ClosingWaitsForTheTrackingAndSavesWhatItFound)
{
    ASSERT_FALSE(QFileInfo::exists(CvConfig()->FileName()));
    FServer.Answers["/track"] = {200, "ok"};
    FServer.Answers["/partner"] = {200, " 2 \r\n"};
    {
        TMainForm form;
        PointAtServer(form);
        form.show();  // the requests are answered while the window closes
    }
    EXPECT_EQ(FServer.Requests, QStringList({"GET /track?Full", "GET /partner"}));
    TCvConfig saved;
    saved.Load();
    EXPECT_TRUE(saved.InstallTracked());
    EXPECT_EQ(saved.PartnerStatus(), 2);
    EXPECT_TRUE(Shown().isEmpty());
}

} // namespace
