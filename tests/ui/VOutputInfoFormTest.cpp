// The output settings dialog: what it shows, what OK stores, and that nothing
// else ever reaches the task or the project.
#include "ColorSwatchButton.h"
#include "DialogFixture.h"
#include "FindControl.h"
#include "TqamButton.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"
#include "UIUtils.h"
#include "VOutputInfoFrm.h"
#include "VideoFormatCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Plain format numbers. VideoFormatCaption turns them into the text shown in cbVF, so the tests
// choose a format by caption and do not depend on its place in the list.
constexpr TVideoFormat VF_AVI = 4;
constexpr TVideoFormat VF_MP4 = 9;
constexpr TVideoFormat VF_MPG = 17;

// Joins the items with semicolons, in list order, because TVideoOutputInfo gives its encoder and
// frame rate lists in that form. One string comparison then covers content, order and count; an
// empty box gives an empty string.
QString ComboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items.join(QLatin1Char(';'));
}

// Helpers shared by the tests below. Some tests run the dialog through Execute with a callback
// acting on the modal window; the others build the form themselves, call LoadTask, work the
// controls by object name and then store with SaveTask or accept.
class OutputInfoTest : public DialogTest
{
protected:
    // A task far from every default, so a field the dialog drops shows.
    TCvTask& UnusualTask()
    {
        // Both sides of the source are odd, so scaling and rounding show in the results. The
        // format is applied before the fields are set, so that the values below are the ones that
        // stay.
        TCvTask& task = AddGifTask(QSize(101, 51));
        ApplyVideoFormat(task, VF_MP4, vqCustom, true);
        // Bits per second; the dialog shows this divided by 1000, as 777.
        task.FVideoBitrate = 777000;
        task.FSizeMode = SM_CUSTOM;
        task.FWidth = 640;
        task.FHeight = 360;
        // Red sits in the lowest byte: 0x00336699 is red 0x99, green 0x66, blue 0x33.
        task.FBkColor = 0x00336699;
        task.FAutoBkColor = false;
        task.FImageFormat = gpitJpeg;
        task.FImageQuality = 85;
        task.FMusicFile = QStringLiteral("/music/song.mp3");
        task.FMusicLoop = false;
        task.FAudioChannels = 1;
        task.FAudioBitrate = 96000;
        task.FAudioSampleRate = 22050;
        task.FSpeed = 1.5;
        task.FLoopMode = LM_TIMES;
        // The unit is the microsecond: 83456000 / 1000000 = 83.456 seconds.
        task.FLoopDuration = 83456000;  // 01:23.456
        task.FLoopTimes = 3;
        // The logo belongs to the project and not to the task, which is why the tests compare it
        // separately with LogoFields.
        FProj->FLogo = {true, QStringLiteral("/pics/logo.png"), LP_BOTTOM_RIGHT, 12, 7};
        return task;
    }

    // Replaces the text of a box by key presses, as a user would. The old text is selected first,
    // so the first key overwrites it.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // QLineEdit sends this signal on Return or on losing the focus, and typing does neither.
        // It is sent by hand so that handlers waiting for the end of an edit run.
        emit edit->editingFinished();
    }
    // Picks an item by its exact text. Being static, it can be called from lambdas that capture
    // nothing. A missing item fails the test, but the assertion leaves this helper alone: the
    // caller goes on with the old choice.
    static void Choose(QComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }
    // The bitrate a preset quality should show. VBitrate answers in bits per second and the box
    // holds thousands, so the integer division drops the remainder just as the displayed figure
    // does.
    static int EstimateKbps(TVideoFormat format, int width, int height, int fps, TVQuality quality)
    {
        return TVideoOutputInfo(format).VBitrate(width, height, fps, quality) / 1000;
    }
};

// Edits settings on several pages, closes the dialog in each of three ways and compares text
// snapshots of the task, the logo and a second task with those taken before.
TEST_F(OutputInfoTest, ClosingWithoutOkLeavesTaskAndLogoAsTheyWere)
{
    struct Case
    {
        const char* Name;
        std::function<void(TVOutputInfoForm*)> Close;
    };
    const QList<Case> cases = {
        {"Cancel button", [](TVOutputInfoForm* form) { form->btnCancelMe->click(); }},
        {"close button", [](TVOutputInfoForm* form) { form->btnCloseMe->click(); }},
        {"Esc", [](TVOutputInfoForm* form) { QTest::keyClick(form, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCvTask& task = UnusualTask();
        // A second task is needed because the callback ticks cbxApplyAll: if closing stored
        // anything, the damage could land here and not in the edited task.
        AddGifTask(QSize(30, 20));
        const QStringList before = TaskFields(task);
        const QStringList logoBefore = LogoFields(FProj->FLogo);
        const QStringList otherBefore = TaskFields(*FProj->FTasks.Items(1));
        // Stays false if the callback never runs or stops early, so unchanged fields cannot pass
        // merely because nothing was edited.
        bool closed = false;
        // The callback must be in place before Execute, which returns only after the dialog has
        // closed.
        WhenModal([&](QWidget* modal) {
            auto* form = qobject_cast<TVOutputInfoForm*>(modal);
            // This assertion leaves the lambda and not the test, so the checks after Execute still
            // run.
            ASSERT_NE(form, nullptr);
            Choose(FindControl<QComboBox>(form, "cbVF"), VideoFormatCaption(VF_AVI));
            Choose(FindControl<QComboBox>(form, "cbSize"), QStringLiteral("2x Original size"));
            FindControl<QCheckBox>(form, "cbxMusic")->setChecked(false);
            FindControl<QCheckBox>(form, "cbLogo")->setChecked(false);
            FindControl<TqamEdit>(form, "edtLogoMarginX")->setText(QStringLiteral("99"));
            FindControl<QRadioButton>(form, "rbNoLoop")->setChecked(true);
            FindControl<QCheckBox>(form, "cbxApplyAll")->setChecked(true);
            c.Close(form);
            closed = !form->isVisible();
        });
        EXPECT_FALSE(TVOutputInfoForm::Execute(*FProj, task));
        EXPECT_TRUE(closed);
        EXPECT_EQ(TaskFields(task), before);
        EXPECT_EQ(LogoFields(FProj->FLogo), logoBefore);
        EXPECT_EQ(TaskFields(*FProj->FTasks.Items(1)), otherBefore);
        // Empties the list so that Items(1) is again the second task in the next round. The task
        // reference must not be used after this.
        FProj->FTasks.Clear();
    }
}

// Opens the dialog and confirms it at once. Loading and storing must be exact inverses except for
// the normalisation a case lists; empty functions are skipped, so such a case expects no change at
// all.
TEST_F(OutputInfoTest, OkWithoutTouchesStoresWhatWasLoaded)
{
    struct Case
    {
        const char* Name;
        std::function<void(TCvTask&)> Prepare;
        std::function<void(TCvTask&)> Expect;  // the normalisation OK makes
        bool Fresh = false;                    // a task as adding a file makes it
    };
    // The last step of precision is a millisecond: 1234567 microseconds are 1234.567 ms, which
    // rounds to 1235 ms and is stored as 1235000. Values the dialog cannot offer fall back: the
    // unknown encoder becomes empty, 7 frames per second becomes 25, loop mode 9 becomes LM_NONE.
    const QList<Case> cases = {
        {"unusual settings", {}, {}},
        {"new task", {}, [](TCvTask& t) { t.FSpeed = 1.0; }, true},
        {"speed 0 means original", [](TCvTask& t) { t.FSpeed = 0; }, [](TCvTask& t) { t.FSpeed = 1.0; }},
        {"encoder the format lacks", [](TCvTask& t) { t.FVideoEncoder = QStringLiteral("Nonesuch"); },
         [](TCvTask& t) { t.FVideoEncoder.clear(); }},
        {"frame rate the format lacks", [](TCvTask& t) { t.FFPS = 7; }, [](TCvTask& t) { t.FFPS = 25; }},
        {"duration finer than a millisecond", [](TCvTask& t) { t.FLoopDuration = 1234567; },
         [](TCvTask& t) { t.FLoopDuration = 1235000; }},
        {"loop duration mode", [](TCvTask& t) { t.FLoopMode = LM_DURATION; }, {}},
        {"unknown loop mode", [](TCvTask& t) { t.FLoopMode = 9; }, [](TCvTask& t) { t.FLoopMode = LM_NONE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh task covers the defaults, while the unusual one would reveal a field that the
        // dialog resets.
        TCvTask& task = c.Fresh ? AddGifTask(QSize(33, 21)) : UnusualTask();
        if (c.Prepare)
            c.Prepare(task);
        // Copied after Prepare and before Execute: it has to hold the prepared values but none of
        // what the dialog writes.
        TCvTask expected = task;
        if (c.Expect)
            c.Expect(expected);
        const QStringList logoBefore = LogoFields(FProj->FLogo);
        // The key goes to the dialog itself, so the test also relies on Return meaning OK there.
        WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
        EXPECT_TRUE(TVOutputInfoForm::Execute(*FProj, task));
        EXPECT_EQ(TaskFields(task), TaskFields(expected));
        EXPECT_EQ(LogoFields(FProj->FLogo), logoBefore);
        FProj->FTasks.Clear();
    }
}

// Checks the loaded state of the controls against the values set in UnusualTask, including which
// boxes are enabled or hidden.
TEST_F(OutputInfoTest, OpensOnTheVideoPageWithEveryPageInOrder)
{
    TCvTask& task = UnusualTask();
    TVOutputInfoForm form(*FProj, task);
    // Execute is not used here, so the test has to load the controls itself before reading them.
    form.LoadTask();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Output setting"));
    QStringList pages;
    for (int i = 0; i < FindControl<QTabWidget>(&form, "PageControl1")->count(); ++i)
        pages << FindControl<QTabWidget>(&form, "PageControl1")->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Video", "Audio", "Image", "Logo", "Loop"}));
    EXPECT_EQ(FindControl<QTabWidget>(&form, "PageControl1")->currentIndex(), 0);
    EXPECT_FALSE(FindControl<QCheckBox>(&form, "cbxApplyAll")->isChecked());
    EXPECT_EQ(FindControl<QComboBox>(&form, "cbVF")->currentText(), VideoFormatCaption(VF_MP4));
    // The factor 1.5 appears as a percentage.
    EXPECT_EQ(FindControl<QComboBox>(&form, "cbSpeed")->currentText(), QStringLiteral("150%"));
    EXPECT_EQ(FindControl<TqamEdit>(&form, "edtBitrate")->text(), QStringLiteral("777"));
    EXPECT_TRUE(FindControl<TqamEdit>(&form, "edtBitrate")->isEnabled());
    EXPECT_TRUE(FindControl<TColorSwatchButton>(&form, "ceBK")->isEnabled());
    // The task's 0x00336699 is read from the low byte upwards, giving red 0x99, green 0x66 and
    // blue 0x33.
    EXPECT_EQ(FindControl<TColorSwatchButton>(&form, "ceBK")->Color(), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(FindControl<QLineEdit>(&form, "edtDuration")->text(), QStringLiteral("00:01:23.456"));
    // The form is never shown, so isVisible would be false for each control. isHidden reports
    // whether the control itself was hidden. In LM_TIMES the replay count shows and the duration
    // does not, though its text is loaded.
    EXPECT_TRUE(!FindControl<QComboBox>(&form, "cbLoopTimes")->isHidden());
    EXPECT_FALSE(!FindControl<QLineEdit>(&form, "edtDuration")->isHidden());
    EXPECT_TRUE(FindControl<TqamButtonEdit>(&form, "edtMusic")->isEnabled());
    EXPECT_TRUE(FindControl<TqamButtonEdit>(&form, "edtLogo")->isEnabled());
}

// A drop-down list with the focus takes Ctrl+Tab as a search and Ctrl+Page
// Down as a step; the pages turn all the same, round the ends.
TEST_F(OutputInfoTest, ControlKeysTurnThePagesFromAFocusedList)
{
    TVOutputInfoForm form(*FProj, AddGifTask(QSize(64, 48)));
    form.LoadTask();
    form.show();
    QApplication::setActiveWindow(&form);
    // Qt gives keyboard focus only within the active window; without this wait focusWidget could
    // be null when the keys are sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* pages = FindControl<QTabWidget>(&form, "PageControl1");
    auto* format = FindControl<QComboBox>(&form, "cbVF");
    // Kept to prove at the end that the keys turned pages and did not step or search the format
    // list.
    const int formatIndex = format->currentIndex();
    // The steps build on one another, so their order matters: the pages run 0, 1, 2, 1, 0, 4, 0,
    // and the last two wrap round the ends. Shift with Tab is given as Key_Backtab, the key Qt
    // reports for it.
    const struct
    {
        const char* Name;
        QKeyCombination Key;
        int Page;
    } steps[] = {
        {"Ctrl+Tab", Qt::CTRL | Qt::Key_Tab, 1},
        {"Ctrl+Page Down", Qt::CTRL | Qt::Key_PageDown, 2},
        {"Ctrl+Page Up", Qt::CTRL | Qt::Key_PageUp, 1},
        {"Ctrl+Shift+Tab", Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 0},
        {"Ctrl+Shift+Tab at the first page", Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 4},
        {"Ctrl+Tab at the last page", Qt::CTRL | Qt::Key_Tab, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        // On the first page the list gets the focus, which is the hard case. On the others the
        // page itself takes it, since the list is then out of sight.
        QWidget* focused = pages->currentIndex() == 0 ? format : pages->currentWidget();
        focused->setFocus();
        // Sent to whichever widget really holds the focus, so the key takes the same route as a
        // real press.
        QTest::keyClick(QApplication::focusWidget(), step.Key.key(), step.Key.keyboardModifiers());
        EXPECT_EQ(pages->currentIndex(), step.Page);
    }
    EXPECT_EQ(format->currentIndex(), formatIndex);
}

TEST_F(OutputInfoTest, SizeChoiceFillsTheBoxesFromTheOriginalSize)
{
    struct Case
    {
        const char* Item;
        QSize Shown;
        bool Editable;
    };
    // Sizes are rounded to the nearest whole number: a quarter of 101 is 25.25 and gives 25, a
    // quarter of 51 is 12.75 and gives 13. Custom starts from the original size and is the one
    // choice here that unlocks the boxes.
    const QList<Case> cases = {
        {"1/4 Original size", {25, 13}, false},
        {"2x Original size", {202, 102}, false},
        {"3x Original size", {303, 153}, false},
        {"Custom", {101, 51}, true},
    };
    TCvTask& task = AddGifTask(QSize(101, 51));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        // A new form each time, so each choice starts from the loaded task and not from the choice
        // before it.
        TVOutputInfoForm form(*FProj, task);
        form.LoadTask();
        Choose(FindControl<QComboBox>(&form, "cbSize"), QString::fromLatin1(c.Item));
        EXPECT_EQ(QSize(FindControl<TqamEdit>(&form, "edtW")->text().toInt(), FindControl<TqamEdit>(&form, "edtH")->text().toInt()), c.Shown);
        EXPECT_EQ(FindControl<TqamEdit>(&form, "edtW")->isEnabled(), c.Editable);
        EXPECT_EQ(FindControl<TqamEdit>(&form, "edtH")->isEnabled(), c.Editable);
    }
}

// The boxes keep the size as typed, but the bitrate is worked out for sides raised to a multiple
// of four.
TEST_F(OutputInfoTest, EstimateIsAskedForTheSizeRoundedUpToFours)
{
    struct Case
    {
        QSize Typed;
        QSize Asked;
    };
    // (101 + 3) / 4 * 4 is 104 and (51 + 3) / 4 * 4 is 52 in integer arithmetic. 640 by 480 is
    // already a multiple and must not grow.
    const QList<Case> cases = {{{101, 51}, {104, 52}}, {{1001, 501}, {1004, 504}}, {{640, 480}, {640, 480}}};
    TCvTask& task = AddGifTask(QSize(20, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed.width());
        TVOutputInfoForm form(*FProj, task);
        form.LoadTask();
        Choose(FindControl<QComboBox>(&form, "cbSize"), QStringLiteral("Custom"));
        // A preset quality is needed for an estimate; under Custom the box keeps its typed figure.
        Choose(FindControl<QComboBox>(&form, "cbVQuality"), QStringLiteral("Middle"));
        Type(FindControl<TqamEdit>(&form, "edtW"), QString::number(c.Typed.width()));
        Type(FindControl<TqamEdit>(&form, "edtH"), QString::number(c.Typed.height()));
        // Format and frame rate are read from the dialog, because the test leaves both at whatever
        // the new task brought.
        const TVideoFormat format = GetSelectedVideoFormat(FindControl<QComboBox>(&form, "cbVF"));
        const int fps = FindControl<QComboBox>(&form, "cbFPS")->currentText().toInt();
        EXPECT_EQ(FindControl<TqamEdit>(&form, "edtBitrate")->text().toInt(), EstimateKbps(format, c.Asked.width(), c.Asked.height(), fps, vqMiddle));
    }
}

// Size, frame rate and format each feed the estimate, so changing them is what could overwrite a
// typed bitrate. Under Custom none of them may; choosing a preset must then replace the figure.
TEST_F(OutputInfoTest, CustomBitrateSurvivesUntilTheQualityLeavesCustom)
{
    TCvTask& task = AddGifTask(QSize(320, 240));
    TVOutputInfoForm form(*FProj, task);
    form.LoadTask();
    Choose(FindControl<QComboBox>(&form, "cbVQuality"), QStringLiteral("Custom"));
    EXPECT_TRUE(FindControl<TqamEdit>(&form, "edtBitrate")->isEnabled());
    Type(FindControl<TqamEdit>(&form, "edtBitrate"), QStringLiteral("1234"));
    Choose(FindControl<QComboBox>(&form, "cbSize"), QStringLiteral("2x Original size"));
    // Takes the last rate of the list, so the test does not depend on which rates the format
    // offers.
    FindControl<QComboBox>(&form, "cbFPS")->setCurrentIndex(FindControl<QComboBox>(&form, "cbFPS")->count() - 1);
    Choose(FindControl<QComboBox>(&form, "cbVF"), VideoFormatCaption(VF_MP4));
    EXPECT_EQ(FindControl<TqamEdit>(&form, "edtBitrate")->text(), QStringLiteral("1234"));

    Choose(FindControl<QComboBox>(&form, "cbVQuality"), QStringLiteral("High"));
    EXPECT_FALSE(FindControl<TqamEdit>(&form, "edtBitrate")->isEnabled());
    // Read only now, since the format change may have refilled the list. The expected size is
    // twice 320 by 240, and 640 by 480 needs no rounding to fours.
    const int fps = FindControl<QComboBox>(&form, "cbFPS")->currentText().toInt();
    EXPECT_EQ(FindControl<TqamEdit>(&form, "edtBitrate")->text().toInt(), EstimateKbps(VF_MP4, 640, 480, fps, vqHigh));
}

// Starts from an MP4 task with unusual values, so anything left over from the old format would
// differ from what TVideoOutputInfo gives for the new one.
TEST_F(OutputInfoTest, FormatChangeTakesTheFormatsListsAndDefaults)
{
    TCvTask& task = UnusualTask();
    TVOutputInfoForm form(*FProj, task);
    form.LoadTask();
    Choose(FindControl<QComboBox>(&form, "cbVF"), VideoFormatCaption(VF_MPG));
    const TVideoOutputInfo info(VF_MPG);
    EXPECT_EQ(ComboItems(FindControl<QComboBox>(&form, "cbVCoder")), info.AvailableVideoEncoder());
    EXPECT_EQ(ComboItems(FindControl<QComboBox>(&form, "cbFPS")), info.AvailableFPS());
    EXPECT_EQ(FindControl<QComboBox>(&form, "cbVCoder")->currentText(), info.DefVideoEncoder());
    EXPECT_EQ(FindControl<QComboBox>(&form, "cbFPS")->currentText(), info.DefFPS());
    EXPECT_EQ(FindControl<QComboBox>(&form, "cbACoder")->currentText(), info.DefAudioEncoder());
    // The list starts at one channel, so the index is the count less one: two channels are index
    // 1.
    EXPECT_EQ(FindControl<QComboBox>(&form, "cbChannel")->currentIndex(), info.DefChannelCount() - 1);
    // The bitrate box holds thousands, while the sample rate below is shown undivided.
    EXPECT_EQ(FindControl<TqamEdit>(&form, "edtAudioBitrate")->text().toInt(), info.DefAudioBitrate() / 1000);
    EXPECT_EQ(FindControl<TqamEdit>(&form, "edtSampleRate")->text().toInt(), info.DefAudioSampleRate());
}

TEST_F(OutputInfoTest, SpeedTextsAreNormalisedOnLeavingTheBox)
{
    struct Case
    {
        const char* Typed;
        const char* Shown;
        double Stored;
    };
    // The percent sign is optional and needless decimals go: 150.0 becomes 150%, stored as 150 /
    // 100 = 1.5. Exactly 100 and unreadable text both become Keep Original, stored as 1.0.
    const QList<Case> cases = {
        {"75", "75%", 0.75},           {"150", "150%", 1.5},       {"150.0", "150%", 1.5},
        {"150%", "150%", 1.5},         {"100%", "Keep Original", 1.0}, {"abc", "Keep Original", 1.0},
        {"", "Keep Original", 1.0},    {"keep original", "Keep Original", 1.0}, {"20%", "20%", 0.2},
    };
    // One task serves all rounds, so each form opens with the speed stored by the round before.
    TCvTask& task = AddGifTask(QSize(40, 40));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        TVOutputInfoForm form(*FProj, task);
        form.LoadTask();
        // The combo box is editable, so the keys have to go to the line edit inside it.
        Type(FindControl<QComboBox>(&form, "cbSpeed")->lineEdit(), QString::fromLatin1(c.Typed));
        EXPECT_EQ(FindControl<QComboBox>(&form, "cbSpeed")->currentText(), QString::fromLatin1(c.Shown));
        form.SaveTask();
        EXPECT_DOUBLE_EQ(task.FSpeed, c.Stored);
    }
}

// Calls SaveTask directly, without the OK button, so out-of-range input is brought into range
// here. The refusal with a message is tested through btnOkMe further down.
TEST_F(OutputInfoTest, TypedValuesAreStoredWithinTheirRanges)
{
    struct Case
    {
        const char* Name;
        std::function<void(OutputInfoTest*, TVOutputInfoForm&)> Enter;
        std::function<void(const TCvTask&, const TLogoSet&)> Check;
    };
    // Bitrates are typed in thousands, so 99999999 would overflow an int once multiplied; it is
    // held at INT_MAX / 1000 * 1000 = 2147483000. The duration 00:02:05.250 is 125.25 seconds, or
    // 125250000 microseconds. Unreadable image quality counts as 100, not 0.
    const QList<Case> cases = {
        {"image quality above 100", [](auto*, auto& f) { FindControl<QComboBox>(&f, "cbQuality")->setEditText("300"); },
         [](auto& t, auto&) { EXPECT_EQ(t.FImageQuality, 100); }},
        {"image quality unreadable", [](auto*, auto& f) { FindControl<QComboBox>(&f, "cbQuality")->setEditText("best"); },
         [](auto& t, auto&) { EXPECT_EQ(t.FImageQuality, 100); }},
        {"image quality below 0", [](auto*, auto& f) { FindControl<QComboBox>(&f, "cbQuality")->setEditText("-5"); },
         [](auto& t, auto&) { EXPECT_EQ(t.FImageQuality, 0); }},
        {"negative size", [](auto*, auto& f) { Choose(FindControl<QComboBox>(&f, "cbSize"), "Custom"); FindControl<TqamEdit>(&f, "edtW")->setText("-640"); FindControl<TqamEdit>(&f, "edtH")->setText("-1"); },
         [](auto& t, auto&) { EXPECT_EQ(QSize(t.FWidth, t.FHeight), QSize(0, 0)); }},
        {"negative margins", [](auto*, auto& f) { FindControl<TqamEdit>(&f, "edtLogoMarginX")->setText("-3"); FindControl<TqamEdit>(&f, "edtLogoMarginY")->setText("-9"); },
         [](auto&, auto& logo) { EXPECT_EQ(QPoint(logo.MarginX, logo.MarginY), QPoint(0, 0)); }},
        {"negative bitrates", [](auto*, auto& f) { Choose(FindControl<QComboBox>(&f, "cbVQuality"), "Custom"); FindControl<TqamEdit>(&f, "edtBitrate")->setText("-100"); FindControl<TqamEdit>(&f, "edtAudioBitrate")->setText("-1"); },
         [](auto& t, auto&) { EXPECT_EQ(t.FVideoBitrate, 0); EXPECT_EQ(t.FAudioBitrate, 0); }},
        {"bitrate beyond an int", [](auto*, auto& f) { Choose(FindControl<QComboBox>(&f, "cbVQuality"), "Custom"); FindControl<TqamEdit>(&f, "edtBitrate")->setText("99999999"); },
         [](auto& t, auto&) { EXPECT_EQ(t.FVideoBitrate, INT_MAX / 1000 * 1000); }},
        {"negative replay times", [](auto*, auto& f) { FindControl<QRadioButton>(&f, "rbLoopTimes")->setChecked(true); FindControl<QComboBox>(&f, "cbLoopTimes")->setEditText("-2"); },
         [](auto& t, auto&) { EXPECT_EQ(t.FLoopTimes, 0); EXPECT_EQ(t.FLoopMode, LM_TIMES); }},
        {"duration typed", [](auto*, auto& f) { FindControl<QRadioButton>(&f, "rbLoopOutput")->setChecked(true); FindControl<QLineEdit>(&f, "edtDuration")->setText("00:02:05.250"); },
         [](auto& t, auto&) { EXPECT_EQ(t.FLoopDuration, 125250000); EXPECT_EQ(t.FLoopMode, LM_DURATION); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The tasks pile up in the project over the rounds; each round checks only its own.
        TCvTask& task = AddGifTask(QSize(64, 48));
        TVOutputInfoForm form(*FProj, task);
        form.LoadTask();
        c.Enter(this, form);
        form.SaveTask();
        c.Check(task, FProj->FLogo);
    }
}

// RecalcSizeAndBitrate works out a bitrate without the dialog, and the dialog works one out when
// the quality changes. Both must agree, or a bitrate would shift when a user merely revisits the
// list. The 101 by 51 size covers rounding to fours.
TEST_F(OutputInfoTest, BitrateOnOpeningIsTheOneAListWouldShow)
{
    for (TVideoFormat format : OFFERED_VFS)
    for (QSize size : {QSize(64, 48), QSize(101, 51), QSize(640, 360)}) {
        SCOPED_TRACE(testing::Message() << int(format) << " at " << size.width());
        TCvTask& task = AddGifTask(size);
        ApplyVideoFormat(task, format, task.FVideoQuality, true);
        RecalcSizeAndBitrate(task);
        TVOutputInfoForm form(*FProj, task);
        form.LoadTask();
        const QString opened = FindControl<TqamEdit>(&form, "edtBitrate")->text();
        // A combo box reports a change only when the index really moves, so the quality goes to
        // Low and back to make the dialog calculate again. This relies on the list being in the
        // order of the quality values.
        FindControl<QComboBox>(&form, "cbVQuality")->setCurrentIndex(vqLow);
        FindControl<QComboBox>(&form, "cbVQuality")->setCurrentIndex(task.FVideoQuality);
        EXPECT_EQ(opened, FindControl<TqamEdit>(&form, "edtBitrate")->text());
    }
}

// OK must refuse each value with a message that names the field, turn to the page holding the box,
// stay open and leave the task alone.
TEST_F(OutputInfoTest, ValuesBeyondWhatARunMakesAreRefusedByName)
{
    struct Case
    {
        const char* Name;
        std::function<void(TVOutputInfoForm&)> Enter;
        QString Message;
    };
    // The texts are compared whole, so the wording and the limits in them are part of the test.
    // Each case has a message of its own, so one recorded in an earlier round cannot satisfy a
    // later one.
    const QList<Case> cases = {
        {"width", [](auto& f) { Choose(FindControl<QComboBox>(&f, "cbSize"), "Custom"); FindControl<TqamEdit>(&f, "edtW")->setText("999999999"); },
         "Width must be a whole number from 1 to 16384."},
        {"height", [](auto& f) { Choose(FindControl<QComboBox>(&f, "cbSize"), "Custom"); FindControl<TqamEdit>(&f, "edtH")->setText("0"); },
         "Height must be a whole number from 1 to 16384."},
        {"speed", [](auto& f) { FindControl<QComboBox>(&f, "cbSpeed")->setEditText("5000%"); },
         "Speed must be a whole number from 1% to 1000%."},
        {"replays", [](auto& f) { FindControl<QRadioButton>(&f, "rbLoopTimes")->setChecked(true); FindControl<QComboBox>(&f, "cbLoopTimes")->setEditText("100000"); },
         "Replay times must be a whole number from 0 to 1000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCvTask& task = AddGifTask(QSize(64, 48));
        const QStringList before = TaskFields(task);
        TVOutputInfoForm form(*FProj, task);
        form.LoadTask();
        // Shown because the check after the click asks for isVisible, which is false for a form
        // never shown.
        form.show();
        // None of the boxes tested is on page 2, so leaving that page proves that the dialog
        // turned to the faulty box.
        FindControl<QTabWidget>(&form, "PageControl1")->setCurrentIndex(2);
        c.Enter(form);
        form.btnOkMe->click();
        EXPECT_TRUE(FakePrompts().Calls.contains("ShowMessage " + c.Message)) << FakePrompts().Calls.join('|').toStdString();
        EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
        EXPECT_NE(FindControl<QTabWidget>(&form, "PageControl1")->currentIndex(), 2) << "the box is shown";
        EXPECT_EQ(TaskFields(task), before);
        // The refused OK left the dialog open, so it is closed here without storing.
        form.reject();
    }
}

TEST_F(OutputInfoTest, UncheckedMusicClearsTheStoredFileButKeepsTheBox)
{
    TCvTask& task = UnusualTask();
    TVOutputInfoForm form(*FProj, task);
    form.LoadTask();
    FindControl<QCheckBox>(&form, "cbxMusic")->setChecked(false);
    EXPECT_FALSE(FindControl<TqamButtonEdit>(&form, "edtMusic")->isEnabled());
    EXPECT_FALSE(FindControl<QComboBox>(&form, "cbACoder")->isEnabled());
    // The check box must stay usable, or the music could not be switched on again.
    EXPECT_TRUE(FindControl<QCheckBox>(&form, "cbxMusic")->isEnabled());
    // accept stores the controls by itself; no SaveTask is needed before it. The path stays in the
    // box, while the task gets an empty name.
    form.accept();
    EXPECT_EQ(FindControl<TqamButtonEdit>(&form, "edtMusic")->text(), QStringLiteral("/music/song.mp3"));
    EXPECT_TRUE(task.FMusicFile.isEmpty());
}

TEST_F(OutputInfoTest, BrowseButtonsAndColourPickerFillTheirControls)
{
    TCvTask& task = AddGifTask(QSize(64, 48));
    TVOutputInfoForm form(*FProj, task);
    form.LoadTask();
    // Both are ticked first, since an unticked music box would store an empty file name.
    FindControl<QCheckBox>(&form, "cbxMusic")->setChecked(true);
    FindControl<QCheckBox>(&form, "cbLogo")->setChecked(true);

    // One answer for each file dialog, in the order of the clicks: two pictures of which the first
    // is taken, a cancelled dialog that must leave the box empty, then a sound file.
    FakePrompts().FileAnswers = {{"/pics/a.png", "/pics/b.png"}, {}, {"/music/x.wav"}};
    emit FindControl<TqamButtonEdit>(&form, "edtLogo")->ButtonClick();
    EXPECT_EQ(FindControl<TqamButtonEdit>(&form, "edtLogo")->text(), QStringLiteral("/pics/a.png"));
    EXPECT_EQ(FakePrompts().LastFilter,
              QStringLiteral("Image files (*.bmp *.dib *.jpg *.jpeg *.jpe *.jfif *.tif *.tiff *.png *.gif);;All (*)"));
    emit FindControl<TqamButtonEdit>(&form, "edtMusic")->ButtonClick();  // cancelled
    EXPECT_EQ(FindControl<TqamButtonEdit>(&form, "edtMusic")->text(), QString());
    emit FindControl<TqamButtonEdit>(&form, "edtMusic")->ButtonClick();
    EXPECT_EQ(FindControl<TqamButtonEdit>(&form, "edtMusic")->text(), QStringLiteral("/music/x.wav"));
    EXPECT_EQ(FakePrompts().LastFilter, QStringLiteral("Audio File (*.mp3 *.wav *.wma)"));

    FindControl<QRadioButton>(&form, "rbBKCustom")->setChecked(true);
    EXPECT_TRUE(FindControl<TColorSwatchButton>(&form, "ceBK")->isEnabled());
    FakePrompts().ColorAnswers = {QColor(0x12, 0x34, 0x56)};
    // The action asks for a colour and gets the prepared answer. Red goes to the low byte on
    // storing, so 0x12, 0x34, 0x56 becomes 0x00563412.
    FindControl<TColorSwatchButton>(&form, "ceBK")->CustomColorAction()->trigger();
    form.accept();
    EXPECT_FALSE(task.FAutoBkColor);
    EXPECT_EQ(task.FBkColor, 0x00563412u);
    EXPECT_EQ(task.FMusicFile, QStringLiteral("/music/x.wav"));
    EXPECT_EQ(FProj->FLogo.LogoFile, QStringLiteral("/pics/a.png"));
    EXPECT_TRUE(FProj->FLogo.UseLogo);
}

TEST_F(OutputInfoTest, LoopBoxesShowOnlyWithTheirChoice)
{
    TCvTask& task = AddGifTask(QSize(64, 48));
    TVOutputInfoForm form(*FProj, task);
    form.LoadTask();
    // The inner pair says whether edtDuration and then cbLoopTimes should be showing.
    const QList<std::pair<QRadioButton*, std::pair<bool, bool>>> cases = {
        {FindControl<QRadioButton>(&form, "rbLoopOutput"), {true, false}}, {FindControl<QRadioButton>(&form, "rbLoopTimes"), {false, true}}, {FindControl<QRadioButton>(&form, "rbNoLoop"), {false, false}}};
    for (const auto& [button, shown] : cases) {
        SCOPED_TRACE(button->text().toStdString());
        button->setChecked(true);
        // isHidden is used because the form is not shown and isVisible would be false throughout.
        EXPECT_EQ(!FindControl<QLineEdit>(&form, "edtDuration")->isHidden(), shown.first);
        EXPECT_EQ(!FindControl<QComboBox>(&form, "cbLoopTimes")->isHidden(), shown.second);
    }
}

// Applying to all copies the choices but not the source's dimensions: a task with a custom size
// keeps it, and one without gets its original size as its custom size. Bitrates are then worked
// out for each task's own size.
TEST_F(OutputInfoTest, ApplyToAllGivesEveryTaskTheSettingsForItsOwnSize)
{
    TCvTask& source = AddGifTask(QSize(100, 60));
    // The three references are used to the end of the test, so adding a task must not move the
    // earlier ones.
    TCvTask& other = AddGifTask(QSize(200, 100));
    other.FSizeMode = SM_CUSTOM;
    other.FWidth = 800;
    other.FHeight = 600;
    TCvTask& third = AddGifTask(QSize(48, 32));

    TVOutputInfoForm form(*FProj, source);
    form.LoadTask();
    Choose(FindControl<QComboBox>(&form, "cbSize"), QStringLiteral("Custom"));
    Type(FindControl<TqamEdit>(&form, "edtW"), QStringLiteral("1000"));
    Type(FindControl<TqamEdit>(&form, "edtH"), QStringLiteral("600"));
    Choose(FindControl<QComboBox>(&form, "cbVQuality"), QStringLiteral("High"));
    FindControl<QCheckBox>(&form, "cbxApplyAll")->setChecked(true);
    form.accept();

    EXPECT_EQ(QSize(source.FWidth, source.FHeight), QSize(1000, 600));
    EXPECT_EQ(other.FSizeMode, SM_CUSTOM);
    EXPECT_EQ(QSize(other.FWidth, other.FHeight), QSize(800, 600));
    EXPECT_EQ(third.FSizeMode, SM_CUSTOM);
    EXPECT_EQ(QSize(third.FWidth, third.FHeight), QSize(48, 32));
    for (const TCvTask* task : {&other, &third}) {
        EXPECT_EQ(task->FVideoQuality, vqHigh);
        // The same rounding up to fours as in the dialog's estimate; 800 by 600 and 48 by 32 pass
        // through unchanged.
        EXPECT_EQ(task->FVideoBitrate, TVideoOutputInfo(task->FVideoFormat)
                                           .VBitrate((task->FWidth + 3) / 4 * 4, (task->FHeight + 3) / 4 * 4,
                                                     task->FFPS, vqHigh));
    }
    // Guards against the source's bitrate having simply been copied to the others.
    EXPECT_NE(other.FVideoBitrate, source.FVideoBitrate);
    EXPECT_NE(third.FVideoBitrate, source.FVideoBitrate);
}

} // namespace
