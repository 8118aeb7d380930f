#pragma once
// The task list of the main window: one row per task of the project, in list
// order, with a check box choosing whether the next run converts it. The
// toolbar's commands (add, remove, remove all, move up and down, check all)
// are operations of this list; the window wires the buttons to them and reacts
// to the signals.
#include <QTreeWidget>

#include <functional>

class TCvProj;
class TCvTask;

class TTaskListView : public QTreeWidget
{
    Q_OBJECT

public:
    // The columns, in order.
    enum TColumn {
        colNumber = 0,       // row number; also the check box and the icon
        colFileName = 1,
        colOutputFormat = 2,
        colProgress = 3,
        colFrameCount = 4,
        colSize = 5,
        colFilePath = 6,
        COLUMN_COUNT = 7,
    };
    // Row icons.
    enum TRowIcon {
        riNone = -1,
        riConverting = 0,
        riFailed = 1,
        riDone = 2,
        riGif = 3,
        riBmp = 4,
        riJpeg = 5,
        riPng = 6,
        ROW_ICON_COUNT = 7,
    };

    explicit TTaskListView(TCvProj& proj, QWidget* parent = nullptr);

    // The icon of a task's input kind: GIF 3, BMP 4, JPEG 5, PNG 6, else -1.
    static int TaskImageIndex(const TCvTask& task);
    // The row icons, by index.
    static QIcon RowIcon(int index);

    // The task of the focused row, nullptr when no row is focused.
    TCvTask* FocusedTask() const;
    // The first row whose task is the given one, nullptr when none.
    QTreeWidgetItem* FindItemOfTask(const TCvTask* task) const;
    TCvTask* TaskOfItem(const QTreeWidgetItem* item) const;
    TCvTask* TaskOfRow(int row) const;
    bool IsRowChecked(int row) const;
    // The tasks of the rows that are selected or focused, in row order.
    QList<TCvTask*> SelectedOrFocusedTasks() const;

    // Row icon by index (-1 none) and the "Progress" cell, for a run; true
    // when the icon changed.
    bool SetRowIcon(QTreeWidgetItem* item, int index);
    void SetProgressText(QTreeWidgetItem* item, const QString& text);
    // Every task's FChecked from its row's check box; the rows lose what an
    // earlier run left on them. The number of checked rows.
    int TakeCheckedRows();

    // row: the item's place in the list, which is the task's in the task list.
    void FillTaskItem(const TCvTask& task, QTreeWidgetItem* item, int row);
    // Every task's FSelected, FFocused and FChecked from its row.
    void StoreItemStates();
    // All rows anew from the task list, with the tasks' stored states.
    void RebuildTaskList();
    void RenumberItems();
    void RefreshOutputFormatColumn();

    // Commands. The add dialog, then AddFiles; false when cancelled.
    bool AddByDialog();
    // The folder the add dialog opens in: the one it last took files from.
    const QString& AddFolder() const { return FLastFolder; }
    void SetAddFolder(const QString& folder) { FLastFolder = folder; }
    // Adds the files in order, skipping those already in the list, showing
    // each row as it comes; the first new row becomes the focused one. The
    // files the project refuses are named together in one message at the end,
    // after refusedBefore (reasons the caller found already).
    void AddFiles(const QStringList& files, const QStringList& refusedBefore = {});
    void RemoveSelected();
    void RemoveAll();
    void MoveUp();
    void MoveDown();
    void CheckAll(bool checked);
    // Checked when every row is, unchecked when none is (or there are no
    // rows), partly checked in between.
    Qt::CheckState CheckedRowsState() const;

    // The window's title for the questions and messages.
    void SetCaption(const QString& caption) { FCaption = caption; }

signals:
    // A row became focused and selected: show its settings and preview.
    void TaskShown(TCvTask* task);
    // The last row went: clear the settings and the preview.
    void ListEmptied();
    // Rows were added or removed: the run's progress display is stale.
    void TasksChanged();
    // A double click on a selected row.
    void TaskInfoRequested();
    // Local files dropped on the list.
    void FilesDropped(const QStringList& files);
    // A row's check box changed, or rows came or went.
    void CheckedRowsChanged(Qt::CheckState state);

protected:
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The task must be the one after the last row's.
    QTreeWidgetItem* AppendTaskRow(const TCvTask& task);
    void FocusFirstRowIfNone();
    void FocusRow(QTreeWidgetItem* item);
    void TaskRowChanged();
    // Shows the focused row's task again even when it is the one shown.
    void ReshowFocusedTask();
    void MoveSelected(const std::function<void()>& move);
    void ItemChanged(QTreeWidgetItem* item, int column);
    void ReportCheckedRows();
    // The message that names the files an add command refused.
    static QString RefusedFilesText(const QStringList& refused);

    TCvProj& FProj;
    QString FCaption;
    QString FLastFolder; // the add dialog's folder; the window keeps it between runs
    const TCvTask* FShownTask = nullptr;
    // Set while many rows change at once, which report their checks once.
    bool FBulkChange = false;
};
