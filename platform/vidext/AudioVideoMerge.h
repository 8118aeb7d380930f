#pragma once
// Second pass of a job with music: the first-pass video stream is copied, the
// music is decoded, resampled and encoded with the job's audio settings, and
// the result ends with the video.
#include "Ffvclutils.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TLog;

struct TAVMergeOption
{
    QString LibDir;
    QString TempDir;
    QString VideoFile;
    QStringList AudioFiles;   // the first one is used
    QString OutputFile;
    TVideoOutputConfig VideoConfig;
    bool LoopAudio = false;
    std::function<void(int percent)> OnProgress;      // may throw to stop the merge
    std::function<void(const QString& text)> OnError;
    TLog* Log = nullptr;
};

void CopyAVMOption(TAVMergeOption& dest, const TAVMergeOption& source);

class TAudioVideoMerge
{
public:
    TAudioVideoMerge();
    ~TAudioVideoMerge();
    TAudioVideoMerge(const TAudioVideoMerge&) = delete;
    TAudioVideoMerge& operator=(const TAudioVideoMerge&) = delete;

    void SetOption(const TAVMergeOption& option);
    // Runs the merge to its end; failures go to OnError (returns false).
    // What OnProgress throws leaves here as it is, with nothing written.
    bool StartMerge();

    // Opens the music file and its decoder as the merge will, and raises
    // EVexoError in the merge's words when it cannot: for a job to refuse
    // music it cannot use before it spends its first pass on the video.
    static void CheckMusic(const QString& file);

private:
    TAVMergeOption FOption;
};
