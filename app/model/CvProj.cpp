/*
 * Keeps the list of conversion tasks, fills them from the configuration, and turns the checked
 * ones into jobs for a single worker thread. StartConversion drives a run: it ends the previous
 * worker, has BuildJobs check and translate the tasks, adds the settings common to the run and
 * starts a new thread. Errors found on the way are raised before that thread exists, so a run
 * starts with all its jobs or not at all. The project owns the thread, and its destructor ends it
 * before the other members go.
 */
#include "CvProj.h"

#include "AvLibrary.h"
#include "BasUtils.h"
#include "ConvertThreadV.h"
#include "EngineError.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <map>

namespace {
const QString FFMPEG_LIB_SUBDIR = QStringLiteral("resource/FFDLL/");

const TCvConfig& Config()
{
    // Fetched anew on each call because start-up may replace the object; a missing configuration
    // raises instead of being dereferenced.
    const TCvConfig* config = CvConfig();
    if (!config)
        RaiseError(QStringLiteral("The program's configuration has not been created"));
    return *config;
}

QString BareFileName(const QString& fileName)
{
    // Drops the folder and just the last extension: "/in/cat.v2.gif" gives "cat.v2".
    return QFileInfo(fileName).completeBaseName();
}

QSize MaxSize(const TCvTaskList& tasks, const std::function<bool(const TCvTask&)>& counts)
{
    // Width and height are maximised separately, so 100 x 300 and 200 x 50 give 200 x 300, a size
    // neither task has. The result is 0 x 0 when no task counts.
    QSize size(0, 0);
    for (int i = 0; i < tasks.Count(); ++i) {
        const TCvTask& task = *tasks.Items(i);
        if (!counts(task))
            continue;
        size.setWidth(std::max(size.width(), task.FWidth));
        size.setHeight(std::max(size.height(), task.FHeight));
    }
    return size;
}

[[noreturn]] void RaiseTaskError(const QString& problem, const TCvTask& task)
{
    RaiseError(problem + ":\n" + task.FInputFile);
}
} // namespace

QString TCvProj::AvLibFolder(const QString& programFolder)
{
    // Plain concatenation: programFolder must already end with "/".
    return programFolder + FFMPEG_LIB_SUBDIR;
}

TCvProj::TCvProj(TProjEnvironment environment)
    : FEnvironment(std::move(environment))
{
    // The folder settings are copied here; later changes to the configuration reach the project
    // through ApplyConfigDefaults.
    const TCvConfig& config = Config();
    FUseInputDir = config.DefUseInputDir();
    FOutputDir = config.DefOutputDir();
}

TCvProj::~TCvProj()
{
    // The thread's destructor asks it to stop and waits for it.
    FThread.reset();
}

TCvTask* TCvProj::AddTask(const QString& fileName)
{
    // The picture is read while the task is still owned here, so an exception frees the task and
    // leaves the list as it was.
    std::unique_ptr<TCvTask> task = NewTask(fileName);
    ReadTaskPicture(*task);
    return AddTask(std::move(task));
}

// Builds a task from the configured defaults without adding it to the list. The output name is the
// bare input name; the configured suffix comes in only with ApplyConfigDefaults.
std::unique_ptr<TCvTask> TCvProj::NewTask(const QString& fileName) const
{
    const TCvConfig& config = Config();
    auto task = std::make_unique<TCvTask>();
    task->FInputFile = fileName;
    task->FOutputName = BareFileName(fileName);
    task->FSizeMode = SM_ORIGINAL;
    task->FFPS = config.DefFPS();
    task->FAutoBkColor = true;
    task->FImageFormat = config.DefImageFormat();
    task->FImageQuality = config.DefImageQuality();
    ApplyVideoFormat(*task, config.DefVideoFormat(), config.DefVideoQuality(), true);
    // Must follow ApplyVideoFormat, so that the configured bitrate is the one that stays for
    // custom quality. For the other qualities the configured bitrate is not used.
    if (config.DefVideoQuality() == vqCustom)
        task->FVideoBitrate = config.DefVideoBitrate();
    task->FMusicLoop = true;
    task->FChecked = true;
    return task;
}

TCvTask* TCvProj::AddTask(std::unique_ptr<TCvTask> task)
{
    // Taken before the move, which leaves task empty.
    TCvTask* added = task.get();
    FTasks.Add(std::move(task));
    return added;
}

void TCvProj::PrefetchEngineLibraries() const
{
    TAvLibrary::Instance().Prefetch(AvLibFolder(FEnvironment.ProgramFolder));
}

QString TCvProj::InputFileKey(const QString& fileName)
{
    // Works on the text alone: "/in/./x/../cat.gif" becomes "/in/cat.gif", but links are not
    // followed and a relative path stays relative.
    return QDir::cleanPath(fileName);
}

TCvTask* TCvProj::FindTask(const QString& fileName) const
{
    const QString wanted = InputFileKey(fileName);
    for (int i = 0; i < FTasks.Count(); ++i)
        if (InputFileKey(FTasks.Items(i)->FInputFile) == wanted)
            return FTasks.Items(i);
    return nullptr;
}

// Holds keys, not the paths as given, so look names up through InputFileKey. Tasks with the same
// key collapse into one entry, and the set can be smaller than the list.
QSet<QString> TCvProj::InputFiles() const
{
    QSet<QString> files;
    files.reserve(FTasks.Count());
    for (int i = 0; i < FTasks.Count(); ++i)
        files.insert(InputFileKey(FTasks.Items(i)->FInputFile));
    return files;
}

TCvTask* TCvProj::CheckedTask(int n) const
{
    for (int i = 0; i < FTasks.Count(); ++i) {
        TCvTask* task = FTasks.Items(i);
        // n drops only at checked tasks, as && skips the decrement for the others. With rows off,
        // on, on and n = 1, the second row lowers n to 0 and the third is returned. A negative or
        // too large n ends in nullptr.
        if (task->FChecked && n-- == 0)
            return task;
    }
    return nullptr;
}

QString TCvProj::OutputFolder(const TCvTask& task) const
{
    if (!FUseInputDir)
        return FOutputDir;
    // The InputFolder hook is optional; when it is unset or answers with nothing, the folder comes
    // from the input's own path. OutputFile appends the name directly to the result, so
    // FOutputDir, returned above as it stands, has to end with "/" itself.
    const QString real = FEnvironment.InputFolder ? FEnvironment.InputFolder(task.FInputFile) : QString();
    return real.isEmpty() ? ExtractFilePath(task.FInputFile) : AddDirChar(real);
}

bool TCvProj::HasOutputFolder(const TCvTask& task) const
{
    // The first test catches an output folder of blanks, which isEmpty alone would let through;
    // the second catches an input path that yields no folder.
    return !OutputFolderMissing(FUseInputDir, FOutputDir) && !OutputFolder(task).isEmpty();
}

QString TCvProj::OutputFile(const TCvTask& task) const
{
    return OutputFolder(task) + task.FOutputName + OutputExt(task);
}

QSize TCvProj::MaxTaskSize() const
{
    return MaxSize(FTasks, [](const TCvTask&) { return true; });
}

QSize TCvProj::MaxCheckedTaskSize() const
{
    return MaxSize(FTasks, [](const TCvTask& task) { return task.FChecked; });
}

// Copies the output settings of source to the other tasks. Input file, output name and check mark
// stay each task's own, and a null source changes nothing.
void TCvProj::ApplyToAll(const TCvTask* source, bool withSize)
{
    if (!source)
        return;
    for (int i = 0; i < FTasks.Count(); ++i) {
        TCvTask& target = *FTasks.Items(i);
        if (&target == source)
            continue;
        // Only the size mode is copied, not the width and height: UpdateSize is called for each
        // target, whose picture may differ in size from the source's.
        if (withSize) {
            target.FSizeMode = source->FSizeMode;
            UpdateSize(target, true);
        }
        target.FFPS = source->FFPS;
        target.FAutoBkColor = source->FAutoBkColor;
        // With automatic colour the target keeps its own FBkColor, so a colour chosen earlier is
        // still there when automatic is switched off.
        if (!source->FAutoBkColor)
            target.FBkColor = source->FBkColor;
        target.FImageFormat = source->FImageFormat;
        target.FImageQuality = source->FImageQuality;
        target.FMusicFile = source->FMusicFile;
        target.FMusicLoop = source->FMusicLoop;
        target.FSpeed = source->FSpeed;
        target.FVideoFormat = source->FVideoFormat;
        target.FVideoEncoder = source->FVideoEncoder;
        target.FVideoQuality = source->FVideoQuality;
        if (source->FVideoQuality == vqCustom)
            target.FVideoBitrate = source->FVideoBitrate;
        target.FAudioEncoder = source->FAudioEncoder;
        target.FAudioSampleRate = source->FAudioSampleRate;
        target.FAudioChannels = source->FAudioChannels;
        target.FAudioBitrate = source->FAudioBitrate;
        // Called only after format, quality and bitrate have been copied, so that it works on the
        // new values.
        RecalcSizeAndBitrate(target);
        target.FLoopMode = source->FLoopMode;
        target.FLoopDuration = source->FLoopDuration;
        target.FLoopTimes = source->FLoopTimes;
    }
}

void TCvProj::ApplyConfigDefaults(bool rename)
{
    const TCvConfig& config = Config();
    FOutputDir = config.DefOutputDir();
    FUseInputDir = config.DefUseInputDir();
    for (int i = 0; i < FTasks.Count(); ++i) {
        TCvTask& task = *FTasks.Items(i);
        task.FFPS = config.DefFPS();
        task.FImageFormat = config.DefImageFormat();
        task.FImageQuality = config.DefImageQuality();
        ApplyVideoFormat(task, config.DefVideoFormat(), config.DefVideoQuality(), true);
        if (config.DefVideoQuality() == vqCustom)
            task.FVideoBitrate = config.DefVideoBitrate();
        RecalcSizeAndBitrate(task);
        // Without rename, names typed by the user survive. With it, "cat.gif" and the suffix
        // "_new" give "cat_new", whatever the name was before.
        if (rename)
            task.FOutputName = BareFileName(task.FInputFile) + config.DefOutputSuffix();
    }
}

// The engine refuses odd settings only deep inside a run, some of them not at
// all, so they are stopped here with the task's file named.
TConvertFlagV TCvProj::BuildJob(const TCvTask& task, bool imageMode) const
{
    // In original size mode the task's width and height are not checked, so a task with 0 x 0
    // passes.
    const bool keepOrigSize = task.FSizeMode == SM_ORIGINAL;
    if (!keepOrigSize && (task.FWidth < 1 || task.FHeight < 1))
        RaiseTaskError(QStringLiteral("Invalid output size %1 x %2").arg(task.FWidth).arg(task.FHeight), task);
    if (!HasOutputFolder(task))
        RaiseTaskError(QStringLiteral("No output folder"), task);
    // Image mode takes its file prefix from the input's name, so the title, video format and frame
    // rate are checked for video alone.
    if (!imageMode) {
        if (task.FOutputName.trimmed().isEmpty())
            RaiseTaskError(QStringLiteral("The Title (the output's name) is empty"), task);
        // The name is joined to the folder as text, so a "/" in it would lead into a different
        // folder.
        if (task.FOutputName.contains(QLatin1Char('/')))
            RaiseTaskError(QStringLiteral("Invalid output name \"%1\"").arg(task.FOutputName), task);
        if (!IsSupportedFormat(task.FVideoFormat) || OutputExt(task).isEmpty())
            RaiseTaskError(QStringLiteral("Unsupported output format %1").arg(task.FVideoFormat), task);
        if (task.FFPS < 1)
            RaiseTaskError(QStringLiteral("Invalid frame rate %1").arg(task.FFPS), task);
    }

    TConvertFlagV job;
    job.FInputFile = task.FInputFile;
    job.FAutoBkColor = task.FAutoBkColor;
    job.FBkColor = task.FBkColor;
    job.FImageFormat = task.FImageFormat;
    job.FImageQuality = task.FImageQuality;
    job.FKeepOrigSize = keepOrigSize;
    job.FMusicFile = task.FMusicFile;
    job.FMusicLoop = task.FMusicLoop;

    TVideoOutputConfig& video = job.FVideoConfig;
    video.VideoFormat = task.FVideoFormat;
    video.Width = task.FWidth;
    video.Height = task.FHeight;
    video.FrameRate = task.FFPS;
    video.VideoBitrate = task.FVideoBitrate;
    video.VideoEncoder = task.FVideoEncoder;
    video.AudioBitrate = task.FAudioBitrate;
    video.SampleRate = task.FAudioSampleRate;
    video.Channels = task.FAudioChannels;
    video.AudioEncoder = task.FAudioEncoder;

    job.FSpeed = task.FSpeed;
    // Only the limit of the chosen loop mode is passed on. With LM_TIMES, 3 times and a leftover
    // duration of 10, the job gets duration 0 and times 3; any mode other than these two gets 0
    // for both.
    job.FLoopDuration = task.FLoopMode == LM_DURATION ? task.FLoopDuration : 0;
    job.FLoopTimes = task.FLoopMode == LM_TIMES ? task.FLoopTimes : 0;
    job.FFrameTiming = Config().DefFrameTiming();

    if (imageMode) {
        // In image mode FOutputFile holds a folder, and the files are told apart by the prefix:
        // "cat.gif" gives "cat_". Code that reads a job has to know the mode.
        job.FOutputFile = OutputFolder(task);
        job.FFilePrefix = BareFileName(task.FInputFile) + QLatin1Char('_');
    } else {
        job.FOutputFile = OutputFile(task);
        if (FEnvironment.RealOutputFile)
            job.FRealOutputFile = FEnvironment.RealOutputFile(job.FOutputFile);
        job.FFilePrefix.clear();
        // Same file, not same text: links and other spellings lead there too.
        if (SameFile(task.FInputFile, job.FOutputFile))
            RaiseTaskError(QStringLiteral("The output file \"%1\" is the input file; writing it would destroy the "
                                          "input. Choose another output name or folder")
                               .arg(job.FOutputFile),
                           task);
    }
    return job;
}

std::vector<TConvertFlagV> TCvProj::BuildJobs(bool imageMode) const
{
    std::vector<TConvertFlagV> jobs;
    // Runs parallel to jobs: rows[k] is the list row of jobs[k]. Unchecked rows are skipped, so a
    // job's index alone would name the wrong row in an error.
    std::vector<int> rows;
    for (int i = 0; i < FTasks.Count(); ++i) {
        const TCvTask& task = *FTasks.Items(i);
        if (!task.FChecked)
            continue;
        jobs.push_back(BuildJob(task, imageMode));
        rows.push_back(i);
    }
    RefuseSharedOutputs(jobs, rows, imageMode);
    return jobs;
}

// Two jobs writing one file would each overwrite the other, and both report
// success over a single file: the run does not start. The names are compared
// as the user's folder holds them, so that a link or "a/../b" leads there too.
void TCvProj::RefuseSharedOutputs(const std::vector<TConvertFlagV>& jobs, const std::vector<int>& rows,
                                  bool imageMode)
{
    // Only the folder is resolved, since the output itself need not exist yet. canonicalFilePath
    // is empty for a folder that does not exist, and the absolute path then stands in. The frames
    // of "cat.gif" in "/out/" give the key "/out/cat_".
    const auto target = [imageMode](const TConvertFlagV& job) {
        const QFileInfo output(job.FOutputFile);
        const QFileInfo folder(imageMode ? job.FOutputFile : output.absolutePath());
        const QString canonical = folder.canonicalFilePath();
        return QDir::cleanPath(canonical.isEmpty() ? folder.absoluteFilePath() : canonical) + QLatin1Char('/') +
               (imageMode ? job.FFilePrefix : output.fileName());
    };
    std::map<QString, size_t> seen;
    for (size_t i = 0; i < jobs.size(); ++i) {
        // emplace leaves an existing entry alone, so first then points at the earlier job with the
        // same target.
        const auto [first, added] = seen.emplace(target(jobs[i]), i);
        if (added)
            continue;
        const QString what = imageMode
            ? QStringLiteral("frames \"%1*\"").arg(jobs[i].FOutputFile + jobs[i].FFilePrefix)
            : QStringLiteral("\"%1\"").arg(jobs[i].FOutputFile);
        // Rows are counted from 1 for the user: list rows 0 and 3 are reported as 1 and 4.
        RaiseError(QStringLiteral("Rows %1 and %2 would both write %3; give one of them another output name or "
                                  "folder:\n%4\n%5")
                       .arg(rows[first->second] + 1)
                       .arg(rows[i] + 1)
                       .arg(what, jobs[first->second].FInputFile, jobs[i].FInputFile));
    }
}

// Gathers what is common to all jobs of a run. FRunId is not set here; StartConversion numbers the
// run.
TConfigFlagV TCvProj::BuildConfigFlag(QObject* target, bool imageMode, TOverwritePromptProc overwritePrompt,
                                      TCustomDrawGIFProc customDraw) const
{
    TConfigFlagV config;
    config.FHandle = target;
    config.FProgressMsg = WM_CONVERT_PROGRESS;
    config.FSuccessMsg = WM_CONVERT_SUCCESS;
    config.FErrorMsg = WM_CONVERT_ERROR;
    config.FFinishMsg = WM_CONVERT_FINISH;
    config.FTempDir = FEnvironment.TempFolder;
    config.FOnCustomDraw = std::move(customDraw);
    config.FConvertMode = imageMode ? cmImageSerial : cmVideo;
    config.FLibDir = AvLibFolder(FEnvironment.ProgramFolder);
    config.FOnOverwritePrompt = std::move(overwritePrompt);
    config.FLog = FEnvironment.Log;
    return config;
}

void TCvProj::StartConversion(QObject* target, bool imageMode, TOverwritePromptProc overwritePrompt,
                              TCustomDrawGIFProc customDraw)
{
    // Frees the previous worker, stopping it and waiting when it still runs.
    FThread.reset();

    // May raise for a bad task. The previous worker is gone by then, so FThread stays empty and
    // Running answers false.
    const std::vector<TConvertFlagV> jobs = BuildJobs(imageMode);
    TConfigFlagV config = BuildConfigFlag(target, imageMode, std::move(overwritePrompt), std::move(customDraw));
    // Raised before use, so successive runs of this project carry different numbers.
    config.FRunId = ++FRunId;
    // These point into jobs, which must not grow from here on and is freed when this function
    // returns.
    std::vector<const TConvertFlagV*> jobRefs;
    jobRefs.reserve(jobs.size());
    for (const TConvertFlagV& job : jobs)
        jobRefs.push_back(&job);

    auto thread = std::make_unique<TConvertThreadV>(jobRefs, config);
    thread->Resume();
    FThread = std::move(thread);
}

void TCvProj::StartConversion(bool imageMode)
{
    // The stored prompt and drawing procedures are copied, not moved, so the next run still finds
    // them. Without a logo an empty procedure is passed.
    StartConversion(FMessageTarget, imageMode, FOnOverwritePrompt,
                    FLogo.UseLogo ? FOnCustomDraw : TCustomDrawGIFProc());
}

void TCvProj::Cancel()
{
    // The worker object stays in FThread after cancelling; the next StartConversion or the
    // destructor frees it.
    if (FThread)
        FThread->Cancel();
}

bool TCvProj::Running() const
{
    // A finished worker remains in FThread, so the pointer alone does not tell that a run is going
    // on.
    return FThread && FThread->isRunning();
}
