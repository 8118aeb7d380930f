#pragma once
// One input file (an animated GIF or a still picture) with everything needed
// to convert it, and the helpers that keep its size, frame rate and bit rate
// consistent with its output format.
#include "Ffvclutils.h"
#include "GPImage.h"

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

// Output size modes, in the order the size choice offers them.
enum : std::uint8_t {
    SM_QUARTER = 0,
    SM_HALF = 1,
    SM_ORIGINAL = 2,
    SM_DOUBLE = 3,
    SM_TRIPLE = 4,
    SM_CUSTOM = 5,
};
inline constexpr std::array<const char*, 6> SIZE_MODE_LABELS = {
    "1/4 Original size", "1/2 Original size", "Original size",
    "2x Original size",  "3x Original size",  "Custom"};

// Factor on the source size; 1 for Custom and for unknown modes.
double SizeModeFactor(std::uint8_t sizeMode);

// Loop modes.
enum : std::uint8_t { LM_NONE = 0, LM_DURATION = 1, LM_TIMES = 2 };

// Fields are used directly by the windows and the job builder. New tasks are
// made by TCvProj::AddTask, which fills them from the file and the defaults.
class TCvTask
{
public:
    QString FInputFile;
    QString FOutputName;           // without folder and extension
    int FFrameCount = 0;           // GIF: frames of non-zero size; picture: 1
    int FDurationMs = 0;           // GIF: one pass as the preview plays it; picture: 0
    QString FOutputExtSpelling;    // the output extension as the user typed it, when it names the format
    bool FCutShort = false;        // GIF: the file ends before its last frame (found free while reading it)
    std::uint8_t FSizeMode = SM_ORIGINAL;
    int FWidth = 0;
    int FHeight = 0;
    int FFPS = 0;
    std::uint32_t FBkColor = 0;    // 0x00BBGGRR, used when FAutoBkColor is false
    bool FAutoBkColor = true;
    TGPImageType FImageFormat = gpitBmp;
    std::uint8_t FImageQuality = 0;
    int FOrigHeight = 0;
    int FOrigWidth = 0;
    std::uint32_t FOrigBkColor = 0;
    std::uint8_t FImageKind = 0;   // the image-type detector's code
    QString FMusicFile;
    bool FMusicLoop = true;
    double FSpeed = 0;             // 0 and 1 both mean the GIF's own speed
    std::uint8_t FLoopMode = LM_NONE;
    std::int64_t FLoopDuration = 0;  // Unit_Nano units
    int FLoopTimes = 0;
    TVideoFormat FVideoFormat = 0;
    int FVideoBitrate = 0;         // bit/s
    QString FVideoEncoder;
    TVQuality FVideoQuality = vqLow;
    QString FAudioEncoder;
    int FAudioChannels = 0;
    int FAudioBitrate = 0;         // bit/s
    int FAudioSampleRate = 0;      // Hz
    bool FSelected = false;
    bool FFocused = false;
    bool FChecked = true;
};

// Fills the source-dependent fields from FInputFile. Raises "Invalid file
// type:" with the path for anything but a GIF, BMP, PNG or JPEG file, and the
// loader's error for a file that does not load.
void ReadImageInfo(TCvTask& task);

// Takes over the format's encoder and audio defaults (and its frame rate when
// setFrameRate). Leaves the bit rate alone: follow it with
// RecalcSizeAndBitrate.
void ApplyVideoFormat(TCvTask& task, TVideoFormat format, TVQuality quality, bool setFrameRate);

// The output size for a mode; a Custom mode with keepCustom keeps the task's
// own size, otherwise it counts as the original size.
QSize ComputeSize(const TCvTask& task, std::uint8_t sizeMode, bool keepCustom);
void UpdateSize(TCvTask& task, bool keepCustom);

// Size from the mode, the frame rate some formats require, and the bit-rate
// estimate (unless the quality is Custom, where the user's rate stays).
void RecalcSizeAndBitrate(TCvTask& task);

// ReadImageInfo, then RecalcSizeAndBitrate: what a new task learns from its
// file. Touches nothing but the task, so it may run on any thread.
void ReadTaskPicture(TCvTask& task);

// The output file extension with its dot, spelt as the user typed it when
// it names the task's format.
QString OutputExt(const TCvTask& task);

// Output format of an extension, case-insensitive; VF_NONE when unsupported.
TVideoFormat VideoFormatFromExt(const QString& ext);
bool IsSupportedFormat(TVideoFormat format);
