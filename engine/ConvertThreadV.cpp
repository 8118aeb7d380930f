#include "ConvertThreadV.h"

#include "AvLibrary.h"
#include "EngineError.h"
#include "EngineMessage.h"
#include "GIFImage.h"
#include "Gif2Video.h"
#include "Image2Video.h"
#include "ImageFileType.h"
#include "Log.h"

#include <QFileInfo>

TConvertThreadV::TConvertThreadV(const std::vector<const TConvertFlagV*>& jobs, const TConfigFlagV& configFlag)
    : FConfigFlag(configFlag)
{
    FConvertFlags.reserve(jobs.size());
    for (const TConvertFlagV* job : jobs)
        if (job)
            FConvertFlags.push_back(*job);
}

TConvertThreadV::~TConvertThreadV()
{
    TerminateAndWait();
}

QString TConvertThreadV::ErrorText() const
{
    std::lock_guard<std::mutex> guard(FErrorLock);
    return FErrorText;
}

void TConvertThreadV::SetErrorText(const QString& text)
{
    std::lock_guard<std::mutex> guard(FErrorLock);
    FErrorText = text;
}

void TConvertThreadV::LogOut(const QString& text) const
{
    if (FConfigFlag.FLog)
        FConfigFlag.FLog->LogTimeMsg("Video : " + text);
}

void TConvertThreadV::SafeExecute()
{
    int completed = 0;
    int first = -1;
    for (int i = 0; i < JobCount(); ++i) {
        FIndex = i;
        const TConvertFlagV& job = FConvertFlags[static_cast<size_t>(i)];
        // Before the overwrite question, which would offer to destroy the input.
        if (FConfigFlag.FConvertMode == cmVideo)
            TBaseImage2Video::RefuseOverwritingInput(job, job.FOutputFile);
        if (FOverwriteFlag != owOverwriteAll && QFileInfo(job.FOutputFile).isFile()) {
            if (!AskOverwrite(job))
                break;
            if (FOverwriteFlag == owNo)
                continue;
        }
        if (!RunJob(job))
            break;
        ++completed;
        if (first == -1)
            first = i;
    }
    const QString error = ErrorText();
    if (error.isEmpty() || error == USER_CANCEL)
        CheckPostMessage(FConfigFlag.FHandle, FConfigFlag.FFinishMsg, completed, first);
}

// Returns false when the answer ends the run.
bool TConvertThreadV::AskOverwrite(const TConvertFlagV& job)
{
    if (FConfigFlag.FOnOverwritePrompt) {
        const bool ran = Synchronize([this, &job] {
            FOverwriteFlag = FConfigFlag.FOnOverwritePrompt(job.FOutputFile);
        });
        if (!ran)
            FOverwriteFlag = owCancel;
    }
    return FOverwriteFlag != owCancel;
}

bool TConvertThreadV::RunJob(const TConvertFlagV& job)
{
    // The FFmpeg libraries open while the input is read.
    if (NeedsAvLibraries(FConfigFlag.FConvertMode, job.FImageFormat))
        TAvLibrary::Instance().Prefetch(FConfigFlag.FLibDir);
    std::unique_ptr<TBaseImage2Video> converter;
    if (GetImageFileType(job.FInputFile) == IMAGE_TYPE_GIF)
        converter = std::make_unique<TGif2Video>(job, FConfigFlag);
    else
        converter = std::make_unique<TImage2Video>(job, FConfigFlag);
    converter->FThread = this;

    if (FConfigFlag.FConvertMode == cmImageSerial) {
        converter->ConvertToImageSerial();
        return true;
    }
    converter->ConvertToVideo();
    SetErrorText(converter->ErrorText());
    if (!converter->ErrorText().isEmpty()) {
        PostErrMessage();
        return false;
    }
    CheckPostMessage(FConfigFlag.FHandle, FConfigFlag.FSuccessMsg, JobCount(), FIndex);
    return true;
}

void TConvertThreadV::PostErrMessage()
{
    const QString text = ErrorText();
    LogOut("Error: " + text);
    // The address travels as the message's wParam as it always has; the
    // receiver reads the copy in the event, which outlives this thread object.
    CheckPostMessage(FConfigFlag.FHandle, FConfigFlag.FErrorMsg,
                     reinterpret_cast<qintptr>(FErrorText.utf16()), FIndex, text);
}

void TConvertThreadV::DoThreadError(const QString& msg)
{
    TSafeThread::DoThreadError(msg);
    SetErrorText(msg);
    PostErrMessage();
}

std::vector<std::unique_ptr<TByteMask>> TConvertThreadV::CallSynDecodeSubImages(
    const std::vector<TGIFSubImage*>& subImages)
{
    std::vector<std::unique_ptr<TByteMask>> masks;
    if (!Synchronize([&subImages, &masks] { masks = DecodeSubImages(subImages); }))
        RaiseError(USER_CANCEL);
    return masks;
}
