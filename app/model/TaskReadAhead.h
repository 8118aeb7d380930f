#pragma once
// Reads the files of new tasks a few at a time on the processors' threads,
// ahead of the caller, who takes the tasks in order and adds them: a long
// list of files fills in about the time of its slowest share instead of the
// sum of all, while each row still comes as soon as its file is read.
//
//     TTaskReadAhead ahead(proj, files);
//     for (int i = 0; i < files.size(); ++i)
//         proj.AddTask(ahead.Take(i));   // raises that file's error
#include <QStringList>

#include <future>
#include <memory>
#include <vector>

class TCvProj;
class TCvTask;
class TWorkerPool;

class TTaskReadAhead
{
public:
    // The tasks start from the project's defaults (TCvProj::NewTask), made
    // here, on the caller's thread.
    TTaskReadAhead(const TCvProj& proj, const QStringList& files);
    // Waits for the files in the works; no further file is read.
    ~TTaskReadAhead();
    TTaskReadAhead(const TTaskReadAhead&) = delete;
    TTaskReadAhead& operator=(const TTaskReadAhead&) = delete;

    // The task of files[index] with its picture read (ReadTaskPicture),
    // waiting for it; raises the reading's error instead. Each index once.
    std::unique_ptr<TCvTask> Take(int index);

private:
    void StartUpTo(int index);

    struct TSlot
    {
        std::unique_ptr<TCvTask> Task;
        std::future<void> Read;
    };
    std::vector<TSlot> FSlots;
    int FStarted = 0;
    int FReaderCount;
    // Last, so that it is destroyed first: the jobs it still runs write
    // into the slots' tasks.
    std::unique_ptr<TWorkerPool> FReaders;
};
