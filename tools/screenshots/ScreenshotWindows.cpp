#include "ScreenshotWindows.h"

#include "AboutFrm.h"
#include "BaseUIFrm.h"
#include "MainWindowScenes.h"
#include "MessageFrm.h"
#include "OverwriteFrm.h"
#include "SettingsDialogScreens.h"

#include <QCoreApplication>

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
