/*
 * Keeps the process-wide configuration in one owning pointer and converts its enum settings
 * between engine ordinals and the names written to the file. The Name accessors serve the property
 * declarations, so loading and saving pass through them, while the program uses the typed ones.
 * SyncInstallGUID compares the identifier read from the file, so it has to run after Load.
 */
#include "CvConfig.h"

#include "AppFolders.h"
#include "InstallInfo.h"

namespace {
std::unique_ptr<TCvConfig>& ConfigInstance()
{
    static std::unique_ptr<TCvConfig> instance;
    return instance;
}
} // namespace

TCvConfig::TCvConfig(QObject* owner) : TBaseConfig(owner)
{
    FProjName = QStringLiteral("Cv");
    FFileName = AppDataDir() + QStringLiteral("ConfigSet.cvset");
}

cvenum::TImageFormatName TCvConfig::DefImageFormatName() const
{
    // The ordinal is carried over unchanged, here and in the pairs below; the default video format
    // 4, for example, is stored as vfAVI.
    return static_cast<cvenum::TImageFormatName>(FDefImageFormat);
}

void TCvConfig::SetDefImageFormatName(cvenum::TImageFormatName value)
{
    SetDefImageFormat(static_cast<TGPImageType>(value));
}

cvenum::TVQualityName TCvConfig::DefVideoQualityName() const
{
    return static_cast<cvenum::TVQualityName>(FDefVideoQuality);
}

void TCvConfig::SetDefVideoQualityName(cvenum::TVQualityName value)
{
    SetDefVideoQuality(static_cast<TVQuality>(value));
}

cvenum::TVideoFormatName TCvConfig::DefVideoFormatName() const
{
    return static_cast<cvenum::TVideoFormatName>(FDefVideoFormat);
}

void TCvConfig::SetDefVideoFormatName(cvenum::TVideoFormatName value)
{
    SetDefVideoFormat(static_cast<TVideoFormat>(value));
}

cvenum::TFrameTimingName TCvConfig::DefFrameTimingName() const
{
    return static_cast<cvenum::TFrameTimingName>(FDefFrameTiming);
}

void TCvConfig::SetDefFrameTimingName(cvenum::TFrameTimingName value)
{
    SetDefFrameTiming(static_cast<TFrameTiming>(value));
}

bool OutputFolderMissing(bool useInputDir, const QString& outputDir)
{
    return !useInputDir && outputDir.trimmed().isEmpty();
}

TCvConfig* CvConfig()
{
    return ConfigInstance().get();
}

void SetCvConfig(std::unique_ptr<TCvConfig> config)
{
    ConfigInstance() = std::move(config);
}

void SyncInstallGUID()
{
    TCvConfig* config = CvConfig();
    if (!config)
        return;
    const QString installed = ReadInstallGUID();
    if (config->InstallGUID().isEmpty()) {
        config->SetInstallGUID(installed);
        config->SaveNoting();
    } else if (config->InstallGUID() != installed) {
        // Freeing the old object would lose its file name and its pending notice, so both move
        // over first. After SetCvConfig the local config pointer dangles, hence the new CvConfig()
        // call for saving.
        auto fresh = std::make_unique<TCvConfig>();
        fresh->SetFileName(config->FileName());
        fresh->SetInstallGUID(installed);
        fresh->AddNotice(config->TakeNotice());
        SetCvConfig(std::move(fresh));
        CvConfig()->SaveNoting();
    }
}
