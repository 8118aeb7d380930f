#pragma once
// The project's tasks, in list order. The list owns them: removing, deleting or
// clearing an entry frees the task.
#include "CvTask.h"

#include <memory>
#include <vector>

class TCvTaskList
{
public:
    TCvTaskList() = default;
    TCvTaskList(const TCvTaskList&) = delete;
    TCvTaskList& operator=(const TCvTaskList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TCvTask* Items(int index) const;
    int IndexOf(const TCvTask* task) const;

    // Takes ownership; returns the new index.
    int Add(std::unique_ptr<TCvTask> task);
    // Frees the task; does nothing when it is not in the list.
    void Remove(TCvTask* task);
    void Delete(int index);
    void Clear();

    void ClearSelection();
    // Each selected task moves one place unless the neighbour it would pass is
    // selected too, so a selected block moves as a whole and stops at the edge.
    void MoveSelectedUp();
    void MoveSelectedDown();

    // The neighbour, or nullptr at the end or for a task not in the list.
    TCvTask* NextOf(const TCvTask* task) const;
    TCvTask* PriorOf(const TCvTask* task) const;
    void Exchange(const TCvTask* task1, const TCvTask* task2);

private:
    void RebuildSelection();

    std::vector<std::unique_ptr<TCvTask>> FItems;
    // Scratch list of the move operations; holds no ownership.
    std::vector<TCvTask*> FSelection;
};
