#pragma once
// Anchored controls: an anchored edge keeps its distance to the same edge of
// the control's parent when the parent is resized (left and right anchored:
// the control stretches; right only: it moves). One per form.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class TAnchors : public QObject
{
    Q_OBJECT

public:
    explicit TAnchors(QObject* parent = nullptr) : QObject(parent) {}

    // Records w's distances to its parent's edges as they are now: call it with
    // the control at its design place and the parent at its design size.
    // Anchoring a control again replaces its edges.
    void Anchor(QWidget* w, Qt::Edges edges);
    // Re-places the controls anchored in parent for its current size (done on
    // every resize of the parent; call it after resizing a hidden parent, whose
    // resize event waits until it is shown).
    void Apply(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TEntry
    {
        QPointer<QWidget> Control;
        Qt::Edges Edges;
        int Left;
        int Top;
        int Right;   // distance of the right edge to the parent's right edge
        int Bottom;  // likewise at the bottom
    };
    std::vector<TEntry> FEntries;
};
