#pragma once
// Converter base: owns one job, drives the encoder kit, feeds it the job's
// frames as yuv420p pictures, reports progress and errors, and merges the
// music in a second pass.
#include "ConvertTypes.h"
#include "RunContext.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

class TPartFile;
class TFFEncoder;
class TFrameInputAdapter;
struct TFrameInfo;
struct TProgressInfo;
struct TEndInfo;
struct AVFrame;

class TBaseImage2Video
{
public:
    // Frame numbers are ints all the way to the encoder.
    static constexpr std::int64_t MAX_VIDEO_FRAMES = 0x7FFFFFFF;

    TBaseImage2Video(const TConvertFlagV& convertFlag, const TConfigFlagV& configFlag);
    virtual ~TBaseImage2Video();
    TBaseImage2Video(const TBaseImage2Video&) = delete;
    TBaseImage2Video& operator=(const TBaseImage2Video&) = delete;

    // Draws output frame n (1-based) into dc; 0, or -1 past the end.
    virtual int FFDrawFrame(QImage& dc, int n) = 0;
    virtual int VideoFrameCount() = 0;
    virtual void ConvertToImageSerial() = 0;
    virtual void ConvertToVideo() = 0;

    // The run this job belongs to; a standalone one until set.
    void SetRunContext(TRunContext run) { FRun = std::move(run); }

    // Why the job failed, in the user's words and naming the user's files;
    // empty when it did not.
    QString ErrorText() const;
    // Raises an error naming both files when outputFile is the job's input,
    // whatever links or spellings lead to it.
    static void RefuseOverwritingInput(const QString& inputFile, const QString& outputFile);
    int OutWidth() const { return FOutWidth; }
    int OutHeight() const { return FOutHeight; }

protected:
    bool InitFFVCL();
    bool SetInputOutput();
    // Takes the kit's lock around SetInputOutput, logging both ends.
    bool LockedSetInputOutput();
    void MergeAV();
    bool NeedGifLoop() const;
    // Frames of a video lasting the job's fixed duration, rounded up.
    int DurationFrameCount() const;
    // frames as a frame count; raises an error naming the input when more
    // frames than the encoder can number.
    int FittingFrameCount(std::int64_t frames) const;
    [[noreturn]] void RaiseTooManyFrames() const;

    void PostProgressMessage(int percent);
    void PostSuccessMessage();
    void LogOut(const QString& text) const;
    bool CancelRequested() const;
    // Raises ECancelled when the run is being stopped.
    void CheckCancel() const;
    // Picture size rounded up to multiples of 4; the frames are drawn at that
    // size too, until SetDrawSize says otherwise.
    void SetOutputSize(int width, int height);
    // Frames drawn at this size are scaled to the output size by the encoder
    // kit, on the YUV planes.
    void SetDrawSize(int width, int height);
    static int RoundUpTo4(int value);
    // Creates the folder that will hold fileName; raises an error naming it.
    void CreateOutputFolder(const QString& folder) const;
    // Runs the encoder task to its end and, when asked, the music pass.
    void EncodeAndMerge(bool logStartOver);

    TConvertFlagV FConvertFlag;
    TConfigFlagV FConfigFlag;
    TRunContext FRun;
    QStringList FTempFiles;
    std::unique_ptr<TFFEncoder> FEncoder;
    std::unique_ptr<TFrameInputAdapter> FFrameAdapter;
    int FOutWidth = 0;
    int FOutHeight = 0;
    // The size FFDrawFrame draws at.
    int FDrawWidth = 0;
    int FDrawHeight = 0;
    QString FTempVideoFile;
    int FPassCount = 1;
    int FPassIndex = 0;
    QImage FFrameBitmap;

private:
    void FIAReadHeader();
    int FIAReadFrameYUV(AVFrame* buffer, const TFrameInfo& info);
    void FIAReadClose();
    void FFVCLProgress(const TProgressInfo& info);
    void FFVCLTerminate(const TEndInfo& info);
    void FFLoggerLog(int number, int level, const QString& text);
    void OnMergeError(const QString& text);
    void SetErrorText(const QString& text);

    int FLastPercent = -1;
    // Written from the encoder's threads too: only through SetErrorText.
    QString FErrorText;
    mutable std::mutex FErrorLock;
    // The video being written when no music is merged.
    std::unique_ptr<TPartFile> FPartOutput;
    // A failure raised inside a kit callback, raised again after Start.
    std::exception_ptr FPendingError;
};
