/*
 * Owns the tasks in display order and moves, finds and deletes them. FItems holds the tasks, while
 * FSelection holds plain pointers to the selected ones, built from their FSelected flags by
 * RebuildSelection. Those pointers own nothing, so Delete and Clear empty FSelection before any
 * task is destroyed.
 */
#include "CvTaskList.h"

#include "EngineError.h"

#include <algorithm>
#include <utility>

// Raises for a bad index instead of returning null, so callers can use the result at once. The
// list keeps ownership.
TCvTask* TCvTaskList::Items(int index) const
{
    if (index < 0 || index >= Count())
        RaiseError(QStringLiteral("Task index out of range (%1)").arg(index));
    return FItems[static_cast<size_t>(index)].get();
}

// Compares addresses, not contents, and returns -1 for a task that is not in the list.
int TCvTaskList::IndexOf(const TCvTask* task) const
{
    const auto found = std::find_if(FItems.begin(), FItems.end(),
                                    [task](const std::unique_ptr<TCvTask>& item) { return item.get() == task; });
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

int TCvTaskList::Add(std::unique_ptr<TCvTask> task)
{
    FItems.push_back(std::move(task));
    return Count() - 1;
}

// A task not in the list is ignored, whereas Delete raises for a bad index.
void TCvTaskList::Remove(TCvTask* task)
{
    const int index = IndexOf(task);
    if (index >= 0)
        Delete(index);
}

void TCvTaskList::Delete(int index)
{
    // Without this call a bad index would reach erase, which is undefined behaviour.
    Items(index);  // range check
    FSelection.clear();
    FItems.erase(FItems.begin() + index);
}

void TCvTaskList::Clear()
{
    FSelection.clear();
    FItems.clear();
}

// Resets the flags in the tasks; FSelection follows at the next RebuildSelection.
void TCvTaskList::ClearSelection()
{
    for (const std::unique_ptr<TCvTask>& task : FItems) {
        task->FSelected = false;
        task->FFocused = false;
    }
}

void TCvTaskList::RebuildSelection()
{
    FSelection.clear();
    for (const std::unique_ptr<TCvTask>& task : FItems)
        if (task->FSelected)
            FSelection.push_back(task.get());
}

// Goes from the top so that a selected block moves as one: with B and C selected, A B C becomes B
// A C, then B C A. A block already at the top stays, since its first task has no prior and the
// next finds a selected one.
void TCvTaskList::MoveSelectedUp()
{
    RebuildSelection();
    for (TCvTask* task : FSelection) {
        TCvTask* prior = PriorOf(task);
        if (prior && !prior->FSelected)
            Exchange(task, prior);
    }
}

void TCvTaskList::MoveSelectedDown()
{
    RebuildSelection();
    // Goes from the bottom for the same reason: with A and B selected, A B C becomes A C B, then C
    // A B.
    for (auto it = FSelection.rbegin(); it != FSelection.rend(); ++it) {
        TCvTask* next = NextOf(*it);
        if (next && !next->FSelected)
            Exchange(*it, next);
    }
}

TCvTask* TCvTaskList::NextOf(const TCvTask* task) const
{
    const int index = IndexOf(task);
    return index >= 0 && index + 1 < Count() ? Items(index + 1) : nullptr;
}

TCvTask* TCvTaskList::PriorOf(const TCvTask* task) const
{
    const int index = IndexOf(task);
    return index > 0 ? Items(index - 1) : nullptr;
}

// Swaps the owning pointers, so the tasks keep their addresses and FSelection stays valid during a
// move.
void TCvTaskList::Exchange(const TCvTask* task1, const TCvTask* task2)
{
    const int index1 = IndexOf(task1);
    const int index2 = IndexOf(task2);
    if (index1 < 0 || index2 < 0)
        return;
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
}
