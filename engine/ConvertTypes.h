#pragma once
// The job and run records, their enumerations, the callbacks and the message
// numbers through which the engine talks to the program.
#include "Ffvclutils.h"
#include "GPImage.h"
#include "GifTiming.h"
#include "RunMessages.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class QPainter;
class TLog;

enum TConvertMode : std::uint8_t { cmVideo = 0, cmImageSerial = 1 };

// Jobs that encode through the FFmpeg libraries: every video; picture files
// are written without them.
inline bool NeedsAvLibraries(TConvertMode mode, TGPImageType)
{
    return mode == cmVideo;
}

enum TOverwriteFlag : std::uint8_t { owOverwrite = 0, owOverwriteAll = 1, owNo = 2, owCancel = 3 };

// Asked on the main thread with the existing output path.
using TOverwritePromptProc = std::function<TOverwriteFlag(const QString& fileName)>;
// Called on the worker after a frame was drawn, before it is encoded or saved.
using TCustomDrawGIFProc = std::function<void(QPainter* graphic, int w, int h, int frame, int count)>;

// One job.
struct TConvertFlagV
{
    QString FInputFile;
    QString FOutputFile;         // video file, or the output folder ending with "/"
    // The bytes of the file FOutputFile stands for when that name is an alias
    // (the real name is not text); empty when FOutputFile is the real name.
    QByteArray FRealOutputFile;
    bool FAutoBkColor = true;
    std::uint32_t FBkColor = 0;  // 0x00BBGGRR
    TGPImageType FImageFormat = gpitPng;
    std::uint8_t FImageQuality = 90;
    bool FKeepOrigSize = true;
    QString FFilePrefix;
    QString FMusicFile;
    bool FMusicLoop = false;
    TVideoOutputConfig FVideoConfig;
    double FSpeed = 1.0;
    std::int64_t FLoopDuration = 0;  // Unit_Nano units
    int FLoopTimes = 0;
    TFrameTiming FFrameTiming = ftKeepGifLength;
};

// One run.
struct TConfigFlagV
{
    QPointer<QObject> FHandle;   // receives the messages; null = no window
    quint64 FRunId = 0;          // travels in every message of the run
    unsigned FProgressMsg = WM_CONVERT_PROGRESS;
    unsigned FSuccessMsg = WM_CONVERT_SUCCESS;
    unsigned FErrorMsg = WM_CONVERT_ERROR;
    unsigned FFinishMsg = WM_CONVERT_FINISH;
    unsigned FSkippedMsg = WM_CONVERT_SKIPPED;
    unsigned FStoppedMsg = WM_CONVERT_STOPPED;
    QString FTempDir;            // ends with "/"
    TCustomDrawGIFProc FOnCustomDraw;
    TConvertMode FConvertMode = cmVideo;
    QString FLibDir;             // ends with "/"
    TOverwritePromptProc FOnOverwritePrompt;
    TLog* FLog = nullptr;
};
