#pragma once
// The open work of one program run: the tasks, where the outputs go, the logo
// watermark, and the worker thread of the latest conversion run.
#include "ConvertTypes.h"
#include "CvConfig.h"
#include "CvTask.h"
#include "CvTaskList.h"
#include "LogoPlacement.h"
#include "LogoSet.h"
#include "OfferedFormats.h"
#include "ProjEnvironment.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class TConvertThreadV;

class TCvProj
{
public:
    // Where a bundled copy of the FFmpeg libraries sits beside the program.
    static QString AvLibFolder(const QString& programFolder);

    // Takes the output folder settings from the configuration; the engine's
    // runs use the environment's folders and log.
    explicit TCvProj(TProjEnvironment environment = TProjEnvironment::Standalone());
    // Stops a running worker and waits for it before the tasks go.
    ~TCvProj();
    TCvProj(const TCvProj&) = delete;
    TCvProj& operator=(const TCvProj&) = delete;

    // Reads the file and fills a new task from the configuration's defaults;
    // on any error nothing is added and the error propagates.
    TCvTask* AddTask(const QString& fileName);
    // The same in two steps, so that files can be read elsewhere meanwhile
    // (TTaskReadAhead): a task with the configuration's defaults whose file
    // is not read yet, and the adding of a task read by ReadTaskPicture.
    std::unique_ptr<TCvTask> NewTask(const QString& fileName) const;
    TCvTask* AddTask(std::unique_ptr<TCvTask> task);
    // The first task for that file (file names compare exactly, as Linux
    // does), nullptr when none.
    TCvTask* FindTask(const QString& fileName) const;
    // How two spellings of one input file are told to be the same file.
    static QString InputFileKey(const QString& fileName);
    // Every task's InputFileKey: one set to test many files against.
    QSet<QString> InputFiles() const;
    // The n-th (from 0) checked task in list order, nullptr when fewer.
    TCvTask* CheckedTask(int n) const;

    // The input file's folder (the real one for an input read through a
    // stand-in), or FOutputDir as it stands; ends with "/".
    QString OutputFolder(const TCvTask& task) const;
    // False when the task's outputs have no folder to go to (no folder named
    // while they are not written beside the inputs); no run takes the task then.
    bool HasOutputFolder(const TCvTask& task) const;
    // The video a run writes for the task, which "Find target" looks for.
    QString OutputFile(const TCvTask& task) const;

    // The largest width and, separately, the largest height.
    QSize MaxTaskSize() const;
    QSize MaxCheckedTaskSize() const;

    // Copies the source's output settings to every other task; withSize also
    // applies its size mode to each task's own source size.
    void ApplyToAll(const TCvTask* source, bool withSize);
    // Re-applies the configuration's defaults to the project and every task;
    // rename also rebuilds the output names with the default suffix.
    void ApplyConfigDefaults(bool rename);

    // Builds one job per checked task and starts a new worker under a new run
    // identity (RunId), stopping (and waiting for) the previous one first.
    // Messages go to target; the callbacks may be empty. Raises, before anything starts, for a task the
    // engine could not convert (no output name, an impossible size or frame
    // rate); FThread is then empty.
    void StartConversion(QObject* target, bool imageMode, TOverwritePromptProc overwritePrompt,
                         TCustomDrawGIFProc customDraw);
    // The same with the target and callbacks set below; the frame-drawing
    // callback paints the logo, so it is passed on only when the logo is on.
    void StartConversion(bool imageMode);
    // Starts opening the encoder's libraries on a helper thread, so that the
    // first run does not wait for them; a failure is left for that run.
    void PrefetchEngineLibraries() const;
    // Asks the running worker to stop; returns at once.
    void Cancel();
    // True while the latest run's worker has not ended.
    bool Running() const;
    // The identity of the latest run, carried by all of its messages; 0
    // before the first.
    quint64 RunId() const { return FRunId; }

    void SetMessageTarget(QObject* target) { FMessageTarget = target; }
    QObject* MessageTarget() const { return FMessageTarget; }
    void SetOverwritePrompt(TOverwritePromptProc prompt) { FOnOverwritePrompt = std::move(prompt); }
    void SetCustomDraw(TCustomDrawGIFProc draw) { FOnCustomDraw = std::move(draw); }

    // The jobs StartConversion would hand to the engine, in run order.
    std::vector<TConvertFlagV> BuildJobs(bool imageMode) const;
    TConfigFlagV BuildConfigFlag(QObject* target, bool imageMode, TOverwritePromptProc overwritePrompt,
                                 TCustomDrawGIFProc customDraw) const;

    QString FOutputDir;
    bool FUseInputDir = true;
    TCvTaskList FTasks;
    TLogoSet FLogo;
    // The worker of the latest run, kept until the next run or the end.
    std::unique_ptr<TConvertThreadV> FThread;

    const TProjEnvironment& Environment() const { return FEnvironment; }

private:
    TConvertFlagV BuildJob(const TCvTask& task, bool imageMode) const;
    static void RefuseSharedOutputs(const std::vector<TConvertFlagV>& jobs, const std::vector<int>& rows,
                                    bool imageMode);

    TProjEnvironment FEnvironment;
    QPointer<QObject> FMessageTarget;
    TOverwritePromptProc FOnOverwritePrompt;
    TCustomDrawGIFProc FOnCustomDraw;
    quint64 FRunId = 0;
};
