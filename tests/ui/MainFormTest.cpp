// The main window's part in start and end: the engine's messages of a
// command-line run, the install tracking when shown, saving when destroyed.
#include "CvApp.h"
#include "CvConfig.h"
#include "EngineMessage.h"
#include "Gif2VideoClass.h"
#include "InstallTrack.h"
#include "LocalHttpServer.h"
#include "MainFrm.h"
#include "ShellFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

    static void Send(TMainForm& form, unsigned msg, qintptr wParam, qintptr lParam, const QString& text = {})
    {
        TEngineMessageEvent event(msg, wParam, lParam, text);
        QCoreApplication::sendEvent(&form, &event);
    }

    void PointAtServer(TMainForm& form) const
    {
        form.SetTrackingAddresses(FServer.Url("/track"), FServer.Url("/partner"));
    }

    TLocalHttpServer FServer;
};

TEST_F(MainFormTest, CommandLineRunEndsWithTheFirstOutcomeOfTheJob)
{
    struct TMessage
    {
        unsigned Msg;
        qintptr WParam;
        qintptr LParam;
        QString Text;
    };
    struct Case
    {
        const char* Name;
        QList<TMessage> Messages;
        QStringList Boxes;
        QList<int> Ends;
    };
    const QString title = QStringLiteral("Vexo GIF to Video");
    const QList<Case> cases = {
        {"video done", {{WM_CONVERT_PROGRESS, 1 << 16, 57, {}}, {WM_CONVERT_SUCCESS, 1, 0, {}},
                        {WM_CONVERT_FINISH, 1, 0, {}}}, {}, {0}},
        {"frames done", {{WM_CONVERT_PROGRESS, 1 << 16, 100, {}}, {WM_CONVERT_FINISH, 1, 0, {}}}, {}, {0}},
        {"nothing done", {{WM_CONVERT_FINISH, 0, -1, {}}}, {}, {1}},
        {"failed", {{WM_CONVERT_ERROR, 0, 0, "Cannot write"}},
         {title + ": Conversion failed!\n\nError message:\nCannot write"}, {1}},
        {"cancelled", {{WM_CONVERT_ERROR, 0, 0, "User Cancel"}, {WM_CONVERT_FINISH, 0, -1, {}}}, {}, {1}},
    };
    TApp services(ExeDir());
    TCmdLineRequest request;
    request.FCmdLineMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm form(request);
        QList<int> ends;
        form.SetCommandLineEnd([&ends](int code) { ends << code; });
        const qsizetype shownBefore = Shown().size();
        for (const TMessage& m : c.Messages)
            Send(form, m.Msg, m.WParam, m.LParam, m.Text);
        EXPECT_EQ(Shown().mid(shownBefore), c.Boxes);
        EXPECT_EQ(ends, c.Ends);
        EXPECT_TRUE(form.isHidden());
    }
}

TEST_F(MainFormTest, InteractiveFailureIsShownWithoutEndingTheProgram)
{
    TMainForm form;
    bool ended = false;
    form.SetCommandLineEnd([&ended](int) { ended = true; });
    Send(form, WM_CONVERT_ERROR, 0, 0, QStringLiteral("Disk full"));
    Send(form, WM_CONVERT_ERROR, 0, 0, QStringLiteral("User Cancel"));
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().first().endsWith(QStringLiteral("Conversion failed!\n\nError message:\nDisk full")));
    EXPECT_FALSE(ended);
}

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
