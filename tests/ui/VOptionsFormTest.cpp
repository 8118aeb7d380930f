// The default options dialog and the options command around it: what is
// stored, when the file is written, and when the tasks are offered the new
// defaults.
#include "DialogFixture.h"
#include "OptionsFlow.h"
#include "TqamButton.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"
#include "UIUtils.h"
#include "VOptionsFrm.h"
#include "VideoFormatCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// These must agree with the program's own format numbers. The cancel test also takes VF_AVI to be
// the format of an untouched configuration.
constexpr TVideoFormat VF_AVI = 4;
constexpr TVideoFormat VF_MKV = 7;
// Compared with whole recorded calls, so a change in the dialog's wording must be made here too.
const QString QUESTION = QStringLiteral("AskYesNo Apply default setting to current output setting?");

class OptionsTest : public DialogTest
{
protected:
    // Tells only that the file exists, not when it was written. A test that loops has to remove it
    // or call Restart before each pass, or an earlier pass would satisfy the check.
    static bool FileWritten() { return QFile::exists(CvConfig()->FileName()); }
    QStringList Questions() { return FakePrompts().Calls.filter(QStringLiteral("AskYesNo")); }
};

TEST_F(OptionsTest, SavingStoresTheControlsAndWritesTheFile)
{
    struct Case
    {
        const char* Name;
        std::function<void(TVOptionsForm&)> Enter;
        std::function<void(const TCvConfig&)> Check;
    };
    const QList<Case> cases = {
        {"High after a custom bitrate stores 0",
         [](auto& f) { f.cbVQuality->setCurrentIndex(vqHigh); },
         [](auto& c) { EXPECT_EQ(c.DefVideoQuality(), vqHigh); EXPECT_EQ(c.DefVideoBitrate(), 0); }},
        {"custom bitrate in bit/s",
         [](auto& f) { f.edtBitrate->setText("2500"); },
         [](auto& c) { EXPECT_EQ(c.DefVideoBitrate(), 2500000); }},
        {"typed folder gets its separator",
         [](auto& f) { f.edtOutput->setText("/home/me/videos"); },
         [](auto& c) { EXPECT_EQ(c.DefOutputDir(), QStringLiteral("/home/me/videos/")); }},
        {"empty folder beside the inputs stays empty",
         [](auto& f) { f.edtOutput->setText(""); f.rbInput->setChecked(true); },
         [](auto& c) { EXPECT_TRUE(c.DefUseInputDir()); EXPECT_EQ(c.DefOutputDir(), QString()); }},
        {"same as input keeps the folder text",
         [](auto& f) { f.rbInput->setChecked(true); EXPECT_FALSE(f.edtOutput->isEnabled()); },
         [](auto& c) { EXPECT_TRUE(c.DefUseInputDir()); EXPECT_EQ(c.DefOutputDir(), QStringLiteral("/data/out/")); }},
        {"image quality kept within 0..100",
         [](auto& f) { f.cbQuality->setEditText("300"); },
         [](auto& c) { EXPECT_EQ(c.DefImageQuality(), 100); }},
        {"unreadable image quality",
         [](auto& f) { f.cbQuality->setEditText("good"); },
         [](auto& c) { EXPECT_EQ(c.DefImageQuality(), 100); }},
        {"frame timing",
         [](auto& f) { f.cbTiming->setCurrentIndex(ftRoundEachFrame); },
         [](auto& c) { EXPECT_EQ(c.DefFrameTiming(), ftRoundEachFrame); }},
        {"format and picture settings",
         [](auto& f) { SelectVideoFormat(f.cbVF, VF_MKV); f.cbFormat->setCurrentIndex(gpitJpeg); f.cbQuality->setEditText("85"); },
         [](auto& c) { EXPECT_EQ(c.DefVideoFormat(), VF_MKV); EXPECT_EQ(c.DefImageFormat(), gpitJpeg); EXPECT_EQ(c.DefImageQuality(), 85); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Config().SetDefVideoQuality(vqCustom);
        Config().SetDefVideoBitrate(1500000);
        Config().SetDefUseInputDir(false);
        Config().SetDefOutputDir(QStringLiteral("/data/out/"));
        QFile::remove(Config().FileName());
        TVOptionsForm form(Config());
        form.LoadConfig();
        c.Enter(form);
        form.accept();
        c.Check(Config());
        EXPECT_TRUE(FileWritten());
    }
}

// Outputs that would have nowhere to go: OK tells why and stays in the
// dialog, at the folder box, and neither the configuration nor the open
// project's folder changes.
TEST_F(OptionsTest, SpecifiedDirectoryWithoutAFolderIsRefused)
{
    const QString refusal = QStringLiteral("ShowMessage ") + TVOptionsForm::NoFolderMessage();
    for (const char* typed : {"", "   "}) {
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::string("\"") + typed + "\"" + (byKey ? " Enter" : " OK"));
            Restart();
            Config().SetDefUseInputDir(false);
            Config().SetDefOutputDir(QStringLiteral("/data/out/"));
            AddGifTask(QSize(20, 20));
            FProj->ApplyConfigDefaults(false);
            FakePrompts().YesNoAnswers = {true};
            bool refused = false;
            WhenModal([&](QWidget* modal) {
                auto* form = qobject_cast<TVOptionsForm*>(modal);
                ASSERT_NE(form, nullptr);
                form->edtOutput->setText(QString::fromLatin1(typed));
                if (byKey)
                    QTest::keyClick(form, Qt::Key_Return);
                else
                    form->btnOkMe->click();
                refused = form->isVisible() && form->focusWidget() == form->edtOutput->Edit();
            });
            EXPECT_FALSE(RunOptionsFlow(*FProj, Config(), false, nullptr));
            EXPECT_TRUE(refused);
            EXPECT_EQ(FakePrompts().Calls, QStringList{refusal});
            EXPECT_FALSE(FileWritten());
            EXPECT_EQ(Config().DefOutputDir(), QStringLiteral("/data/out/"));
            EXPECT_EQ(FProj->FOutputDir, QStringLiteral("/data/out/"));
        }
    }
}

TEST_F(OptionsTest, BitrateShowsOnlyForCustomQuality)
{
    Config().SetDefVideoQuality(vqCustom);
    Config().SetDefVideoBitrate(1500000);
    TVOptionsForm form(Config());
    form.LoadConfig();
    EXPECT_EQ(form.edtBitrate->text(), QStringLiteral("1500"));
    // Goes away from custom and back to it, so the fields are seen both hiding and returning. The
    // first step sets the index that is already current and so checks the state left by
    // LoadConfig.
    for (int quality : {vqCustom, vqLow, vqMiddle, vqHigh, vqCustom}) {
        form.cbVQuality->setCurrentIndex(quality);
        const bool shown = quality == vqCustom;
        // The form is never shown, so isVisible would be false throughout; isVisibleTo tells
        // whether a widget would be seen once the form is. The casts give the list one common
        // type, as the label and the edit have different ones.
        for (QWidget* widget : {static_cast<QWidget*>(form.lblBitrate), static_cast<QWidget*>(form.edtBitrate),
                                static_cast<QWidget*>(form.lblKbps)})
            EXPECT_EQ(widget->isVisibleTo(&form), shown) << quality;
    }
}

TEST_F(OptionsTest, CancelChangesNothingAndWritesNothing)
{
    const QStringList keys = {"Cancel", "Esc"};
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        // A task in the project makes the missing question mean something: without tasks, none
        // would be asked even after OK.
        AddGifTask(QSize(20, 20));
        // Must be set up before RunOptionsFlow, which does not return until the dialog is closed.
        // The handler changes a format and a check box first, so there is something for Cancel or
        // Esc to throw away.
        WhenModal([&](QWidget* modal) {
            auto* form = qobject_cast<TVOptionsForm*>(modal);
            ASSERT_NE(form, nullptr);
            SelectVideoFormat(form->cbVF, VF_MKV);
            form->cbxLoop->setChecked(true);
            if (key == QLatin1String("Esc"))
                QTest::keyClick(form, Qt::Key_Escape);
            else
                form->btnCancelMe->click();
        });
        EXPECT_FALSE(RunOptionsFlow(*FProj, Config(), false, nullptr));
        EXPECT_EQ(Config().DefVideoFormat(), VF_AVI);
        EXPECT_FALSE(Config().PreviewLoop());
        EXPECT_FALSE(FileWritten());
        EXPECT_TRUE(Questions().isEmpty());
    }
}

TEST_F(OptionsTest, OkAsksAboutTheTasksOnlyWhenADefaultChanged)
{
    struct Case
    {
        const char* Name;
        std::function<void(TVOptionsForm*)> Enter;
        int Tasks;
        bool Converting;
        bool Asked;
    };
    // The question needs three things at once: a changed default that the tasks take over, at
    // least one task, and no conversion running. The last two cases change the format but lack the
    // task or the pause; the preview loop and the frame timing do not count as such a change.
    const QList<Case> cases = {
        {"nothing changed", [](auto*) {}, 3, false, false},
        {"preview loop only", [](auto* f) { f->cbxLoop->setChecked(true); }, 3, false, false},
        {"frame timing only", [](auto* f) { f->cbTiming->setCurrentIndex(ftRoundEachFrame); }, 3, false, false},
        {"folder changed", [](auto* f) { f->edtOutput->setText("/elsewhere"); }, 3, false, true},
        {"format changed, no tasks", [](auto* f) { SelectVideoFormat(f->cbVF, VF_MKV); }, 0, false, false},
        {"format changed while converting", [](auto* f) { SelectVideoFormat(f->cbVF, VF_MKV); }, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh start for each case, so tasks, recorded calls and changed defaults of the last
        // one can't decide this one.
        Restart();
        Config().SetDefOutputDir(QStringLiteral("/data/out/"));
        for (int i = 0; i < c.Tasks; ++i)
            AddGifTask(QSize(20 + i, 20));
        WhenModal([&](QWidget* modal) {
            auto* form = qobject_cast<TVOptionsForm*>(modal);
            ASSERT_NE(form, nullptr);
            c.Enter(form);
            form->btnOkMe->click();
        });
        EXPECT_FALSE(RunOptionsFlow(*FProj, Config(), c.Converting, nullptr));  // answered No
        // Holds for the case without changes as well: OK writes the file whether or not a default
        // differs.
        EXPECT_TRUE(FileWritten());
        EXPECT_EQ(Questions(), c.Asked ? QStringList{QUESTION} : QStringList{});
    }
}

TEST_F(OptionsTest, YesGivesEveryTaskTheNewFormatAndNoOnlyLaterTasks)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Restart();
        for (int i = 0; i < 3; ++i)
            AddGifTask(QSize(40 + 8 * i, 30));
        // All fields are joined into one text per task, so after a No the comparison covers every
        // field TaskFields lists and not just the format. The tasks differ in width, 40, 48 and
        // 56, so a mix-up between them would show.
        const QStringList before = {TaskFields(*FProj->FTasks.Items(0)).join(';'),
                                    TaskFields(*FProj->FTasks.Items(1)).join(';'),
                                    TaskFields(*FProj->FTasks.Items(2)).join(';')};
        FakePrompts().YesNoAnswers = {yes};
        WhenModal([](QWidget* modal) {
            auto* form = qobject_cast<TVOptionsForm*>(modal);
            ASSERT_NE(form, nullptr);
            SelectVideoFormat(form->cbVF, VF_MKV);
            // The Return key stands for OK here, which tests the dialog's default button along
            // with the flow.
            QTest::keyClick(form, Qt::Key_Return);
        });
        EXPECT_EQ(RunOptionsFlow(*FProj, Config(), false, nullptr), yes);
        EXPECT_EQ(Questions(), QStringList{QUESTION});
        // The encoders belong to the format: a task moved to the new format must take that
        // format's default encoders too, rather than keep those of its old one.
        const TVideoOutputInfo mkv(VF_MKV);
        for (int i = 0; i < 3; ++i) {
            const TCvTask& task = *FProj->FTasks.Items(i);
            if (yes) {
                EXPECT_EQ(task.FVideoFormat, VF_MKV);
                EXPECT_EQ(task.FVideoEncoder, mkv.DefVideoEncoder());
                EXPECT_EQ(task.FAudioEncoder, mkv.DefAudioEncoder());
            } else {
                EXPECT_EQ(TaskFields(task).join(';'), before[i]);
            }
        }
        // After Yes and No alike the default itself is stored, so a task added later gets the new
        // format.
        EXPECT_EQ(AddGifTask(QSize(16, 16)).FVideoFormat, VF_MKV);
    }
}

TEST_F(OptionsTest, FolderBrowsingTakesTheChosenFolder)
{
    TVOptionsForm form(Config());
    form.LoadConfig();
    // With "same as input" chosen the folder field is disabled, and a disabled field would not
    // take the double click below.
    form.rbCustom->setChecked(true);
    form.edtOutput->setText(QStringLiteral("/start"));
    // The empty answer is a folder dialog that was cancelled, and it must leave "/start" alone;
    // the second answer replaces it. The two are used up in order, first by the field's button and
    // then by the double click, so both ways in are tested.
    FakePrompts().FolderAnswers = {QString(), QStringLiteral("/picked")};
    emit form.edtOutput->ButtonClick();
    EXPECT_EQ(form.edtOutput->text(), QStringLiteral("/start"));
    QTest::mouseDClick(form.edtOutput->Edit(), Qt::LeftButton);
    EXPECT_EQ(form.edtOutput->text(), QStringLiteral("/picked"));
    EXPECT_EQ(FakePrompts().Calls.filter("SelectFolder").size(), 2);
    EXPECT_EQ(FakePrompts().Calls.last(), QStringLiteral("SelectFolder Select output directory"));
}

} // namespace
