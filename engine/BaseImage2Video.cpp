#include "BaseImage2Video.h"

#include "AudioVideoMerge.h"
#include "AvLibrary.h"
#include "BasUtils.h"
#include "Bmp2YUV.h"
#include "EngineError.h"
#include "EngineMessage.h"
#include "FFEncoder.h"
#include "FFLogger.h"
#include "FrameInputAdapter.h"
#include "Log.h"
#include "PartFile.h"
#include "PictureLimits.h"
#include "VideoFormatFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
const QString X264_PRESET = QStringLiteral("libx264-default");

// The encoders take 4:2:0 pictures, one colour for each 2 x 2 block of the
// video. A picture drawn smaller than the video hands the scaler every
// pixel's colour (4:4:4), so that an enlarged GIF keeps its colour edges: at
// twice the size each block's colour is one GIF pixel's, not the average of
// four. Pictures drawn at the video's size or larger have all the colour
// 4:2:0 holds.
const char* DrawnPixelFormat(int drawWidth, int drawHeight, int videoWidth, int videoHeight)
{
    return drawWidth < videoWidth || drawHeight < videoHeight ? "yuv444p" : "yuv420p";
}
} // namespace

TBaseImage2Video::TBaseImage2Video(const TConvertFlagV& convertFlag, const TConfigFlagV& configFlag)
    : FConvertFlag(convertFlag), FConfigFlag(configFlag), FRun(TRunContext::Standalone(configFlag))
{
    // Only a video gets the music merged in a second pass; picture files have one.
    FPassCount = FConvertFlag.FMusicFile.isEmpty() || FConfigFlag.FConvertMode != cmVideo ? 1 : 2;
}

TBaseImage2Video::~TBaseImage2Video()
{
    if (FEncoder)
        FF_Logger()->ClearOnLog();
    FEncoder.reset(); // closes the output before an unfinished one is removed
    FPartOutput.reset();
    FFrameAdapter.reset();
    FFrameBitmap = QImage();
    for (const QString& file : std::as_const(FTempFiles))
        QFile::remove(file);
    LogOut("End TBaseImage2Video.Destroy");
}

void TBaseImage2Video::LogOut(const QString& text) const
{
    if (FConfigFlag.FLog)
        FConfigFlag.FLog->LogTimeMsg("Video : " + text);
}

bool TBaseImage2Video::CancelRequested() const
{
    return FRun.StopRequested();
}

void TBaseImage2Video::CheckCancel() const
{
    if (CancelRequested())
        RaiseCancel();
}

bool TBaseImage2Video::NeedGifLoop() const
{
    return FConvertFlag.FLoopDuration > 0 || FConvertFlag.FLoopTimes > 0;
}

int TBaseImage2Video::DurationFrameCount() const
{
    // In whole units: a floating-point product of an exact duration can land
    // just above a whole frame count and round up one frame too many.
    const std::int64_t duration = FConvertFlag.FLoopDuration;
    const std::int64_t fps = std::max(FConvertFlag.FVideoConfig.FrameRate, 0);
    const std::int64_t whole = duration / Unit_Nano;
    const std::int64_t rest = duration % Unit_Nano;
    if (fps > 0 && whole > MAX_VIDEO_FRAMES / fps)
        RaiseTooManyFrames();
    return FittingFrameCount(whole * fps + (rest * fps + Unit_Nano - 1) / Unit_Nano);
}

int TBaseImage2Video::FittingFrameCount(std::int64_t frames) const
{
    if (frames > MAX_VIDEO_FRAMES)
        RaiseTooManyFrames();
    const QString lengthFault = TPictureLimits::LengthFault(frames, FConvertFlag.FVideoConfig.FrameRate);
    if (!lengthFault.isEmpty())
        RaiseError(QStringLiteral("The video of \"%1\" is too long: %2; choose fewer replays, a shorter "
                                  "duration or a higher speed")
                       .arg(FConvertFlag.FInputFile, lengthFault));
    return static_cast<int>(frames);
}

void TBaseImage2Video::RaiseTooManyFrames() const
{
    RaiseError(QStringLiteral("The video of \"%1\" would have more than %2 frames; choose fewer replays or a "
                              "shorter duration")
                   .arg(FConvertFlag.FInputFile)
                   .arg(MAX_VIDEO_FRAMES));
}

void TBaseImage2Video::RefuseOverwritingInput(const QString& inputFile, const QString& outputFile)
{
    if (SameFile(inputFile, outputFile))
        RaiseError(QStringLiteral("The output file \"%1\" is the input file \"%2\"; writing it would destroy "
                                  "the input. Choose another output name or folder.")
                       .arg(outputFile, inputFile));
}

int TBaseImage2Video::RoundUpTo4(int value)
{
    return static_cast<int>(std::ceil(value / 4.0)) * 4;
}

void TBaseImage2Video::SetOutputSize(int width, int height)
{
    FOutWidth = RoundUpTo4(width);
    FOutHeight = RoundUpTo4(height);
    SetDrawSize(FOutWidth, FOutHeight);
}

void TBaseImage2Video::SetDrawSize(int width, int height)
{
    FDrawWidth = width;
    FDrawHeight = height;
}

void TBaseImage2Video::CreateOutputFolder(const QString& folder) const
{
    if (folder.isEmpty())
        return;
    // The reason names the part of the path in the way ("\"out/a\" is a file,
    // not a folder.") or what the system said.
    const QString fault = MakeFoldersFault(folder);
    if (!fault.isEmpty() || !QFileInfo(folder).isDir())
        RaiseError(QStringLiteral("Cannot create the output folder \"%1\". %2Choose another output folder.")
                       .arg(folder, fault.isEmpty() ? QString() : fault + QLatin1Char(' ')));
}

bool TBaseImage2Video::InitFFVCL()
{
    LogOut("TBaseImage2Video.InitFFVCL");
    GEnabledSynchronize = false;
    FEncoder = std::make_unique<TFFEncoder>();
    FFrameAdapter = std::make_unique<TFrameInputAdapter>();
    FEncoder->OnProgress = [this](TFFEncoder*, const TProgressInfo& info) { FFVCLProgress(info); };
    FEncoder->OnTerminate = [this](TFFEncoder*, const TEndInfo& info) { FFVCLTerminate(info); };
    FFrameAdapter->OnReadHeader = [this](TFrameInputAdapter*) { FIAReadHeader(); };
    FFrameAdapter->OnReadClose = [this](TFrameInputAdapter*) { FIAReadClose(); };
    FFrameAdapter->OnReadFrame = [this](TFrameInputAdapter*, AVFrame* buffer, const TFrameInfo& info) {
        return FIAReadFrameYUV(buffer, info);
    };
    FF_Logger()->SetOnLog([this](void*, int number, int level, const QString& text) {
        FFLoggerLog(number, level, text);
    });
    if (!LoadAVLib(FConfigFlag.FLibDir))
        return false;
    FFLoggerNeeded();
    register_frameinput();
    LogOut("TBaseImage2Video.InitFFVCL...end");
    return true;
}

bool TBaseImage2Video::SetInputOutput()
{
    const TVideoOutputConfig& config = FConvertFlag.FVideoConfig;
    const QString parameters = QString::asprintf(
        "a=%lld;r=%d/%d;s=%d*%d;bpp=%d;t=%s;pf=%s", FFrameAdapter->Id(), config.FrameRate, 1, FDrawWidth,
        FDrawHeight, 24, "yuv", DrawnPixelFormat(FDrawWidth, FDrawHeight, FOutWidth, FOutHeight));
    FEncoder->ClearTasks();

    // The output appears under its name only once complete (the merge does
    // the same for its own output).
    QString target;
    if (!FConvertFlag.FMusicFile.isEmpty()) {
        FTempVideoFile = FConfigFlag.FTempDir + CreateNewGUID() + "." + QFileInfo(FConvertFlag.FOutputFile).suffix();
        FTempFiles << FTempVideoFile;
        target = FTempVideoFile;
    } else {
        FPartOutput = std::make_unique<TPartFile>(FConvertFlag.FOutputFile);
        target = FPartOutput->Path();
    }

    TInputOptions input;
    InitInputOptions(input);
    input.ForceFormat = QStringLiteral("frameinput");
    LogOut("FFVCL.AddTask");
    const int index = FEncoder->AddTask(parameters, input);
    if (index < 0) {
        SetErrorText(QStringLiteral("Cannot prepare the frames of \"%1\": ").arg(FConvertFlag.FInputFile) +
                     FEncoder->LastErrorText());
        LogOut(ErrorText());
        return false;
    }

    TOutputOptions output;
    InitOutputOptions(output);
    output.FrameSize = QString::asprintf("%dx%d", FOutWidth, FOutHeight);
    // The container follows the real name, not the temporary one.
    output.Muxer = MuxerNameForFile(FConvertFlag.FOutputFile);
    output.DisableAudio = true;
    output.AudioCodec = FormatAudioCodec(config.VideoFormat);
    if (config.VideoFormat == 7)
        output.VideoPreset = X264_PRESET;
    output.VideoBitrate = config.VideoBitrate;
    if (config.VideoFormat != 10) {
        output.VideoCodec = VideoEncoderCode(config.VideoEncoder);
        if (output.VideoCodec == "libx264")
            output.VideoPreset = X264_PRESET;
    }
    output.OverwriteOutput = true;

    LogOut("GIF Convert VideoBitrate: " + QString::number(config.VideoBitrate));
    LogOut("GIF Convert FFVCL.SetOutputFile");
    if (!FEncoder->SetOutputFile(index, target, output)) {
        FEncoder->RemoveTask(index);
        // The failure says where ("Cannot open the video encoder"), a line the
        // library logged just before says why ("dimensions too large").
        const QString reason = ErrorText();
        const QString failure = FEncoder->LastErrorText();
        SetErrorText(reason.isEmpty() || failure.contains(reason) ? failure : failure + " (" + reason + ")");
        LogOut(ErrorText());
        return false;
    }
    return true;
}

bool TBaseImage2Video::LockedSetInputOutput()
{
    LogOut("FF_Lock_FFVCL");
    FF_Lock_FFVCL();
    bool ready = false;
    try {
        ready = SetInputOutput();
    } catch (...) {
        FF_Unlock_FFVCL();
        LogOut("FF_UnLock_FFVCL");
        throw;
    }
    FF_Unlock_FFVCL();
    LogOut("FF_UnLock_FFVCL");
    return ready;
}

void TBaseImage2Video::EncodeAndMerge(bool logStartOver)
{
    RefuseOverwritingInput(FConvertFlag.FInputFile, FConvertFlag.FOutputFile);
    // Refused before anything is written, not when the encoder starts.
    const QString sizeFault = TPictureLimits::SizeFault(FOutWidth, FOutHeight);
    if (!sizeFault.isEmpty())
        RaiseError(QStringLiteral("The video of \"%1\" would be %2").arg(FConvertFlag.FInputFile, sizeFault));
    VideoFrameCount(); // refuses a count that does not fit before anything is written
    TPartFile::CheckWritable(FConvertFlag.FOutputFile);
    if (!InitFFVCL()) {
        SetErrorText(QStringLiteral("The video libraries could not be loaded (%1). Install Vexo again.")
                         .arg(TAvLibrary::Instance().ErrorText()));
        return;
    }
    // Music the merge cannot use is refused now, not after the video's pass.
    if (!FConvertFlag.FMusicFile.isEmpty())
        TAudioVideoMerge::CheckMusic(FConvertFlag.FMusicFile);
    if (!LockedSetInputOutput()) {
        // The kit's own words name the file and the reason.
        if (ErrorText().isEmpty())
            SetErrorText(FEncoder->LastErrorText());
        return;
    }
    FEncoder->Start(0);
    if (logStartOver)
        LogOut("FFVCL.Start over");
    if (FPendingError)
        std::rethrow_exception(std::exchange(FPendingError, nullptr));
    if (!ErrorText().isEmpty())
        return;
    if (FPartOutput) {
        FPartOutput->Commit();
    } else {
        ++FPassIndex;
        MergeAV();
    }
}

void TBaseImage2Video::FIAReadHeader()
{
    LogOut("FIAReadHeader");
}

void TBaseImage2Video::FIAReadClose()
{
    LogOut("FIAReadClose");
}

void TBaseImage2Video::FFVCLTerminate(const TEndInfo&)
{
    LogOut("FFVCLTerminate");
}

int TBaseImage2Video::FIAReadFrameYUV(AVFrame* buffer, const TFrameInfo& info)
{
    // A job that has failed or been cancelled has no use for the frames the
    // encoder still holds: it stops without finishing a file that is thrown away.
    if (FPendingError)
        return TFrameInputAdapter::Abandon;
    const int n = info.FrameNumber;
    if (n < 5)
        LogOut(QString::asprintf("FIAReadFrameDC Frame: %d", n));
    if (FFrameBitmap.isNull()) {
        FFrameBitmap = QImage(FDrawWidth, FDrawHeight, QImage::Format_RGB32);
        FFrameBitmap.fill(Qt::black);
    }
    int r = -1;
    try {
        r = FFDrawFrame(FFrameBitmap, n);
    } catch (...) {
        // The kit is C code underneath: failures cross it as a stop request
        // and are raised again once Start has returned.
        FPendingError = std::current_exception();
        return TFrameInputAdapter::Abandon;
    }
    if (r == 0 && !Bmp2YUV(FFrameBitmap, buffer)) {
        SetErrorText(QStringLiteral("Cannot convert frame %1 of \"%2\" to YUV").arg(n).arg(FConvertFlag.FInputFile));
        r = TFrameInputAdapter::Abandon;
    }
    if (n < 5)
        LogOut(QString::asprintf("FIAReadFrameDC Drawed: %d", n));
    if (CancelRequested()) {
        // Stops the encoder; raised again once Start has returned.
        FPendingError = std::make_exception_ptr(ECancelled());
        r = TFrameInputAdapter::Abandon;
    }
    return r;
}

void TBaseImage2Video::FFVCLProgress(const TProgressInfo& info)
{
    const int count = VideoFrameCount();
    const int percent = count > 0 ? static_cast<int>(RoundHalfEven(100.0 * info.FramesWritten / count)) : 100;
    if (percent == FLastPercent || FPendingError)
        return;
    FLastPercent = percent;
    try {
        PostProgressMessage(percent);
    } catch (...) {
        FPendingError = std::current_exception();
    }
}

void TBaseImage2Video::PostProgressMessage(int percent)
{
    CheckCancel();
    const int total = TotalProgress(percent, FPassIndex, FPassCount);
    FRun.Post(FConfigFlag.FProgressMsg, PackJobPlace(FRun.Index(), FRun.Count()), total & 0xFF);
}

void TBaseImage2Video::PostSuccessMessage()
{
    FRun.Post(FConfigFlag.FSuccessMsg, FRun.Count(), FRun.Index());
}

void TBaseImage2Video::FFLoggerLog(int number, int level, const QString& text)
{
    if (level != 0)
        return;
    LogOut("#" + QString::number(number) + "." + QString::number(level) + ": " + text);
    // "[mpeg4 @ 0x55d0c0a8] dimensions too large": the user needs no address.
    static const QRegularExpression context(QStringLiteral("^\\[[^\\]]* @ 0x[0-9a-fA-F]+\\]\\s*"));
    SetErrorText(QString(text).remove(context));
}

QString TBaseImage2Video::ErrorText() const
{
    QString text;
    {
        std::lock_guard<std::mutex> guard(FErrorLock);
        text = FErrorText;
    }
    // The libraries name the file they were writing; the user knows it by
    // its final name.
    if (FPartOutput)
        text.replace(FPartOutput->Path(), FConvertFlag.FOutputFile);
    if (!FTempVideoFile.isEmpty())
        text.replace(FTempVideoFile, FConvertFlag.FOutputFile);
    return text;
}

void TBaseImage2Video::SetErrorText(const QString& text)
{
    // The logger reports from the encoder's own threads as well.
    std::lock_guard<std::mutex> guard(FErrorLock);
    FErrorText = text;
}

void TBaseImage2Video::OnMergeError(const QString& text)
{
    SetErrorText(text);
}

void TBaseImage2Video::MergeAV()
{
    LogOut("Begin MergeAV...");
    TAVMergeOption option;
    option.LibDir = FConfigFlag.FLibDir;
    option.TempDir = FConfigFlag.FTempDir;
    option.VideoFile = FTempVideoFile;
    option.AudioFiles = QStringList{FConvertFlag.FMusicFile};
    option.OutputFile = FConvertFlag.FOutputFile;
    option.VideoConfig = FConvertFlag.FVideoConfig;
    option.LoopAudio = FConvertFlag.FMusicLoop;
    option.OnProgress = [this](int percent) { PostProgressMessage(percent); };
    option.OnError = [this](const QString& text) { OnMergeError(text); };
    option.Log = FConfigFlag.FLog;
    {
        TAudioVideoMerge merge;
        TAVMergeOption copy;
        CopyAVMOption(copy, option);
        merge.SetOption(copy);
        // The merge's result decides: decoders report damaged music frames at
        // the error level and the merge skips them, as players do.
        if (merge.StartMerge())
            SetErrorText(QString());
    }
    LogOut("End MergeAV");
}
