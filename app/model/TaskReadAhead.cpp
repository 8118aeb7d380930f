#include "TaskReadAhead.h"

#include "CvProj.h"
#include "WorkerPool.h"

#include <QThread>

#include <algorithm>

namespace {
// Enough files in the works to keep every reader busy, few enough that
// little is read in vain when the caller stops early.
constexpr int FilesAheadPerReader = 4;

int ReaderCount()
{
    return std::max(1, QThread::idealThreadCount());
}
} // namespace

TTaskReadAhead::TTaskReadAhead(const TCvProj& proj, const QStringList& files)
    : FSlots(static_cast<size_t>(files.size())),
      FReaderCount(std::min<int>(ReaderCount(), static_cast<int>(files.size())))
{
    for (qsizetype i = 0; i < files.size(); ++i)
        FSlots[static_cast<size_t>(i)].Task = proj.NewTask(files.at(i));
    if (files.size() > 1)
        FReaders = std::make_unique<TWorkerPool>(FReaderCount);
}

TTaskReadAhead::~TTaskReadAhead() = default;

void TTaskReadAhead::StartUpTo(int index)
{
    const int last = std::min(index, static_cast<int>(FSlots.size()) - 1);
    for (; FStarted <= last; ++FStarted) {
        TCvTask* task = FSlots[static_cast<size_t>(FStarted)].Task.get();
        FSlots[static_cast<size_t>(FStarted)].Read = FReaders->Submit([task] { ReadTaskPicture(*task); });
    }
}

std::unique_ptr<TCvTask> TTaskReadAhead::Take(int index)
{
    TSlot& slot = FSlots.at(static_cast<size_t>(index));
    if (!FReaders) {
        ReadTaskPicture(*slot.Task);
        return std::move(slot.Task);
    }
    StartUpTo(index + FilesAheadPerReader * FReaderCount);
    slot.Read.get(); // the reading's error, if any
    return std::move(slot.Task);
}
