/*
 * Keeps a copy of the merge options and hands them to a fresh run on each start, turning the run's
 * EVexoError into a log line, an OnError call and a false result. SetOption has to come before
 * StartMerge.
 */
#include "AudioVideoMerge.h"

#include "EngineError.h"
#include "Log.h"
#include "MergeRun.h"
#include "MusicSource.h"

void CopyAVMOption(TAVMergeOption& dest, const TAVMergeOption& source)
{
    dest = source;
}

TAudioVideoMerge::TAudioVideoMerge() = default;
TAudioVideoMerge::~TAudioVideoMerge() = default;

void TAudioVideoMerge::SetOption(const TAVMergeOption& option)
{
    CopyAVMOption(FOption, option);
}

void TAudioVideoMerge::CheckMusic(const QString& file)
{
    TMusicSource(file, false).Open();
}

bool TAudioVideoMerge::StartMerge()
{
    QString failure;
    {
        // The run is closed, and its part removed, before the error is told.
        TMergeRun run(FOption);
        try {
            run.Run();
            return true;
        } catch (const EVexoError& error) {
            // A stop asked for by the progress handler is rethrown and skips OnError; exceptions
            // of other types are not caught here at all.
            if (run.StoppedByHandler())
                throw;
            failure = error.Message();
        }
    }
    if (FOption.Log)
        FOption.Log->LogTimeMsg(failure);
    if (FOption.OnError)
        FOption.OnError(failure);
    return false;
}
