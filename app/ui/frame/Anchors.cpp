/*
 * Keeps controls at fixed margins by recording the margins once and deriving the geometry from
 * them at each resize of the parent. Anchor stores an entry and makes this object the parent's
 * event filter, which calls Apply. Resizing leaves the margins untouched, so repeated resizes add
 * no drift.
 */
#include "Anchors.h"

#include <QEvent>

#include <algorithm>

void TAnchors::Anchor(QWidget* w, Qt::Edges edges)
{
    QWidget* parent = w ? w->parentWidget() : nullptr;
    if (!parent)
        return;
    const QRect r = w->geometry();
    const TEntry entry{w, edges, r.x(), r.y(), parent->width() - (r.x() + r.width()),
                       parent->height() - (r.y() + r.height())};
    const auto same = std::find_if(FEntries.begin(), FEntries.end(), [w](const TEntry& e) { return e.Control == w; });
    if (same != FEntries.end())
        *same = entry;
    else
        FEntries.push_back(entry);
    // Controls may share a parent; the filter is registered once for it.
    parent->removeEventFilter(this);
    parent->installEventFilter(this);
}

void TAnchors::Apply(QWidget* parent)
{
    for (const TEntry& e : FEntries) {
        QWidget* w = e.Control;
        // The pointer turns null when its control is deleted, and the stale entry is skipped.
        if (!w || w->parentWidget() != parent)
            continue;
        QRect r = w->geometry();
        const bool left = e.Edges & Qt::LeftEdge;
        const bool right = e.Edges & Qt::RightEdge;
        const bool top = e.Edges & Qt::TopEdge;
        const bool bottom = e.Edges & Qt::BottomEdge;
        // Margins 10 and 20 in a parent 300 wide give a width of 270; a parent narrower than 30
        // gives 0.
        if (left && right)
            r = QRect(e.Left, r.y(), std::max(0, parent->width() - e.Left - e.Right), r.height());
        else if (right)
            r.moveLeft(parent->width() - e.Right - r.width());
        if (top && bottom)
            r = QRect(r.x(), e.Top, r.width(), std::max(0, parent->height() - e.Top - e.Bottom));
        else if (bottom)
            r.moveTop(parent->height() - e.Bottom - r.height());
        if (r != w->geometry())
            w->setGeometry(r);
    }
}

bool TAnchors::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched->isWidgetType())
        Apply(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}
