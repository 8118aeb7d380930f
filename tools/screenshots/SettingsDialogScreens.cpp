#include "SettingsDialogScreens.h"

#include "CvProj.h"
#include "MessageFrm.h"
#include "VOptionsFrm.h"
#include "VOutputInfoFrm.h"

#include <QTabWidget>

namespace {

constexpr TVideoFormat VF_MP4 = 9;

// One sample project for every shot; the configuration lives as long.
struct TSample
{
    TSample()
    {
        if (!CvConfig())
            SetCvConfig(std::make_unique<TCvConfig>());
        CvConfig()->SetDefOutputDir(QStringLiteral("/home/user/Videos/"));
        CvConfig()->SetDefUseInputDir(false);
        // The project is held by pointer so that it can be made here, after the configuration has
        // been set; a plain member would be constructed before this body runs.
        Proj = std::make_unique<TCvProj>(TProjEnvironment::Standalone());
        Task.FInputFile = QStringLiteral("/home/user/Pictures/dancing cat.gif");
        Task.FOrigWidth = Task.FWidth = 480;
        Task.FOrigHeight = Task.FHeight = 270;
        Task.FBkColor = 0x00F0C080;
        Task.FAutoBkColor = false;
        Task.FImageFormat = gpitJpeg;
        Task.FImageQuality = 90;
        Task.FMusicFile = QStringLiteral("/home/user/Music/theme.mp3");
        Task.FSpeed = 0.75;
        Task.FLoopMode = LM_DURATION;
        Task.FLoopDuration = 30 * Unit_Nano;
        ApplyVideoFormat(Task, VF_MP4, vqHigh, true);
        // Comes last of the task's steps, when size, speed, loop and format have their final
        // values.
        RecalcSizeAndBitrate(Task);
        Proj->FLogo = {true, QStringLiteral("/home/user/Pictures/logo.png"), LP_BOTTOM_RIGHT, 10, 10};
    }
    std::unique_ptr<TCvProj> Proj;
    TCvTask Task;
};

TSample& Sample()
{
    static TSample sample;
    return sample;
}

std::unique_ptr<QWidget> OutputSetting(int page)
{
    auto form = std::make_unique<TVOutputInfoForm>(*Sample().Proj, Sample().Task);
    form->LoadTask();
    // Pages count from 0 in the order of the table below: 0 is video, 4 is loop.
    form->ShowPage(page);
    return form;
}

std::unique_ptr<QWidget> Options(TVQuality quality)
{
    Sample(); // the configuration, also when only this shot is taken
    CvConfig()->SetDefVideoQuality(quality);
    // Both values are written every time because the configuration outlives the shot: without the
    // 0, a high quality shot taken after the custom one would still carry 2000000.
    CvConfig()->SetDefVideoBitrate(quality == vqCustom ? 2000000 : 0);
    auto form = std::make_unique<TVOptionsForm>(*CvConfig());
    form->LoadConfig();
    return form;
}

} // namespace

std::vector<TScreenshotWindow> SettingsDialogScreens()
{
    return {
        {"output-setting-video", [] { return OutputSetting(0); }},
        {"output-setting-audio", [] { return OutputSetting(1); }},
        {"output-setting-image", [] { return OutputSetting(2); }},
        {"output-setting-logo", [] { return OutputSetting(3); }},
        {"output-setting-loop", [] { return OutputSetting(4); }},
        {"options", [] { return Options(vqHigh); }},
        {"options-custom-bitrate", [] { return Options(vqCustom); }},
        // OK with "Specified directory" and an empty folder box.
        {"options-no-folder",
         [] {
             return std::make_unique<TMessageForm>(TVOptionsForm::NoFolderMessage(), QStringLiteral("Options"),
                                                   TMsgIcon::Warning, false, nullptr);
         }},
    };
}
