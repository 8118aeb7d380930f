/*
 * Holds free functions that keep no state between calls: window outlines, file search and names,
 * silent updates of controls, text shortening and the position of the desktop panel.
 * RoundRectRegion and TaskbarAnchorOf compute from their arguments alone; MakeRoundRectForm and
 * GetTaskbarAnchor feed them the live window or screen.
 */
#include "Qamfunction.h"

#include "GPImage.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Pixels left out at the start of row y (0 = top) of a corner rounded by an
// ellipse of diameter d, as Windows' round-rect regions cut them.
int CornerInset(int y, double d)
{
    // Measures the circle at the middle of the row. For d = 10 and y = 0: r = 5, dy = 4.5, dx is
    // about 2.18, so 3 pixels are left out; row 1 leaves out 1.
    const double r = d / 2.0;
    const double dy = r - (y + 0.5);
    const double dx = std::sqrt(std::max(0.0, r * r - dy * dy));
    return static_cast<int>(std::lround(r - dx));
}

}  // namespace

QRegion RoundRectRegion(QSize size, int cornerSize)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0)
        return {};
    // Limits the diameter to the shorter side, so that opposite corners cannot overlap.
    const int d = std::min({cornerSize, w, h});
    if (d <= 1)
        return QRegion(0, 0, w, h);
    const int rows = d / 2;
    // The full-width band between the corners. With d = 10 and h = 30 it covers rows 5 to 24; the
    // loop adds the five rows above and, mirrored, the five below.
    QRegion region(0, rows, w, h - 2 * rows);
    for (int y = 0; y < rows; ++y) {
        const int inset = CornerInset(y, d);
        const int width = w - 2 * inset;
        if (width <= 0)
            continue;
        region += QRect(inset, y, width, 1);
        region += QRect(inset, h - 1 - y, width, 1);
    }
    return region;
}

void MakeRoundRectForm(QWidget* form, int cornerSize)
{
    if (!form)
        return;
    // A maximized or full-screen form fills its area, so it gets no rounded corners.
    if (form->isMaximized() || form->isFullScreen())
        form->clearMask();
    else
        form->setMask(RoundRectRegion(form->size(), cornerSize));
}

QPoint GetCursorOppPos(const QWidget* control)
{
    return control ? control->mapFromGlobal(QCursor::pos()) : QCursor::pos();
}

void SearchFile3(const QString& folder, const QString& masks, QStringList& list, bool recursive)
{
    const QStringList filters = masks.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList found;
    QDirIterator it(folder, filters, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        found << it.next();
    // Sorts the new names only; entries already in list keep their place in front of them.
    std::sort(found.begin(), found.end());
    list << found;
}

QPixmap ReadPictureFile(const QString& file)
{
    return QPixmap::fromImage(ReadGPImage(file, TReadKind::Skin));
}

QString PureFileName(const QString& path)
{
    // Accepts both separators. With neither, both searches give -1 and the name starts at 0.
    QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // becomes "a.tar".
    if (dot > 0)
        name.truncate(dot);
    return name;
}

void NoChangeSet(QWidget* control, const QVariant& value)
{
    if (!control)
        return;
    const QSignalBlocker blocker(control);
    const QString text = value.toString();
    if (auto* buttonEdit = qobject_cast<TqamButtonEdit*>(control)) {
        // The inner edit is an object with signals of its own, which the outer blocker does not
        // hold back.
        const QSignalBlocker editBlocker(buttonEdit->Edit());
        buttonEdit->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A fixed list can show only its own entries: for a text it lacks, findText gives -1,
        // which clears the selection.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    } else if (auto* textEdit = qobject_cast<QTextEdit*>(control)) {
        textEdit->setPlainText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    }
}

QString CompressStr(const QString& text, int width, const QFontMetrics& metrics, const QString& ellipsis)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    if (metrics.horizontalAdvance(ellipsis) > width)
        return {};
    // Longest head + ellipsis + tail that fits, the head taking the odd character.
    int lo = 0;
    // Binary search over the number of characters kept. The whole text is already known not to
    // fit, so it starts at one less.
    int hi = static_cast<int>(text.size()) - 1;
    QString best = ellipsis;
    while (lo <= hi) {
        const int keep = (lo + hi) / 2;
        // Keeping 5 characters gives a head of 3 and a tail of 2.
        const int head = (keep + 1) / 2;
        const QString candidate = text.left(head) + ellipsis + text.right(keep - head);
        if (metrics.horizontalAdvance(candidate) <= width) {
            best = candidate;
            lo = keep + 1;
        } else {
            hi = keep - 1;
        }
    }
    return best;
}

bool IsTaskbarAutoHideOn()
{
    return false;
}

int TaskbarAnchorOf(const QRect& screen, const QRect& workArea)
{
    const int gaps[4] = {workArea.left() - screen.left(), workArea.top() - screen.top(),
                         screen.right() - workArea.right(), screen.bottom() - workArea.bottom()};
    int anchor = 3;
    int widest = 0;
    // Only a wider gap replaces the current one, so on a tie the earlier edge wins. A work area
    // starting 32 pixels below the screen's top, with no other gap, gives 1.
    for (int edge = 0; edge < 4; ++edge)
        if (gaps[edge] > widest) {
            widest = gaps[edge];
            anchor = edge;
        }
    return anchor;
}

int GetTaskbarAnchor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 3;
    return TaskbarAnchorOf(screen->geometry(), screen->availableGeometry());
}
