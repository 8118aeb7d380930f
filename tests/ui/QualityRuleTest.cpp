// A typed picture quality means the same in the settings panel, both settings
// dialogs and the command line.
#include "FindControl.h"
#include "CommandLine.h"
#include "CvConfig.h"
#include "DialogFixture.h"
#include "MainFrm.h"
#include "SettingsPanel.h"
#include "TaskListView.h"
#include "VOptionsFrm.h"
#include "VOutputInfoFrm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class QualityRuleTest : public DialogTest
{
protected:
    // Typing alone must reach the task: no Enter is sent and nothing is saved. The list needs at
    // least one task, as row 0 is read.
    int InPanel(TMainForm& form, const QString& text)
    {
        FindControl<QComboBox>(form.Panel(), "cbQuality")->setEditText(text);
        return form.TaskList()->TaskOfRow(0)->FImageQuality;
    }
    // The dialog is never shown; loading, typing and saving stand in for a user's visit. The
    // result stays in the task given, so the next case starts from it.
    int InOutputDialog(TCvTask& task, const QString& text)
    {
        TVOutputInfoForm form(*FProj, task);
        form.LoadTask();
        FindControl<QComboBox>(&form, "cbQuality")->setEditText(text);
        form.SaveTask();
        return task.FImageQuality;
    }
    // Saving changes the shared configuration, and the number is read back from there, not from
    // the dialog.
    int InOptions(const QString& text)
    {
        TVOptionsForm form(Config());
        form.LoadConfig();
        FindControl<QComboBox>(&form, "cbQuality")->setEditText(text);
        form.SaveConfig();
        return Config().DefImageQuality();
    }
    static int OnCommandLine(const QString& gif, const QString& text)
    {
        return ParseCommandLine({gif, QStringLiteral("JPEG"), text}).FCmdQuality;
    }
};

TEST_F(QualityRuleTest, TypedPastedNegativeTooLargeAndTextAlike)
{
    struct Case
    {
        const char* Name;
        QString Text;
        // One expected number serves the panel and both dialogs. They limit -5 to 0 and 300 to
        // 100, and take text without a number as 100.
        int Windows;
        int CommandLine;  // 0 and text that is no number mean "not given" there: 90
    };
    const QList<Case> cases = {
        {"typed", "85", 85, 85},
        {"pasted with blanks", " 60 ", 60, 60},
        {"negative", "-5", 0, 90},
        {"over 100", "300", 100, 100},
        {"not a number", "best", 100, 90},
    };
    TCvTask& dialogTask = AddGifTask(QSize(8, 8));
    dialogTask.FImageFormat = gpitJpeg;
    TMainForm window;
    window.TaskList()->AddFiles({dialogTask.FInputFile});
    // The format's enum value doubles as its index in the list. JPEG is chosen first because the
    // quality box is disabled for the other formats.
    FindControl<QComboBox>(window.Panel(), "cbFormat")->setCurrentIndex(gpitJpeg);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(InPanel(window, c.Text), c.Windows);
        EXPECT_EQ(InOutputDialog(dialogTask, c.Text), c.Windows);
        EXPECT_EQ(InOptions(c.Text), c.Windows);
        EXPECT_EQ(OnCommandLine(dialogTask.FInputFile, c.Text), c.CommandLine);
    }
}

TEST_F(QualityRuleTest, QualityIsOfferedOnlyForJpeg)
{
    TCvTask& task = AddGifTask(QSize(8, 8));
    TMainForm window;
    window.TaskList()->AddFiles({task.FInputFile});
    TSettingsPanel& panel = *window.Panel();
    for (int format : {gpitBmp, gpitJpeg, gpitPng}) {
        SCOPED_TRACE(format);
        FindControl<QComboBox>(&panel, "cbFormat")->setCurrentIndex(format);
        EXPECT_EQ(FindControl<QComboBox>(&panel, "cbQuality")->isEnabled(), format == gpitJpeg);
        // The dialog takes its format from the task when loading, so the task is changed first and
        // a new dialog is built for each format. The panel instead has to react to the change of
        // its own list.
        task.FImageFormat = static_cast<TGPImageType>(format);
        TVOutputInfoForm dialog(*FProj, task);
        dialog.LoadTask();
        EXPECT_EQ(FindControl<QComboBox>(&dialog, "cbQuality")->isEnabled(), format == gpitJpeg);
    }
    // Enter keeps a typed quality without making it a choice of the list.
    FindControl<QComboBox>(&panel, "cbFormat")->setCurrentIndex(gpitJpeg);
    // The loop ended on PNG with the quality box disabled, and a disabled widget ignores keys, so
    // JPEG had to be selected again before this part.
    const int choices = FindControl<QComboBox>(&panel, "cbQuality")->count();
    FindControl<QComboBox>(&panel, "cbQuality")->setFocus();
    FindControl<QComboBox>(&panel, "cbQuality")->setEditText(QStringLiteral("42"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // An editable QComboBox by default adds the typed text to its list on Enter, which the
    // unchanged count rules out. sendEvent delivers at once and does not take ownership, so the
    // event can live on the stack and the count can be read on the next line.
    QCoreApplication::sendEvent(FindControl<QComboBox>(&panel, "cbQuality")->lineEdit(), &enter);
    EXPECT_EQ(FindControl<QComboBox>(&panel, "cbQuality")->count(), choices);
}

} // namespace
