/*
 * Lays out the task list with its picture frame and, below it, a strip with the check-all box and
 * the run's progress. Everything is placed for the design size first and then handed to the
 * anchors. The check box and the list drive each other: a click checks the rows, and changed rows
 * set the box. Files offered to the panel are sorted into accepted ones and refusal messages,
 * which go to the list together, and key presses on the list pass through the panel's event filter
 * first.
 */
#include "ListSidePanel.h"

#include "Anchors.h"
#include "FileFilter.h"
#include "NameAliases.h"
#include "TaskListView.h"
#include "TqamImage.h"
#include "TqamProgressBar.h"
#include "WidgetKit.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>

TListSidePanel::TListSidePanel(TCvProj& proj, TAnchors& anchors, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlLeft"));
    resize(DESIGN_SIZE);
    setMinimumWidth(MIN_WIDTH);
    // The list must exist before the two steps below: the first places it inside the frame, the
    // second connects the check box to it.
    lvTask = new TTaskListView(proj, this);
    lvTask->installEventFilter(this);
    CreateListFrame(anchors);
    CreateBottomStrip(anchors);
}

void TListSidePanel::CreateListFrame(TAnchors& anchors)
{
    const int lw = DESIGN_SIZE.width();
    const int lh = DESIGN_SIZE.height() - BOTTOM_STRIP_HEIGHT;
    // Leaves 4 pixels above and below and 3 at the right for the frame pictures.
    lvTask->setGeometry(0, 4, lw - 3, lh - 8);
    imgTaskTop = NewImage("imgTaskTop", QRect(0, 0, lw, 4), true, this);
    imgTaskTopRight = NewImage("imgTaskTopRight", QRect(lw - 3, 0, 3, 4), false, this);
    imgTaskRight = NewImage("imgTaskRight", QRect(lw - 3, 0, 3, lh), true, this);
    imgTaskRightBottom = NewImage("imgTaskRightBottom", QRect(lw - 4, lh - 4, 4, 4), false, this);
    imgTaskBottom = NewImage("imgTaskBottom", QRect(0, lh - 4, lw, 4), true, this);
    anchors.Anchor(lvTask, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    anchors.Anchor(imgTaskTop, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    anchors.Anchor(imgTaskTopRight, Qt::TopEdge | Qt::RightEdge);
    anchors.Anchor(imgTaskRight, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    anchors.Anchor(imgTaskRightBottom, Qt::RightEdge | Qt::BottomEdge);
    anchors.Anchor(imgTaskBottom, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
}

void TListSidePanel::CreateBottomStrip(TAnchors& anchors)
{
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(0, DESIGN_SIZE.height() - BOTTOM_STRIP_HEIGHT, DESIGN_SIZE.width(), BOTTOM_STRIP_HEIGHT);
    cbxCheck = new QCheckBox(tr("Check / Uncheck all"), Panel3);
    cbxCheck->setObjectName(QStringLiteral("cbxCheck"));
    cbxCheck->setChecked(true);
    cbxCheck->setGeometry(4, 5, 125, 17);
    // A translated text may need more than the 125 pixels of the design; the box then grows, but
    // it never gets narrower than that.
    cbxCheck->resize(std::max(cbxCheck->width(), cbxCheck->sizeHint().width()), cbxCheck->height());
    SetTextColor(cbxCheck, Qt::white);
    ProgressBar1 = new TqamProgressBar(Panel3);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar takes what the check box and the "n / N" label leave, at most
    // its design width, so the label is never cut at the list's right frame.
    const int labelWidth = 60;
    const int labelLeft = DESIGN_SIZE.width() - 4 - labelWidth;  // inside the list's right frame
    // right() is the last pixel inside the box: at the design width it is 4 + 125 - 1 = 128, so
    // the bar starts at 136. A wider box moves the bar's start and takes the space from its width.
    const int barLeft = cbxCheck->geometry().right() + 8;
    ProgressBar1->setGeometry(barLeft, 6, std::min(330, labelLeft - 6 - barLeft), 16);
    ProgressBar1->SetBarColor(Qt::white);
    lblProgress = new QLabel(Panel3);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    // Placed from the bar's actual end, not from labelLeft, so the label stays beside the bar when
    // that stops at its 330 pixels.
    lblProgress->setGeometry(ProgressBar1->geometry().right() + 6, 5, labelWidth, 17);
    SetTextColor(lblProgress, Qt::white);
    HideRunProgress();
    anchors.Anchor(Panel3, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    // clicked comes only from the user, unlike toggled, so the states that ShowCheckedRows sets do
    // not come back as an order to check all rows.
    connect(cbxCheck, &QCheckBox::clicked, lvTask, &TTaskListView::CheckAll);
    connect(lvTask, &TTaskListView::CheckedRowsChanged, this, &TListSidePanel::ShowCheckedRows);
}

void TListSidePanel::ShowCheckedRows(Qt::CheckState state)
{
    // Partly checked only to show a mixed list: a click then checks all, and
    // the box goes back to two states.
    if (state == Qt::PartiallyChecked) {
        // Setting this state turns on the box's three-state mode by itself.
        cbxCheck->setCheckState(Qt::PartiallyChecked);
        return;
    }
    // In three-state mode a click on the unchecked box would stop at partly checked instead of
    // going to checked.
    cbxCheck->setTristate(false);
    // Not setChecked: from partly checked to checked it changes no value, and
    // the box would not be painted again.
    cbxCheck->setCheckState(state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
}

void TListSidePanel::HideRunProgress()
{
    ProgressBar1->hide();
    lblProgress->hide();
}

void TListSidePanel::ShowRunProgress(int percent, const QString& counter)
{
    // A negative percent leaves the bar as it was: -1 with "2 / 5" changes only the label. An
    // empty counter hides both, whatever the percent.
    if (percent >= 0)
        ProgressBar1->SetPercent(percent);
    lblProgress->setText(counter);
    ProgressBar1->setVisible(!counter.isEmpty());
    lblProgress->setVisible(!counter.isEmpty());
}

void TListSidePanel::SetProgressBackColor(const QColor& color)
{
    ProgressBar1->SetBackColor(color);
}

void TListSidePanel::MarkRow(const TCvTask& task, IRunWindow::TRowMark mark, const QString& progress)
{
    using TRowMark = IRunWindow::TRowMark;
    // A task without a row is passed over.
    QTreeWidgetItem* item = lvTask->FindItemOfTask(&task);
    if (!item)
        return;
    bool marked = false;
    switch (mark) {
    // A waiting row gets the picture that belongs to its task, so this mark also takes back an
    // earlier one.
    case TRowMark::Waiting: marked = lvTask->SetRowIcon(item, TTaskListView::TaskImageIndex(task)); break;
    case TRowMark::Converting: marked = lvTask->SetRowIcon(item, TTaskListView::riConverting); break;
    case TRowMark::Done: marked = lvTask->SetRowIcon(item, TTaskListView::riDone); break;
    case TRowMark::Failed: marked = lvTask->SetRowIcon(item, TTaskListView::riFailed); break;
    }
    lvTask->SetProgressText(item, progress);
    // Once per mark: a job's progress messages leave the list where the user
    // scrolled it meanwhile.
    if (marked && (mark == TRowMark::Converting || mark == TRowMark::Done))
        lvTask->scrollToItem(item);
}

QString TListSidePanel::RefusalOf(const QString& file, const QString& filter)
{
    const QFileInfo info(file);
    // Messages carry the name to show, while the checks use the real path.
    const QString shown = TNameAliases::Instance().Shown(file);
    // The order picks the message: a missing path or a folder would also fail the file test below,
    // so the more exact reasons come first. An empty result means the file is accepted.
    if (!info.exists())
        return tr("\"%1\" does not exist").arg(shown);
    if (info.isDir())
        return tr("\"%1\" is a folder, not a picture file").arg(shown);
    // The name's extension is compared, not the content: "a.PNG" is looked up as "*.PNG" in the
    // filter's patterns, ignoring case.
    if (!info.isFile() || !FileMatchesFilter(file, filter))
        return tr("\"%1\" is no GIF, BMP, PNG or JPEG picture file").arg(shown);
    return QString();
}

void TListSidePanel::AddPictureFiles(const QStringList& files)
{
    const QString filter = QString::fromUtf8(ADD_FILES_FILTER);
    QStringList accepted;
    QStringList refused;
    for (const QString& file : files) {
        const QString refusal = RefusalOf(file, filter);
        if (refusal.isEmpty())
            accepted << file;
        else
            refused << refusal;
    }
    // Called even when no file was accepted, so that the refusals still reach the list.
    lvTask->AddFiles(accepted, refused);
}

bool TListSidePanel::ListKeyDown(const QKeyEvent& key)
{
    // The keypad flag says only where the key sits, so it must not count as another modifier
    // beside Ctrl.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_A && (modifiers & Qt::ControlModifier)) {
        // Ctrl alone selects all; with another modifier the key does nothing.
        if (modifiers == Qt::ControlModifier)
            lvTask->selectAll();
        return true;
    }
    if (key.key() == Qt::Key_Delete) {
        // The panel removes nothing itself; whoever is connected to the signal decides. Modifiers
        // are not looked at, so Shift+Delete does the same.
        emit RemoveKeyPressed();
        return true;
    }
    return false;
}

bool TListSidePanel::eventFilter(QObject* watched, QEvent* e)
{
    // True stops the key before the list sees it; false lets the list handle it as usual, which
    // keeps its arrow keys working.
    if (watched == lvTask && e->type() == QEvent::KeyPress)
        return ListKeyDown(*static_cast<QKeyEvent*>(e));
    return QWidget::eventFilter(watched, e);
}
