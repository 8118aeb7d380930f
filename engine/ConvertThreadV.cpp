/*
 * Runs a list of conversion jobs one after another on a worker thread. SafeExecute hands an index
 * to RunJobSafely, which turns whatever RunJob raises into an outcome; that outcome decides
 * whether the loop goes on (done, skipped) or ends (failed, stopped). The overwrite answer is kept
 * in a field, so it can carry over to later jobs. Results leave as posted messages tagged with the
 * run's id, and MakeConverter ties a converter to this thread before it starts.
 */
#include "ConvertThreadV.h"

#include "AvLibrary.h"
#include "EngineError.h"
#include "EngineMessage.h"
#include "Gif2Video.h"
#include "Image2Video.h"
#include "ImageFileType.h"
#include "Log.h"

#include <QFileInfo>

#include <sys/stat.h>

TConvertThreadV::TConvertThreadV(const std::vector<const TConvertFlagV*>& jobs, const TConfigFlagV& configFlag)
    : FConfigFlag(configFlag)
{
    FConvertFlags.reserve(jobs.size());
    // Null entries are dropped, so job indices count the kept records and may differ from
    // positions in the caller's list.
    for (const TConvertFlagV* job : jobs)
        if (job)
            FConvertFlags.push_back(*job);
}

TConvertThreadV::~TConvertThreadV()
{
    // Done here because the worker uses this class's fields and overrides, which are gone once the
    // base destructor runs.
    TerminateAndWait();
}

void TConvertThreadV::LogOut(const QString& text) const
{
    if (FConfigFlag.FLog)
        FConfigFlag.FLog->LogTimeMsg("Video : " + text);
}

void TConvertThreadV::Post(unsigned msg, qintptr wParam, qintptr lParam, const QString& text) const
{
    CheckPostMessage(FConfigFlag.FHandle, msg, wParam, lParam, text, FConfigFlag.FRunId);
}

void TConvertThreadV::SafeExecute()
{
    int completed = 0;
    int first = -1;
    for (int i = 0; i < JobCount(); ++i) {
        const TJobOutcome outcome = RunJobSafely(i);
        if (outcome == TJobOutcome::Done) {
            ++completed;
            if (first == -1)
                first = i;
        } else if (outcome == TJobOutcome::Skipped) {
            Post(FConfigFlag.FSkippedMsg, JobCount(), i);
        } else {
            // A failed job has already posted its error, so only a stop is reported here.
            if (outcome == TJobOutcome::Stopped)
                Post(FConfigFlag.FStoppedMsg, JobCount(), i);
            break;
        }
    }
    // With three jobs skipped, done and failed in that order, this posts 1 and 1: one completed,
    // the first of them at index 1. With none completed, first stays -1.
    Post(FConfigFlag.FFinishMsg, completed, first);
}

// Whatever a job raises ends that job, never the run's reporting.
TConvertThreadV::TJobOutcome TConvertThreadV::RunJobSafely(int index)
{
    try {
        return RunJob(index);
    } catch (const ECancelled&) {
        LogOut("Stopped at job " + QString::number(index + 1));
        return TJobOutcome::Stopped;
    } catch (const std::exception& e) {
        PostFailure(index, QString::fromUtf8(e.what()));
    } catch (...) {
        PostFailure(index, QStringLiteral("Unknown error"));
    }
    return TJobOutcome::Failed;
}

TConvertThreadV::TJobOutcome TConvertThreadV::RunJob(int index)
{
    const TConvertFlagV& job = FConvertFlags[static_cast<size_t>(index)];
    if (Terminated())
        return TJobOutcome::Stopped;
    // Before the overwrite question, which would offer to destroy the input.
    if (FConfigFlag.FConvertMode == cmVideo)
        TBaseImage2Video::RefuseOverwritingInput(job.FInputFile, job.FOutputFile);
    // Only owOverwriteAll silences the question for later jobs; after owOverwrite or owNo the next
    // existing output is asked about again.
    if (FOverwriteFlag != owOverwriteAll && OutputExists(job)) {
        if (!AskOverwrite(job))
            return TJobOutcome::Stopped;
        if (FOverwriteFlag == owNo)
            return TJobOutcome::Skipped;
    }
    // The FFmpeg libraries open while the input is read.
    if (NeedsAvLibraries(FConfigFlag.FConvertMode, job.FImageFormat))
        TAvLibrary::Instance().Prefetch(FConfigFlag.FLibDir);
    const std::unique_ptr<TBaseImage2Video> converter = MakeConverter(index);
    if (FConfigFlag.FConvertMode == cmImageSerial) {
        // The GIF converter posts its own success message on this path, and its failures arrive as
        // exceptions.
        converter->ConvertToImageSerial();
        return TJobOutcome::Done;
    }
    converter->ConvertToVideo();
    // A video job can also fail without raising, leaving only this text behind.
    const QString error = converter->ErrorText();
    if (!error.isEmpty()) {
        PostFailure(index, error);
        return TJobOutcome::Failed;
    }
    Post(FConfigFlag.FSuccessMsg, JobCount(), index);
    return TJobOutcome::Done;
}

std::unique_ptr<TBaseImage2Video> TConvertThreadV::MakeConverter(int index)
{
    const TConvertFlagV& job = FConvertFlags[static_cast<size_t>(index)];
    std::unique_ptr<TBaseImage2Video> converter;
    if (GetImageFileType(job.FInputFile) == IMAGE_TYPE_GIF)
        converter = std::make_unique<TGif2Video>(job, FConfigFlag);
    else
        converter = std::make_unique<TImage2Video>(job, FConfigFlag);
    // The callbacks capture this thread, so the converter must not outlive it; RunJob keeps it as
    // a local.
    converter->SetRunContext(TRunContext(
        &TerminatedFlag(), index, JobCount(),
        [this](unsigned msg, qintptr wParam, qintptr lParam, const QString& text) { Post(msg, wParam, lParam, text); },
        [this](const std::function<void()>& fn) { return Synchronize(fn); }));
    return converter;
}

// An output known by an alias is asked about as the file it will replace.
bool TConvertThreadV::OutputExists(const TConvertFlagV& job)
{
    if (job.FRealOutputFile.isEmpty())
        return QFileInfo(job.FOutputFile).isFile();
    // Takes the raw bytes because the real name may not survive as a QString. A folder or device
    // under that name does not count as an output.
    struct stat info {};
    return ::stat(job.FRealOutputFile.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QString TConvertThreadV::ShownOutputFile(const TConvertFlagV& job)
{
    return job.FRealOutputFile.isEmpty() ? job.FOutputFile : QString::fromUtf8(job.FRealOutputFile);
}

bool TConvertThreadV::AskOverwrite(const TConvertFlagV& job)
{
    // Without a prompt the flag keeps its initial owOverwrite and the job goes ahead unasked.
    if (FConfigFlag.FOnOverwritePrompt) {
        const bool ran = Synchronize([this, &job] {
            FOverwriteFlag = FConfigFlag.FOnOverwritePrompt(ShownOutputFile(job));
        });
        // An unasked question counts as a cancel, so no file is replaced without an answer.
        if (!ran)
            FOverwriteFlag = owCancel;
    }
    return FOverwriteFlag != owCancel;
}

void TConvertThreadV::PostFailure(int index, const QString& text) const
{
    LogOut("Error: " + text);
    Post(FConfigFlag.FErrorMsg, JobCount(), index, text);
}

// Only reached for what escapes outside a job: the run still ends with its
// finish message.
void TConvertThreadV::DoThreadError(const QString& msg)
{
    TSafeThread::DoThreadError(msg);
    LogOut("Error: " + msg);
    Post(FConfigFlag.FFinishMsg, 0, -1);
}
