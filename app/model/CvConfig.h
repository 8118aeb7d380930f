#pragma once
// The user's default output settings and a few bookkeeping values of the
// installation, stored in AppDataDir() + "ConfigSet.cvset". One instance lives
// for the whole process; reach it through CvConfig() every time, because
// start-up may replace it (SyncInstallGUID).
#include "BaseConfig.h"
#include "CvEnums.h"
#include "Ffvclutils.h"
#include "GPImage.h"
#include "GifTiming.h"

#include <QString>

#include <atomic>
#include <memory>

class TCvConfig : public TBaseConfig
{
    Q_OBJECT
    // The order is the element order in the file.
    Q_PROPERTY(bool InstallTracked READ InstallTracked WRITE SetInstallTracked)
    Q_PROPERTY(cvenum::TImageFormatName DefImageFormat READ DefImageFormatName WRITE SetDefImageFormatName)
    Q_PROPERTY(quint8 DefImageQuality READ DefImageQuality WRITE SetDefImageQuality)
    Q_PROPERTY(QString DefOutputDir READ DefOutputDir WRITE SetDefOutputDir)
    Q_PROPERTY(bool DefUseInputDir READ DefUseInputDir WRITE SetDefUseInputDir)
    Q_PROPERTY(quint8 DefVersion READ DefVersion WRITE SetDefVersion)
    Q_PROPERTY(int DefFPS READ DefFPS WRITE SetDefFPS)
    Q_PROPERTY(bool PreviewLoop READ PreviewLoop WRITE SetPreviewLoop)
    Q_PROPERTY(cvenum::TVQualityName DefVideoQuality READ DefVideoQualityName WRITE SetDefVideoQualityName)
    Q_PROPERTY(cvenum::TVideoFormatName DefVideoFormat READ DefVideoFormatName WRITE SetDefVideoFormatName)
    Q_PROPERTY(int DefVideoBitrate READ DefVideoBitrate WRITE SetDefVideoBitrate)
    Q_PROPERTY(QString DefOutputSuffix READ DefOutputSuffix WRITE SetDefOutputSuffix)
    Q_PROPERTY(double DefImageStays READ DefImageStays WRITE SetDefImageStays)
    Q_PROPERTY(cvenum::TFrameTimingName DefFrameTiming READ DefFrameTimingName WRITE SetDefFrameTimingName)
    Q_PROPERTY(int PartnerStatus READ PartnerStatus WRITE SetPartnerStatus)
    Q_PROPERTY(QString InstallGUID READ InstallGUID WRITE SetInstallGUID)
    Q_PROPERTY(QString WindowPlace READ WindowPlace WRITE SetWindowPlace)
    Q_PROPERTY(QString AddFilesFolder READ AddFilesFolder WRITE SetAddFilesFolder)

public:
    Q_INVOKABLE explicit TCvConfig(QObject* owner = nullptr);

    // Direct fields: no change notification. InstallTracked and PartnerStatus
    // are written by the tracking thread while the windows run.
    bool InstallTracked() const { return FInstallTracked.load(); }
    void SetInstallTracked(bool value) { FInstallTracked.store(value); }
    bool PreviewLoop() const { return FPreviewLoop; }
    void SetPreviewLoop(bool value) { FPreviewLoop = value; }
    int PartnerStatus() const { return FPartnerStatus.load(); }
    void SetPartnerStatus(int value) { FPartnerStatus.store(value); }
    const QString& InstallGUID() const { return FInstallGUID; }
    void SetInstallGUID(const QString& value) { FInstallGUID = value; }
    // How GIF delays become whole output frames; every video job reads it
    // when the run starts, so tasks keep nothing of it.
    TFrameTiming DefFrameTiming() const { return FDefFrameTiming; }
    void SetDefFrameTiming(TFrameTiming value) { FDefFrameTiming = value; }
    // Where the main window was when the program last ended, as the window
    // writes it; empty before the first end.
    const QString& WindowPlace() const { return FWindowPlace; }
    void SetWindowPlace(const QString& value) { FWindowPlace = value; }
    // The folder the Add files dialog last took files from, where it opens
    // again; empty before the first.
    const QString& AddFilesFolder() const { return FAddFilesFolder; }
    void SetAddFilesFolder(const QString& value) { FAddFilesFolder = value; }

    // Notifying setters.
    TGPImageType DefImageFormat() const { return FDefImageFormat; }
    void SetDefImageFormat(TGPImageType value) { SetValue(FDefImageFormat, value); }
    quint8 DefImageQuality() const { return FDefImageQuality; }
    void SetDefImageQuality(quint8 value) { SetValue(FDefImageQuality, value); }
    const QString& DefOutputDir() const { return FDefOutputDir; }
    void SetDefOutputDir(const QString& value) { SetValue(FDefOutputDir, value); }
    bool DefUseInputDir() const { return FDefUseInputDir; }
    void SetDefUseInputDir(bool value) { SetValue(FDefUseInputDir, value); }
    quint8 DefVersion() const { return FDefVersion; }
    void SetDefVersion(quint8 value) { SetValue(FDefVersion, value); }
    int DefFPS() const { return FDefFPS; }
    void SetDefFPS(int value) { SetValue(FDefFPS, value); }
    TVQuality DefVideoQuality() const { return FDefVideoQuality; }
    void SetDefVideoQuality(TVQuality value) { SetValue(FDefVideoQuality, value); }
    TVideoFormat DefVideoFormat() const { return FDefVideoFormat; }
    void SetDefVideoFormat(TVideoFormat value) { SetValue(FDefVideoFormat, value); }
    int DefVideoBitrate() const { return FDefVideoBitrate; }
    void SetDefVideoBitrate(int value) { SetValue(FDefVideoBitrate, value); }
    const QString& DefOutputSuffix() const { return FDefOutputSuffix; }
    void SetDefOutputSuffix(const QString& value) { SetValue(FDefOutputSuffix, value); }
    double DefImageStays() const { return FDefImageStays; }
    void SetDefImageStays(double value) { SetValue(FDefImageStays, value); }

    bool PartnerStatusUnknown() const { return PartnerStatus() == 0; }
    bool NeedsTracking() const { return !InstallTracked() || PartnerStatusUnknown(); }
    // Partner status 2 selects the alternative set of web addresses.
    bool UseAlternativeLinks() const { return PartnerStatus() == 2; }

private:
    cvenum::TImageFormatName DefImageFormatName() const;
    void SetDefImageFormatName(cvenum::TImageFormatName value);
    cvenum::TVQualityName DefVideoQualityName() const;
    void SetDefVideoQualityName(cvenum::TVQualityName value);
    cvenum::TVideoFormatName DefVideoFormatName() const;
    void SetDefVideoFormatName(cvenum::TVideoFormatName value);
    cvenum::TFrameTimingName DefFrameTimingName() const;
    void SetDefFrameTimingName(cvenum::TFrameTimingName value);

    std::atomic<bool> FInstallTracked = false;
    TGPImageType FDefImageFormat = gpitPng;
    quint8 FDefImageQuality = 100;
    QString FDefOutputDir;
    bool FDefUseInputDir = true;
    quint8 FDefVersion = 8;
    int FDefFPS = 25;
    bool FPreviewLoop = false;
    TVQuality FDefVideoQuality = vqHigh;
    TVideoFormat FDefVideoFormat = 4;
    int FDefVideoBitrate = 0;
    QString FDefOutputSuffix;
    double FDefImageStays = 0.0;
    // Configurations written before this setting existed load this default too.
    TFrameTiming FDefFrameTiming = ftKeepGifLength;
    std::atomic<int> FPartnerStatus = 0;
    QString FWindowPlace;
    QString FAddFilesFolder;
    QString FInstallGUID;
};

// True when outputs would have nowhere to go: they are not written beside
// their inputs and no folder is named for them (blanks name none).
bool OutputFolderMissing(bool useInputDir, const QString& outputDir);

// The process-wide configuration; nullptr before start-up creates it and
// after the program end frees it.
TCvConfig* CvConfig();
// Replaces the process-wide configuration, freeing the previous one.
void SetCvConfig(std::unique_ptr<TCvConfig> config);

// Compares the configuration's InstallGUID with the installation's "insguid":
// an empty one is filled in and saved; a different one means a new
// installation, so the configuration is replaced by a fresh one with all
// defaults, which takes the new identifier and is saved.
void SyncInstallGUID();
