#include "ScreenshotWindows.h"

#include "AboutFrm.h"
#include "App.h"
#include "BaseUIFrm.h"
#include "CvTask.h"
#include "EngineError.h"
#include "MainWindowScenes.h"
#include "MessageFrm.h"
#include "OverwriteFrm.h"
#include "PartFile.h"
#include "RunControl.h"
#include "SettingsDialogScreens.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

std::unique_ptr<QWidget> EmptyDialog()
{
    auto form = std::make_unique<TBaseUIForm>();
    form->setWindowTitle(QStringLiteral("Dialog"));
    form->FormCreate();
    return form;
}

std::unique_ptr<QWidget> OverwriteQuestion(const QString& fileName)
{
    auto form = std::make_unique<TOverwriteForm>();
    form->SetFileName(fileName);
    return form;
}

// The end of a run of eight where one existing output was skipped.
std::unique_ptr<QWidget> RunEndWithASkip()
{
    // The counts agree with each other: 7 and the 1 skipped make up the 8 jobs.
    return std::make_unique<TMessageForm>(OpenOutputFolderQuestion(RunSummaryText(8, 7, 1, 0, false)), AppTitle(),
                                          TMsgIcon::Question, true, nullptr);
}

// The failure box of a job whose output folder cannot be written: the
// engine's own text for an output folder that is a file.
std::unique_ptr<QWidget> FailureBox()
{
    static QTemporaryDir home;
    // An empty file takes the name Videos, so the path below has a file where its folder should
    // be, and the check throws the text wanted for the box. The temporary QFile closes at the end
    // of this statement; the file itself stays until the static folder is removed at exit.
    QFile(home.filePath(QStringLiteral("Videos"))).open(QIODevice::WriteOnly);
    QString reason;
    try {
        TPartFile::CheckWritable(home.filePath(QStringLiteral("Videos/holiday.mp4")));
    } catch (const EVexoError& e) {
        reason = e.Message();
    }
    return std::make_unique<TMessageForm>(ConversionFailedText(reason), AppTitle(), TMsgIcon::Error, false, nullptr);
}

} // namespace

const std::vector<TScreenshotWindow>& ScreenshotWindows()
{
    static const std::vector<TScreenshotWindow> windows = [] {
        std::vector<TScreenshotWindow> list = {
            {"base-dialog", EmptyDialog},
            {"base-dialog-minimum",
             [] {
                 auto form = EmptyDialog();
                 form->resize(form->minimumSize());
                 return form;
             }},
            {"about", [] { return std::make_unique<TAboutForm>(); }},
            {"main-window", MainWindowWithTasks},
            {"main-window-minimum", MainWindowMinimum},
            {"converting", MainWindowConverting},
            {"preview-stopped", MainWindowPreviewStopped},
            {"message",
             [] {
                 return std::make_unique<TMessageForm>(
                     QStringLiteral("The folder \"/home/user/Videos/holiday\" could not be shown: no file manager is "
                                    "set up on this system."),
                     QCoreApplication::applicationName(), TMsgIcon::Warning, false, nullptr);
             }},
            {"question",
             [] {
                 return std::make_unique<TMessageForm>(QStringLiteral("Remove all tasks now?"),
                                                       QCoreApplication::applicationName(), TMsgIcon::Question, true,
                                                       nullptr);
             }},
            {"run-end-skipped", RunEndWithASkip},
            // "Find target" for a row whose outputs have no folder.
            {"no-output-folder",
             [] {
                 TCvTask task;
                 task.FInputFile = QStringLiteral("/home/user/Pictures/dancing cat.gif");
                 return std::make_unique<TMessageForm>(NoOutputFolderText(task), AppTitle(), TMsgIcon::Information,
                                                       false, nullptr);
             }},
            {"failure", FailureBox},
            {"overwrite", [] { return OverwriteQuestion(QStringLiteral("/home/user/Videos/holiday.mp4")); }},
            {"overwrite-long",
             [] {
                 return OverwriteQuestion(QStringLiteral("/home/user/Videos/a rather long folder name/with/many/levels/"
                                                         "of/sub/folders/that/keep/going/and/going/until/it/wraps/"
                                                         "several/lines/holiday 2026 %s %d final.mp4"));
             }},
        };
        for (TScreenshotWindow& settings : SettingsDialogScreens())
            list.push_back(std::move(settings));
        return list;
    }();
    return windows;
}
