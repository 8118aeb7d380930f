/*
 * Shows the project's tasks as checkable rows and keeps the rows, the task objects and the rest of
 * the window in step. A row holds its task's bare address, so a row must go when its task leaves
 * the project. The dialog's files go straight to AddFiles, while a drop is only announced by a
 * signal. Moving rows goes through the tasks: the rows' states are stored in them, the project
 * reorders them and the rows are built anew. FShownTask remembers the task last announced, so that
 * the several signals of one click announce it once, and it is reset whenever rows are removed or
 * rebuilt.
 */
#include "TaskListView.h"

#include "App.h"
#include "BasUtils.h"
#include "CvProj.h"
#include "DesignSkin.h"
#include "FileFilter.h"
#include "ImageFileType.h"
#include "NameAliases.h"
#include "Prompts.h"
#include "TaskReadAhead.h"
#include "UIUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSet>
#include <QUrl>

#include <array>
#include <exception>

namespace {

struct TColumnInfo
{
    const char* Title;
    int Width;
    Qt::Alignment Alignment;
};
// The entries stand in column order, because the constructor and FillTaskItem index them by column
// number. The widths are only the starting ones.
constexpr std::array<TColumnInfo, TTaskListView::COLUMN_COUNT> COLUMNS = {{
    {"", 64, Qt::AlignLeft},
    {"File name", 80, Qt::AlignLeft},
    {"Output format", 82, Qt::AlignHCenter},
    {"Progress", 72, Qt::AlignHCenter},
    {"Frame count", 76, Qt::AlignLeft},
    {"Size", 72, Qt::AlignLeft},
    {"File path", 120, Qt::AlignLeft},
}};

// Holds the task's address as an integer on the row's first column; FillTaskItem writes it and
// TaskOfItem reads it.
constexpr int TASK_ROLE = Qt::UserRole;
// The index of the row's icon: icons do not compare, so every setIcon counts
// as a change and has the view measure the row again.
constexpr int ICON_ROLE = Qt::UserRole + 1;
const QColor HINT_COLOR(128, 128, 128);
constexpr int HINT_POINT_SIZE = 16;
// How often the list is drawn while files are being added.
constexpr qint64 ADD_REFRESH_MS = 40;
// Refused files named in the message box; the log has them all.
constexpr int MAX_REFUSED_LISTED = 10;

// Gives an empty list for null data, for data without URLs and when no URL is local; the drag
// handlers take that as "nothing to accept". A mixed drop keeps just its local files.
QStringList LocalFilesOf(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // The URL keeps a name's bytes that are not UTF-8 percent-encoded;
        // its text has lost them.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        // For example, "a%E9.gif" decodes to a lone byte E9, which is not UTF-8, so such a name
        // goes through the alias table instead of toLocalFile.
        files << (TNameAliases::IsText(bytes) ? url.toLocalFile() : TNameAliases::Instance().InputFor(bytes));
    }
    return files;
}

// Adds the file to the set of listed inputs; false when it was there already.
bool InsertNew(QSet<QString>& files, const QString& file)
{
    // The set's insert does not tell whether the key was new, so its growth does. Keys come from
    // InputFileKey, so two spellings with the same key count as one file.
    const qsizetype before = files.size();
    files.insert(TCvProj::InputFileKey(file));
    return files.size() != before;
}

// The whole name, however narrow its column, with what the other columns
// would tell.
QString RowToolTip(const TCvTask& task)
{
    QString tip = QDir::toNativeSeparators(TNameAliases::Instance().Shown(task.FInputFile));
    tip += QStringLiteral("\n%1 x %2").arg(task.FOrigWidth).arg(task.FOrigHeight);
    tip += task.FFrameCount == 1 ? QStringLiteral(", 1 frame") : QStringLiteral(", %1 frames").arg(task.FFrameCount);
    // 1234 ms reads as "1.23 s"; a task without a duration gets no time at all.
    if (task.FDurationMs > 0)
        tip += QStringLiteral(", %1 s").arg(QString::number(task.FDurationMs / 1000.0, 'f', 2));
    return tip;
}

} // namespace

TTaskListView::TTaskListView(TCvProj& proj, QWidget* parent)
    : QTreeWidget(parent), FProj(proj)
{
    setObjectName(QStringLiteral("lvTask"));
    setColumnCount(COLUMN_COUNT);
    QStringList titles;
    for (const TColumnInfo& column : COLUMNS)
        titles << QString::fromUtf8(column.Title);
    setHeaderLabels(titles);
    for (int i = 0; i < COLUMN_COUNT; ++i) {
        setColumnWidth(i, COLUMNS[i].Width);
        headerItem()->setTextAlignment(i, COLUMNS[i].Alignment | Qt::AlignVCenter);
    }
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view measure one row for the whole list instead of each row, which matters when it
    // is long.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(16, 16));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);

    // The focus and the selection change at different moments, and TaskRowChanged wants the row to
    // have both. Listening to both signals catches whichever comes last.
    connect(this, &QTreeWidget::currentItemChanged, this, &TTaskListView::TaskRowChanged);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TTaskListView::TaskRowChanged);
    connect(this, &QTreeWidget::itemChanged, this, &TTaskListView::ItemChanged);
    // A double click with Ctrl held can leave nothing selected, and then no task is meant.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!selectedItems().isEmpty())
            emit TaskInfoRequested();
    });
}

int TTaskListView::TaskImageIndex(const TCvTask& task)
{
    switch (task.FImageKind) {
    case IMAGE_TYPE_GIF:
        return riGif;
    case IMAGE_TYPE_BMP:
        return riBmp;
    case IMAGE_TYPE_JPEG:
        return riJpeg;
    case IMAGE_TYPE_PNG:
        return riPng;
    default:
        return riNone;
    }
}

// Each picture is loaded on its first use and then shared by the rows. An index outside the table
// gives an empty icon.
QIcon TTaskListView::RowIcon(int index)
{
    static std::array<QIcon, ROW_ICON_COUNT> icons;
    if (index < 0 || index >= ROW_ICON_COUNT)
        return {};
    if (icons[index].isNull())
        icons[index] = QIcon(ProgramPicture(RowIconResource(index)));
    return icons[index];
}

// The reverse of the cast at the end of FillTaskItem. A null item, or one without the stored
// address, gives nullptr. The address is good only while the project keeps the task.
TCvTask* TTaskListView::TaskOfItem(const QTreeWidgetItem* item) const
{
    return item ? reinterpret_cast<TCvTask*>(item->data(colNumber, TASK_ROLE).value<quintptr>()) : nullptr;
}

// A row out of range has no item and so gives nullptr.
TCvTask* TTaskListView::TaskOfRow(int row) const
{
    return TaskOfItem(topLevelItem(row));
}

bool TTaskListView::IsRowChecked(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->checkState(colNumber) == Qt::Checked;
}

TCvTask* TTaskListView::FocusedTask() const
{
    return TaskOfItem(currentItem());
}

QTreeWidgetItem* TTaskListView::FindItemOfTask(const TCvTask* task) const
{
    // Without this test a null task would match the first row that has no task stored.
    if (!task)
        return nullptr;
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (TaskOfRow(row) == task)
            return topLevelItem(row);
    return nullptr;
}

// The tasks come in row order, whatever order they were selected in, and a focused row that is
// also selected is taken once.
QList<TCvTask*> TTaskListView::SelectedOrFocusedTasks() const
{
    QList<TCvTask*> tasks;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        if (item->isSelected() || item == currentItem())
            tasks << TaskOfItem(item);
    }
    return tasks;
}

// Returns true only when the icon really changed. A new item has no stored index, which equals no
// number, so its first call goes through.
bool TTaskListView::SetRowIcon(QTreeWidgetItem* item, int index)
{
    if (!item || item->data(colNumber, ICON_ROLE) == QVariant(index))
        return false;
    item->setData(colNumber, ICON_ROLE, index);
    item->setIcon(colNumber, RowIcon(index));
    return true;
}

void TTaskListView::SetProgressText(QTreeWidgetItem* item, const QString& text)
{
    if (item)
        item->setText(colProgress, text);
}

// Copies the check marks into the tasks and returns how many are checked. Unchecked rows too get
// their image type's icon and an empty progress text back, so traces of an earlier run go from the
// whole list.
int TTaskListView::TakeCheckedRows()
{
    int checked = 0;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        TCvTask* task = TaskOfRow(row);
        if (!task)
            continue;
        QTreeWidgetItem* item = topLevelItem(row);
        task->FChecked = IsRowChecked(row);
        SetRowIcon(item, TaskImageIndex(*task));
        SetProgressText(item, QString());
        if (task->FChecked)
            ++checked;
    }
    return checked;
}

// The row is counted from 0 and shown from 1: row 0 reads "1". The task is kept by address, not
// copied, so it must be the project's own object and not a temporary.
void TTaskListView::FillTaskItem(const TCvTask& task, QTreeWidgetItem* item, int row)
{
    const QFileInfo input(TNameAliases::Instance().Shown(task.FInputFile));
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setText(colNumber, QString::number(row + 1));
    item->setText(colFileName, input.fileName());
    item->setText(colOutputFormat, OutputExt(task));
    item->setText(colFrameCount, QString::number(task.FFrameCount));
    item->setText(colSize, QStringLiteral("%1 x %2").arg(task.FOrigWidth).arg(task.FOrigHeight));
    item->setText(colFilePath, AddDirChar(input.path()));
    for (int i = 0; i < COLUMN_COUNT; ++i)
        item->setTextAlignment(i, COLUMNS[i].Alignment | Qt::AlignVCenter);
    const QString tip = RowToolTip(task);
    for (int i = 0; i < COLUMN_COUNT; ++i)
        item->setToolTip(i, tip);
    item->setCheckState(colNumber, task.FChecked ? Qt::Checked : Qt::Unchecked);
    SetRowIcon(item, TaskImageIndex(task));
    item->setData(colNumber, TASK_ROLE, QVariant::fromValue(reinterpret_cast<quintptr>(&task)));
}

QTreeWidgetItem* TTaskListView::AppendTaskRow(const TCvTask& task)
{
    auto* item = new QTreeWidgetItem();
    // The item is filled before it joins the tree: outside it, its changes raise no itemChanged,
    // and the row count is still the new row's own index.
    FillTaskItem(task, item, topLevelItemCount());
    addTopLevelItem(item);
    return item;
}

// Writes selection, focus and check mark into the tasks, from where RebuildTaskList reads them
// back. It relies on each row having a task.
void TTaskListView::StoreItemStates()
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        TCvTask* task = TaskOfItem(item);
        task->FSelected = item->isSelected();
        task->FFocused = item == currentItem();
        task->FChecked = item->checkState(colNumber) == Qt::Checked;
    }
}

// Deletes all items and makes new ones in the project's order, so item pointers held from before
// are dead afterwards.
void TTaskListView::RebuildTaskList()
{
    setUpdatesEnabled(false);
    {
        // Clearing and refilling would otherwise announce tasks from a half-built list.
        // ReshowFocusedTask makes up for the silence once the signals are on again.
        const QSignalBlocker blocker(this);
        clear();
        for (int i = 0; i < FProj.FTasks.Count(); ++i) {
            const TCvTask& task = *FProj.FTasks.Items(i);
            QTreeWidgetItem* item = AppendTaskRow(task);
            // Selection belongs to the view, so it can be set only now that the item is in the
            // tree.
            item->setSelected(task.FSelected);
            // NoUpdate moves the focus alone; the default would replace the selection just
            // restored.
            if (task.FFocused)
                setCurrentItem(item, colNumber, QItemSelectionModel::NoUpdate);
        }
    }
    setUpdatesEnabled(true);
    ReshowFocusedTask();
}

void TTaskListView::RenumberItems()
{
    // The number shares its column with the check box, so without the flag each new number would
    // count the checked rows of the whole list again.
    const QScopedValueRollback bulk(FBulkChange, true);
    for (int row = 0; row < topLevelItemCount(); ++row)
        topLevelItem(row)->setText(colNumber, QString::number(row + 1));
}

void TTaskListView::RefreshOutputFormatColumn()
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        topLevelItem(row)->setText(colOutputFormat, OutputExt(*TaskOfRow(row)));
}

// False means only that the dialog was cancelled; it is true even when the project refused the
// chosen files.
bool TTaskListView::AddByDialog()
{
    const QStringList chosen = Prompts().GetOpenFileNames(window(), tr("Add files"), FLastFolder,
                                                          QtFileFilter(QString::fromUtf8(ADD_FILES_FILTER)),
                                                          nullptr);
    if (chosen.isEmpty())
        return false;
    FLastFolder = QFileInfo(chosen.constFirst()).path();
    // The dialog hands names as text: a name that is not UTF-8 comes back
    // with its bytes lost, and is found again by how it reads.
    QStringList files;
    for (const QString& file : chosen)
        files << TNameAliases::Instance().InputForShown(file);
    // The closed dialog leaves the screen before the files are read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    AddFiles(files);
    return true;
}

// Files already listed, or given twice, are dropped without a message: with B listed, the files A,
// B, A add just A. The refusals in refusedBefore come first in the closing message.
void TTaskListView::AddFiles(const QStringList& files, const QStringList& refusedBefore)
{
    QElapsedTimer shown;
    // One look-up per file: asking the project for each file would compare
    // it with every row, which makes a long list slow to fill.
    QSet<QString> listed = FProj.InputFiles();
    QStringList unlisted;
    for (const QString& file : files)
        if (InsertNew(listed, file))
            unlisted << file;
    TTaskReadAhead readAhead(FProj, unlisted);
    QStringList refused = refusedBefore;
    QTreeWidgetItem* firstAdded = nullptr;
    for (int i = 0; i < unlisted.size(); ++i) {
        TCvTask* task = nullptr;
        try {
            // Take goes by the index in the unlisted files, the same list the read-ahead was
            // given. A refused file arrives as an exception whose text is the reason shown; the
            // loop goes on with the next file.
            task = FProj.AddTask(readAhead.Take(i));
        } catch (const std::exception& e) {
            refused << TNameAliases::Instance().Shown(QString::fromUtf8(e.what()));
            continue;
        }
        QTreeWidgetItem* item = AppendTaskRow(*task);
        if (!firstAdded)
            firstAdded = item;
        // New rows show as they come, a screen refresh at a time: a long list
        // does not look frozen, while clicks wait until the command is done.
        if (!shown.isValid() || shown.elapsed() >= ADD_REFRESH_MS) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            shown.start();
        }
    }
    // The first new row takes the focus only after the loop, so the settings of one task are
    // loaded, not of each one added.
    if (firstAdded)
        FocusRow(firstAdded);
    ReportCheckedRows();
    emit TasksChanged();
    // The box comes last, when the list and its listeners are already up to date behind it.
    if (!refused.isEmpty())
        Prompts().ShowMessage(RefusedFilesText(refused), FCaption, TMsgIcon::Error);
}

// Expects at least one reason; a single one is returned as it is and not logged. With 12 reasons
// the box shows 10 and "... and 2 more files"; with exactly 10 there is no such line.
QString TTaskListView::RefusedFilesText(const QStringList& refused)
{
    if (refused.size() == 1)
        return refused.first();
    // The whole list goes to the log; the box names the first few, so that
    // it stays on the screen with its button.
    WriteLog(QStringLiteral("Files not added:\n") + refused.join(QLatin1Char('\n')));
    QStringList listed = refused.mid(0, MAX_REFUSED_LISTED);
    if (refused.size() > MAX_REFUSED_LISTED)
        listed << tr("... and %1 more files").arg(refused.size() - MAX_REFUSED_LISTED);
    // A blank line between reasons: some take more than one line.
    return tr("These files were not added:") + QStringLiteral("\n\n") + listed.join(QStringLiteral("\n\n"));
}

void TTaskListView::FocusRow(QTreeWidgetItem* item)
{
    clearSelection();
    // At this point the row is focused but not selected, so TaskRowChanged ignores it; the
    // selection in the next step announces the task, once.
    setCurrentItem(item, colNumber, QItemSelectionModel::NoUpdate);
    item->setSelected(true);
}

void TTaskListView::FocusFirstRowIfNone()
{
    if (currentItem() || topLevelItemCount() == 0)
        return;
    setCurrentItem(topLevelItem(0), colNumber, QItemSelectionModel::NoUpdate);
    topLevelItem(0)->setSelected(true);
}

void TTaskListView::RemoveSelected()
{
    if (topLevelItemCount() == 0)
        return;
    if (!Prompts().AskYesNo(tr("Remove selected tasks now?"), FCaption))
        return;
    // The rows are gathered first and deleted after their tasks have left the project. In between,
    // their stored addresses must not be followed.
    const QList<QTreeWidgetItem*> doomed = selectedItems();
    const bool focusedGoes = currentItem() && currentItem()->isSelected();
    for (int row = topLevelItemCount() - 1; row >= 0; --row)
        if (topLevelItem(row)->isSelected())
            FProj.FTasks.Remove(TaskOfRow(row));
    {
        // Keeps TaskRowChanged from running while some rows still point to removed tasks.
        const QSignalBlocker blocker(this);
        // Qt would move the focus to a neighbour of a deleted focused row;
        // here no row stays focused, so that the first one takes it below.
        if (focusedGoes)
            setCurrentItem(nullptr);
        qDeleteAll(doomed);
    }
    RenumberItems();
    // A later task could get the address of a removed one and would then pass for already shown.
    FShownTask = nullptr;
    FocusFirstRowIfNone();
    // A focused row that stayed may be unselected, and ReshowFocusedTask announces only a row that
    // is both.
    if (currentItem())
        currentItem()->setSelected(true);
    ReshowFocusedTask();
    // With no row left no task is announced, so this signal is what tells the listeners.
    if (!currentItem())
        emit ListEmptied();
    ReportCheckedRows();
    emit TasksChanged();
}

void TTaskListView::RemoveAll()
{
    if (topLevelItemCount() == 0)
        return;
    if (!Prompts().AskYesNo(tr("Remove all tasks now?"), FCaption))
        return;
    FProj.FTasks.Clear();
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    FShownTask = nullptr;
    emit ListEmptied();
    ReportCheckedRows();
    emit TasksChanged();
}

// The states must be stored before the move, since the rebuild deletes the rows and has only the
// tasks' flags to restore focus, selection and check marks from.
void TTaskListView::MoveSelected(const std::function<void()>& move)
{
    FProj.FTasks.ClearSelection();
    StoreItemStates();
    move();
    RebuildTaskList();
}

void TTaskListView::MoveUp()
{
    MoveSelected([this] { FProj.FTasks.MoveSelectedUp(); });
}

void TTaskListView::MoveDown()
{
    MoveSelected([this] { FProj.FTasks.MoveSelectedDown(); });
}

void TTaskListView::CheckAll(bool checked)
{
    {
        // Holds back the report per row; the block ends before the single report for them all.
        const QScopedValueRollback bulk(FBulkChange, true);
        for (int row = 0; row < topLevelItemCount(); ++row)
            topLevelItem(row)->setCheckState(colNumber, checked ? Qt::Checked : Qt::Unchecked);
    }
    ReportCheckedRows();
}

Qt::CheckState TTaskListView::CheckedRowsState() const
{
    int checked = 0;
    const int rows = topLevelItemCount();
    for (int row = 0; row < rows; ++row)
        if (topLevelItem(row)->checkState(colNumber) == Qt::Checked)
            ++checked;
    // Tested first so that an empty list counts as unchecked; the comparison below would find 0 of
    // 0 rows and say checked. With three rows, one checked gives partially checked and three give
    // checked.
    if (checked == 0)
        return Qt::Unchecked;
    return checked == rows ? Qt::Checked : Qt::PartiallyChecked;
}

void TTaskListView::ItemChanged(QTreeWidgetItem*, int column)
{
    // The check box lives in the first column, beside the row number and icon.
    if (column == colNumber && !FBulkChange)
        ReportCheckedRows();
}

void TTaskListView::ReportCheckedRows()
{
    emit CheckedRowsChanged(CheckedRowsState());
}

// Announces a task when its row is both focused and selected and it is not the one announced last.
// Losing the focus or the selection announces nothing, so the last task stays the shown one.
void TTaskListView::TaskRowChanged()
{
    QTreeWidgetItem* item = currentItem();
    if (!item || !item->isSelected())
        return;
    TCvTask* task = TaskOfItem(item);
    if (task == FShownTask)
        return;
    FShownTask = task;
    emit TaskShown(task);
}

// Forgets the last task first, so the same one is announced again after a rebuild, when its
// settings have to be loaded anew.
void TTaskListView::ReshowFocusedTask()
{
    FShownTask = nullptr;
    TaskRowChanged();
}

void TTaskListView::paintEvent(QPaintEvent* e)
{
    QTreeWidget::paintEvent(e);
    if (topLevelItemCount() != 0)
        return;
    // The rows' area is the viewport, and painting in a scroll area's paint event has to go there,
    // not to the widget itself.
    QPainter painter(viewport());
    QFont font = painter.font();
    font.setPointSize(HINT_POINT_SIZE);
    painter.setFont(font);
    painter.setPen(HINT_COLOR);
    const QString hint = tr("Drag and drop your files here");
    const QRect r = viewport()->rect();
    const int textWidth = painter.fontMetrics().horizontalAdvance(hint);
    // In a viewport 400 wide a hint of 240 starts at 80. A hint wider than the viewport starts
    // left of its edge and is cut on both sides.
    const int x = r.left() + (r.width() - textWidth) / 2;
    const int y = r.top() + r.height() / 2;
    // drawText wants the baseline, so adding the ascent puts the top of the text, not its middle,
    // at half the height.
    painter.drawText(x, y + painter.fontMetrics().ascent(), hint);
}

void TTaskListView::dragEnterEvent(QDragEnterEvent* e)
{
    if (!LocalFilesOf(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

// Replaces the item view's own handling, which judges by the item under the pointer; here the
// files alone decide, so they can be dropped anywhere in the list.
void TTaskListView::dragMoveEvent(QDragMoveEvent* e)
{
    if (!LocalFilesOf(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TTaskListView::dropEvent(QDropEvent* e)
{
    const QStringList files = LocalFilesOf(e->mimeData());
    if (files.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // The list adds nothing by itself here; the receiver of the signal decides what becomes of the
    // files.
    emit FilesDropped(files);
}
