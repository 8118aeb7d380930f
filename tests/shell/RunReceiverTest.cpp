// The run's messages decoded once: typed calls for the followed run only, the
// counts its end reports, and the command-line run that listens to them
// without any window.
#include "CmdLineRun.h"
#include "CvApp.h"
#include "CvConfig.h"
#include "CvProj.h"
#include "EngineMessage.h"
#include "RunMessages.h"
#include "RunReceiver.h"
#include "ShellFixture.h"

#include <QCoreApplication>
#include <QApplication>

namespace {

// Hand-made engine messages go into TRunReceiver and TCmdLineRun, and the tests compare the calls,
// message boxes and exit codes that come out. Deliver turns each TMessage into an event and sends
// it directly, so neither an engine nor an event loop is needed. Record first connects to the
// receiver's signals and then delivers, writing each call as a line of text. Follow has to come
// before the messages, because the run number decides which of them count.
struct TMessage
{
    unsigned Msg;
    qintptr WParam;
    qintptr LParam;
    QString Text = {};
    // Matches the Follow(7) used by the tests, so a case names a run only when the message belongs
    // to another one.
    quint64 Run = 7;
};

// sendEvent runs the handler before it returns and does not take ownership. The event can
// therefore live on the stack, and all results are there when Deliver returns.
void Deliver(QObject& receiver, const QList<TMessage>& messages)
{
    for (const TMessage& m : messages) {
        TEngineMessageEvent event(m.Msg, m.WParam, m.LParam, m.Text, m.Run);
        QCoreApplication::sendEvent(&receiver, &event);
    }
}

// Every typed call as one line.
QStringList Record(TRunReceiver& receiver, const QList<TMessage>& messages)
{
    // The connected lambdas hold a reference to this local list and stay connected after the
    // return. Deliver nothing more to a receiver once Record has returned.
    QStringList calls;
    QObject::connect(&receiver, &TRunReceiver::Progress, &receiver, [&calls](int index, int count, int percent) {
        calls << QStringLiteral("progress %1/%2 %3%").arg(index).arg(count).arg(percent);
    });
    QObject::connect(&receiver, &TRunReceiver::JobSucceeded, &receiver,
                     [&calls](int index, int count) { calls << QStringLiteral("done %1/%2").arg(index).arg(count); });
    QObject::connect(&receiver, &TRunReceiver::JobFailed, &receiver,
                     [&calls](int index, const QString& text) { calls << QStringLiteral("failed %1 ").arg(index) + text; });
    QObject::connect(&receiver, &TRunReceiver::JobSkipped, &receiver, [&calls](int index, int count) {
        calls << QStringLiteral("skipped %1/%2").arg(index).arg(count);
    });
    QObject::connect(&receiver, &TRunReceiver::Finished, &receiver,
                     [&calls](int completed, int skipped, int failed, bool cancelled) {
                         calls << QStringLiteral("finished %1 %2 %3 %4")
                                      .arg(completed)
                                      .arg(skipped)
                                      .arg(failed)
                                      .arg(cancelled ? "stopped" : "whole");
                     });
    Deliver(receiver, messages);
    return calls;
}

TEST(RunReceiverTest, DecodesTheFollowedRunAndDropsEveryOther)
{
    struct Case
    {
        const char* Name;
        QList<TMessage> Messages;
        QStringList Calls;
    };
    // In the job messages WParam is the job count and LParam the index from 0, so
    // {WM_CONVERT_SKIPPED, 3, 0} reads "skipped 0/3". Progress packs both into WParam and puts the
    // percentage in LParam. A stop makes no call of its own but turns the end into "stopped". The
    // end of run 6 does not end run 7, whose success is still heard.
    const QList<Case> cases = {
        {"progress of job 3 of 7", {{WM_CONVERT_PROGRESS, PackJobPlace(2, 7), 57}}, {"progress 2/7 57%"}},
        {"skip, done, stop",
         {{WM_CONVERT_SKIPPED, 3, 0}, {WM_CONVERT_SUCCESS, 3, 1}, {WM_CONVERT_STOPPED, 3, 2},
          {WM_CONVERT_FINISH, 1, 1}},
         {"skipped 0/3", "done 1/3", "finished 1 1 0 stopped"}},
        {"failure", {{WM_CONVERT_ERROR, 2, 1, "Disk full"}, {WM_CONVERT_FINISH, 1, 0}},
         {"failed 1 Disk full", "finished 1 0 1 whole"}},
        {"an earlier run's messages",
         {{WM_CONVERT_ERROR, 1, 0, "late", 6}, {WM_CONVERT_FINISH, 0, -1, {}, 6}, {WM_CONVERT_SUCCESS, 1, 0}},
         {"done 0/1"}},
        {"after the run's end", {{WM_CONVERT_FINISH, 0, -1}, {WM_CONVERT_SUCCESS, 1, 0}}, {"finished 0 0 0 whole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRunReceiver receiver;
        receiver.Follow(7);
        EXPECT_EQ(Record(receiver, c.Messages), c.Calls);
    }
    // A new run starts its counts afresh.
    TRunReceiver receiver;
    // Run 7 leaves one skip and a stop behind, yet run 8 must end with 0 skipped and "whole". Its
    // completed count of 1 comes from the finish message's WParam, as no success was sent.
    receiver.Follow(7);
    Deliver(receiver, {{WM_CONVERT_SKIPPED, 1, 0}, {WM_CONVERT_STOPPED, 1, 0}, {WM_CONVERT_FINISH, 0, -1}});
    receiver.Follow(8);
    EXPECT_EQ(Record(receiver, {{WM_CONVERT_FINISH, 1, 0, {}, 8}}), QStringList{"finished 1 0 0 whole"});
}

class CmdLineRunTest : public ShellTest
{
protected:
    // The configuration lives strictly inside the base fixture's set-up and tear-down, so TearDown
    // undoes the steps in reverse order.
    void SetUp() override
    {
        ShellTest::SetUp();
        SetCvConfig(std::make_unique<TCvConfig>());
    }
    void TearDown() override
    {
        SetCvConfig(nullptr);
        ShellTest::TearDown();
    }
};

TEST_F(CmdLineRunTest, EndsWithTheFirstOutcomeOfItsJobWithoutAWindow)
{
    struct Case
    {
        const char* Name;
        QList<TMessage> Messages;
        QStringList Boxes;
        // A list rather than one code, so that a second call of the end callback, or none at all,
        // shows up.
        QList<int> Ends;
    };
    const QString title = QStringLiteral("Vexo GIF to Video");
    // "video done" delivers a success and then a finish but expects the single code 0; "failed"
    // likewise reports 1 once. A message from run 3 neither shows a box nor ends the run.
    const QList<Case> cases = {
        {"video done", {{WM_CONVERT_PROGRESS, PackJobPlace(0, 1), 57}, {WM_CONVERT_SUCCESS, 1, 0},
                        {WM_CONVERT_FINISH, 1, 0}}, {}, {0}},
        {"nothing done", {{WM_CONVERT_FINISH, 0, -1}}, {}, {1}},
        {"failed", {{WM_CONVERT_ERROR, 1, 0, "Cannot write"}, {WM_CONVERT_FINISH, 0, -1}},
         {title + ": Conversion failed!\n\nError message:\nCannot write"}, {1}},
        {"cancelled", {{WM_CONVERT_STOPPED, 1, 0}, {WM_CONVERT_FINISH, 0, -1}}, {}, {1}},
        {"an earlier run", {{WM_CONVERT_ERROR, 1, 0, "late", 3}}, {}, {}},
    };
    TApp services(ExeDir());
    TCmdLineRequest request;
    request.FCmdLineMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCvProj proj;
        QList<int> ends;
        TCmdLineRun run(request, proj, [&ends](int code) { ends << code; });
        run.Receiver().Follow(7);
        // Shown() grows across the cases, so each one compares only what was added since this
        // point.
        const qsizetype shownBefore = Shown().size();
        Deliver(run.Receiver(), c.Messages);
        EXPECT_EQ(Shown().mid(shownBefore), c.Boxes);
        EXPECT_EQ(ends, c.Ends);
    }
    // The list covers hidden top-level widgets too, so an empty one means that none exists.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

} // namespace
