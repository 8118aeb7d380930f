#pragma once
// What the run part needs of the window it runs in, and nothing more: the
// window implements it, the run part knows no widget of it.
#include <QString>

class TCvTask;

class IRunWindow
{
public:
    enum class TRunState { Idle, Converting, Stopping };
    enum class TRowMark { Waiting, Converting, Done, Failed };

    virtual ~IRunWindow() = default;

    virtual QString Caption() const = 0;
    // Puts the panel's values into the focused task; that task, nullptr when
    // no row is focused.
    virtual TCvTask* SaveFocusedTask() = 0;
    // "Batch extract" is ticked.
    virtual bool BatchExtract() const = 0;
    // Takes the rows' check boxes into their tasks and clears what an earlier
    // run left on the rows; the number of checked rows.
    virtual int TakeCheckedRows() = 0;
    // Idle: Convert shows and the list and panel can be edited. Converting:
    // Cancel shows instead and they are locked. Stopping: as converting, with
    // Cancel unavailable while the run winds down.
    virtual void SetRunState(TRunState state) = 0;
    // The run's overall progress; an empty counter hides bar and counter.
    virtual void ShowRunProgress(int percent, const QString& counter) = 0;
    // The row of the task shows the mark and the text in its progress cell;
    // nothing when the task has no row.
    virtual void MarkRow(const TCvTask& task, TRowMark mark, const QString& progress) = 0;
    // The task of the focused row, nullptr when none.
    virtual TCvTask* FocusedTask() const = 0;
    // The output folder the panel shows.
    virtual QString ShownOutputFolder() const = 0;
    virtual void CloseWindow() = 0;
};
