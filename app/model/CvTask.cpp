/*
 * Reads what a conversion must know from a GIF or still picture and derives the output size, frame
 * rate, bit rate and extension of its task. ReadTaskPicture first stores the source facts and then
 * has RecalcSizeAndBitrate work from them. ApplyVideoFormat loads a format's defaults but no video
 * bit rate, so a recalculation has to follow each change of format, quality, size or frame rate.
 * The functions keep no state of their own; everything passes through the task.
 */
#include "CvTask.h"

#include "BasUtils.h"
#include "EngineError.h"
#include "GIFAnimation.h"
#include "GIFImage.h"
#include "ImageFileType.h"
#include "RegularFile.h"
#include "VideoFormatFacts.h"

#include <QFileInfo>

namespace {
// Used when a format's default rate is not a whole number in text form: "29.97" fails to parse as
// an integer and gives 25.
constexpr int FALLBACK_FPS = 25;

bool IsAcceptedImageKind(int kind)
{
    return kind == IMAGE_TYPE_BMP || kind == IMAGE_TYPE_JPEG || kind == IMAGE_TYPE_PNG ||
           kind == IMAGE_TYPE_GIF;
}

// For values from 0 up: 101 gives 104 / 4 * 4 = 104, while 100 gives 103 / 4 * 4 = 100, as the
// division drops the remainder.
int RoundUpTo4(int value)
{
    return (value + 3) / 4 * 4;
}

void ReadGifInfo(TCvTask& task)
{
    TGIFImage gif;
    gif.LoadFromFile(task.FInputFile);
    task.FBkColor = gif.GetBackgroundColorEx();
    // The source size is kept apart from the output size, so that later size modes always scale
    // from the original and not from an already scaled result.
    task.FWidth = task.FOrigWidth = gif.Width();
    task.FHeight = task.FOrigHeight = gif.Height();
    task.FOrigBkColor = task.FBkColor;
    task.FCutShort = gif.Truncated();
    // As the converter counts them: a frame without a rectangle of its own
    // has no time and no picture file, one lying outside the screen has both.
    task.FFrameCount = 0;
    task.FDurationMs = 0;
    for (int i = 0; i < gif.Count(); ++i) {
        if (gif.Images(i).EmptyRect())
            continue;
        ++task.FFrameCount;
        // Adds the delay as the preview would show it, not the raw value in the file, so the total
        // matches what the user sees.
        task.FDurationMs += TGIFAnimation::DisplayDelayMs(gif.Images(i).DelayEx());
    }
}

void ReadPictureInfo(TCvTask& task)
{
    const QSize size = GPImageSize(task.FInputFile);
    task.FBkColor = 0;
    task.FWidth = task.FOrigWidth = size.width();
    task.FHeight = task.FOrigHeight = size.height();
    task.FOrigBkColor = 0;
    // A still picture counts as one frame without a duration.
    task.FFrameCount = 1;
    task.FDurationMs = 0;
}
} // namespace

double SizeModeFactor(std::uint8_t sizeMode)
{
    switch (sizeMode) {
    case SM_QUARTER: return 0.25;
    case SM_HALF: return 0.5;
    case SM_DOUBLE: return 2;
    case SM_TRIPLE: return 3;
    default: return 1;
    }
}

// The type comes from the detector, not from the file's extension. For a type not taken, the most
// specific reason is reported first: unreadable, then empty, then not a picture.
void ReadImageInfo(TCvTask& task)
{
    const int kind = GetImageFileType(task.FInputFile);
    task.FImageKind = static_cast<std::uint8_t>(kind);
    if (!IsAcceptedImageKind(kind)) {
        const QString unreadable = TRegularFile::Check(task.FInputFile, TReadKind::Gif);
        if (!unreadable.isEmpty())
            RaiseError(QStringLiteral("Cannot read \"%1\": %2").arg(task.FInputFile, unreadable));
        // A file with nothing in it has no type to be wrong about.
        if (QFileInfo(task.FInputFile).size() == 0)
            RaiseError(QStringLiteral("Cannot read \"%1\": the file is empty").arg(task.FInputFile));
        RaiseError("Invalid file type:\n" + task.FInputFile + "\n(not a picture: GIF, BMP, PNG and JPEG files are taken)");
    }
    if (kind == IMAGE_TYPE_GIF)
        ReadGifInfo(task);
    else
        ReadPictureInfo(task);
}

// With setFrameRate false the task keeps its frame rate, though RecalcSizeAndBitrate may still
// replace it for a format that forces one.
void ApplyVideoFormat(TCvTask& task, TVideoFormat format, TVQuality quality, bool setFrameRate)
{
    task.FVideoFormat = format;
    task.FVideoQuality = quality;
    const TVideoOutputInfo info(format);
    task.FVideoEncoder = info.DefVideoEncoder();
    if (setFrameRate) {
        bool ok = false;
        const int fps = info.DefFPS().toInt(&ok);
        task.FFPS = ok ? fps : FALLBACK_FPS;
    }
    task.FAudioEncoder = info.DefAudioEncoder();
    task.FAudioChannels = info.DefChannelCount();
    task.FAudioBitrate = info.DefAudioBitrate();
    task.FAudioSampleRate = info.DefAudioSampleRate();
}

QSize ComputeSize(const TCvTask& task, std::uint8_t sizeMode, bool keepCustom)
{
    if (sizeMode == SM_CUSTOM && keepCustom)
        return QSize(task.FWidth, task.FHeight);
    // Scales from the original size: 100 x 60 at SM_QUARTER gives 25 x 15. Custom without
    // keepCustom lands on factor 1.
    const double factor = SizeModeFactor(sizeMode);
    return QSize(static_cast<int>(RoundHalfEven(task.FOrigWidth * factor)),
                 static_cast<int>(RoundHalfEven(task.FOrigHeight * factor)));
}

void UpdateSize(TCvTask& task, bool keepCustom)
{
    const QSize size = ComputeSize(task, task.FSizeMode, keepCustom);
    task.FWidth = size.width();
    task.FHeight = size.height();
}

// The order counts: the estimate needs the final size and the final frame rate, so both are
// settled first.
void RecalcSizeAndBitrate(TCvTask& task)
{
    UpdateSize(task, true);
    // The catalogue's estimate is made for sizes the encoder pads to.
    const int width4 = RoundUpTo4(task.FWidth);
    const int height4 = RoundUpTo4(task.FHeight);
    // 0 means the format forces no rate. This comes before the Custom exit, so a forced rate
    // applies there too.
    if (const int forced = FormatForcedFrameRate(task.FVideoFormat))
        task.FFPS = forced;
    if (task.FVideoQuality == vqCustom)
        return;
    task.FVideoBitrate =
        TVideoOutputInfo(task.FVideoFormat).VBitrate(width4, height4, task.FFPS, task.FVideoQuality);
}

void ReadTaskPicture(TCvTask& task)
{
    ReadImageInfo(task);
    RecalcSizeAndBitrate(task);
}

QString OutputExt(const TCvTask& task)
{
    // Guards the table access below; callers take the empty result as an unsupported format.
    if (task.FVideoFormat >= ALL_VFS.size())
        return {};
    const QString ext = QString::fromLatin1(ALL_VFS[task.FVideoFormat].Ext);
    // File names are case-sensitive here: "OUT.MP4" asked for is the file written.
    if (task.FOutputExtSpelling.compare(ext, Qt::CaseInsensitive) == 0)
        return task.FOutputExtSpelling;
    return ext;
}

TVideoFormat VideoFormatFromExt(const QString& ext)
{
    return VideoFormatFromExtension(ext);
}

// Rules out VF_NONE alone; values beyond the table are caught by OutputExt.
bool IsSupportedFormat(TVideoFormat format)
{
    return format != VF_NONE;
}
