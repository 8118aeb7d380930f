/*
 * Gives a frameless window its own moving, resizing and maximising. FormCreate runs the set-up
 * hooks and lays grip widgets over the edges; a press on a grip asks the window system to resize
 * and otherwise starts a manual drag. While FDragging is set, mouse moves from the grips, the form
 * and the watched children all reach TrackManualDrag, which works from the geometry saved at the
 * start. FMaximized turns the grips and the hit test off until RestoreFromMaximized puts the saved
 * geometry back.
 */
#include "BaseFrm.h"

#include "CvApp.h"
#include "Language.h"
#include "ProductSettings.h"
#include "Qamfunction.h"
#include "UIUtils.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int DesignDpi = 96;

// A box of zero width or height holds no point, which is how a border left at its default drops
// out of the hit test.
bool Holds(int left, int top, int right, int bottom, QPoint p)
{
    return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
}

Qt::CursorShape EdgeCursor(int hit)
{
    switch (hit) {
    case htLeft:
    case htRight:
        return Qt::SizeHorCursor;
    case htTop:
    case htBottom:
        return Qt::SizeVerCursor;
    case htTopLeft:
    case htBottomRight:
        return Qt::SizeFDiagCursor;
    case htTopRight:
    case htBottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

// In a 400 by 300 window with 10-pixel corners and 4-pixel strips, (2, 5) gives htTopLeft although
// the left strip covers it too, and (398, 150) gives htRight, as 396 <= 398 < 400.
int ResizeHitTest(QPoint p, QSize clientSize, const TResizeBorders& b, int def)
{
    const int cw = clientSize.width();
    const int ch = clientSize.height();
    if (Holds(0, 0, b.TopLeft.width(), b.TopLeft.height(), p))
        return htTopLeft;
    if (Holds(cw - b.BottomRight.width(), ch - b.BottomRight.height(), cw, ch, p))
        return htBottomRight;
    if (Holds(0, ch - b.BottomLeft.height(), b.BottomLeft.width(), ch, p))
        return htBottomLeft;
    if (Holds(cw - b.TopRight.width(), 0, cw, b.TopRight.height(), p))
        return htTopRight;
    if (Holds(cw - b.RightWidth, 0, cw, ch, p))
        return htRight;
    if (Holds(0, 0, b.LeftWidth, ch, p))
        return htLeft;
    if (Holds(0, 0, cw, b.TopHeight, p))
        return htTop;
    if (Holds(0, ch - b.BottomHeight, cw, ch, p))
        return htBottom;
    return def;
}

Qt::Edges HitTestEdges(int hit)
{
    switch (hit) {
    case htLeft:
        return Qt::LeftEdge;
    case htRight:
        return Qt::RightEdge;
    case htTop:
        return Qt::TopEdge;
    case htBottom:
        return Qt::BottomEdge;
    case htTopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case htTopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case htBottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case htBottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

// An available area of 1920 by 1080 at the origin becomes 1920 by 1079 for anchor 3, while anchor
// 0 moves its left edge to 1. Another anchor value leaves the area as it is.
QRect WorkAreaFor(const QRect& available, bool taskbarAutoHide, int taskbarAnchor)
{
    if (!taskbarAutoHide)
        return available;
    switch (taskbarAnchor) {
    case 0:
        return available.adjusted(1, 0, 0, 0);
    case 1:
        return available.adjusted(0, 1, 0, 0);
    case 2:
        return available.adjusted(0, 0, -1, 0);
    case 3:
        return available.adjusted(0, 0, 0, -1);
    default:
        return available;
    }
}

// A transparent strip or corner box over the form's edge: it shows the resize
// cursor and starts the resize, so the controls under the edge cannot swallow it.
class TBaseForm::TEdgeGrip : public QWidget
{
public:
    TEdgeGrip(TBaseForm* form, int hit) : QWidget(form), FForm(form), FHit(hit)
    {
        setObjectName(QStringLiteral("edgeGrip%1").arg(hit));
        setCursor(EdgeCursor(hit));
        // No background is painted, so the form stays visible under the grip.
        setAttribute(Qt::WA_NoSystemBackground);
    }
    int Hit() const { return FHit; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            FForm->StartEdgeResize(HitTestEdges(FHit), event->globalPosition().toPoint());
    }
    // Qt keeps sending the moves to the pressed widget until the release, so the drag goes on
    // after the pointer has left the narrow strip.
    void mouseMoveEvent(QMouseEvent* event) override { FForm->TrackManualDrag(event->globalPosition().toPoint()); }
    void mouseReleaseEvent(QMouseEvent*) override { FForm->EndManualDrag(); }

private:
    TBaseForm* FForm;
    int FHit;
};

TBaseForm::TBaseForm(QWidget* parent, Qt::WindowType type) : QDialog(parent, type | Qt::FramelessWindowHint)
{
    QFont font(FormFontFamily());
    font.setPixelSize(11);
    setFont(font);
    setPalette(FormTextPalette(palette(), QColor(70, 70, 70)));
    resize(465, 350);
}

TBaseForm::~TBaseForm() = default;

bool TBaseForm::GetResizeBorders(TResizeBorders&)
{
    return false;
}

// The hooks are virtual, so this has to run from the derived constructor; called from the base
// constructor it would reach only the versions defined here. The grips come last so that they are
// stacked above controls the earlier steps may add.
void TBaseForm::FormCreate()
{
    if (logicalDpiX() != DesignDpi)
        AdjustLayoutForDpi();
    ApplyLocaleFont(this);
    ApplyLanguage();
    ApplySkin();
    CreateEdgeGrips();
}

bool TBaseForm::IsLanguageLoaded() const
{
    TLanguage* language = Language();
    return language && language->IsLoaded();
}

QString TBaseForm::Translate(const QString& key) const
{
    // The leading :: selects the free function; without it the method would call itself endlessly.
    return ::Translate(key);
}

QRect TBaseForm::GetWorkArea() const
{
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without a screen a 1024 by 768 area stands in, so maximising still has a rectangle to use.
    const QRect available = where ? where->availableGeometry() : QRect(0, 0, 1024, 768);
    return WorkAreaFor(available, IsTaskbarAutoHideOn(), GetTaskbarAnchor());
}

QString TBaseForm::SkinDir() const
{
    return ProgramSkinDir();
}

QString ProgramSkinDir()
{
    if (const TApp* app = App())
        return app->SkinDir();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Skin/") + QString::fromUtf8(product::SkinFolder)
        + QLatin1Char('/');
}

int TBaseForm::HitTest(QPoint clientPoint)
{
    TResizeBorders borders;
    // Both states count: FMaximized is this class's own maximising, isMaximized that of the window
    // system.
    if (FMaximized || isMaximized() || !GetResizeBorders(borders))
        return htClient;
    return ResizeHitTest(clientPoint, size(), borders, htClient);
}

void TBaseForm::CreateEdgeGrips()
{
    TResizeBorders borders;
    FHasBorders = GetResizeBorders(borders);
    // A first grip that exists means the set was built already, so a repeated FormCreate adds no
    // second one.
    if (!FHasBorders || FGrips[0])
        return;
    // Raised from the last tested to the first, so where boxes overlap the one
    // the hit test names first lies on top.
    const std::array<int, 8> order = {htBottom, htTop, htLeft, htRight, htTopRight, htBottomLeft, htBottomRight, htTopLeft};
    for (size_t i = 0; i < order.size(); ++i)
        FGrips[i] = new TEdgeGrip(this, order[i]);
    PlaceEdgeGrips();
}

// The rectangles mirror the boxes of ResizeHitTest, so a change to one must be made in the other,
// or HitTest and the grips will disagree.
void TBaseForm::PlaceEdgeGrips()
{
    if (!FHasBorders)
        return;
    TResizeBorders b;
    // The borders are asked for again at each placement, so a form may return sizes that vary with
    // its state.
    GetResizeBorders(b);
    const int cw = width();
    const int ch = height();
    const bool show = !FMaximized && !isMaximized();
    for (const QPointer<TEdgeGrip>& grip : FGrips) {
        if (!grip)
            continue;
        QRect r;
        switch (grip->Hit()) {
        case htTopLeft: r = QRect(QPoint(0, 0), b.TopLeft); break;
        case htBottomRight: r = QRect(QPoint(cw - b.BottomRight.width(), ch - b.BottomRight.height()), b.BottomRight); break;
        case htBottomLeft: r = QRect(QPoint(0, ch - b.BottomLeft.height()), b.BottomLeft); break;
        case htTopRight: r = QRect(QPoint(cw - b.TopRight.width(), 0), b.TopRight); break;
        case htRight: r = QRect(cw - b.RightWidth, 0, b.RightWidth, ch); break;
        case htLeft: r = QRect(0, 0, b.LeftWidth, ch); break;
        case htTop: r = QRect(0, 0, cw, b.TopHeight); break;
        case htBottom: r = QRect(0, ch - b.BottomHeight, cw, b.BottomHeight); break;
        default: break;
        }
        grip->setGeometry(r);
        // A border of zero size leaves an empty rectangle, and its grip stays hidden.
        grip->setVisible(show && !r.isEmpty());
        // Raising in array order keeps the stacking chosen at creation: the top-left corner,
        // raised last, ends on top.
        grip->raise();
    }
}

// The corrective resize is queued, so it runs after this event has been handled instead of nesting
// a second resize inside it.
void TBaseForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A window manager keeps a window at its minimum size; without one any
    // client may configure it smaller, and the window grows back at once.
    if (isWindow() && (width() < minimumWidth() || height() < minimumHeight()))
        QMetaObject::invokeMethod(
            this, [this] { resize(size().expandedTo(minimumSize())); }, Qt::QueuedConnection);
    PlaceEdgeGrips();
}

void TBaseForm::StartCaptionDrag()
{
    StartCaptionDrag(QCursor::pos());
}

void TBaseForm::StartCaptionDrag(QPoint globalStart)
{
    // The handle is null before the native window exists, and startSystemMove returns false where
    // the platform offers no such move; both cases fall through to the manual drag.
    if (QWindow* window = windowHandle(); window && window->startSystemMove())
        return;
    // Empty edges tell TrackManualDrag to move the window instead of resizing it.
    StartManualDrag({}, globalStart);
}

void TBaseForm::StartEdgeResize(Qt::Edges edges, QPoint globalStart)
{
    if (!edges)
        return;
    if (QWindow* window = windowHandle(); window && window->startSystemResize(edges))
        return;
    StartManualDrag(edges, globalStart);
}

// Without a window manager that moves windows for us, the window follows the
// mouse itself until the button is released.
void TBaseForm::StartManualDrag(Qt::Edges edges, QPoint globalStart)
{
    FDragEdges = edges;
    FDragging = true;
    FDragStartPos = globalStart;
    FDragStartGeometry = geometry();
}

void TBaseForm::TrackManualDrag(QPoint globalPos)
{
    if (!FDragging)
        return;
    // The offset is taken from the starting point and applied to the starting geometry, so steps
    // cut off at the minimum size do not add up.
    const QPoint delta = globalPos - FDragStartPos;
    QRect r = FDragStartGeometry;
    if (!FDragEdges) {
        move(r.topLeft() + delta);
        return;
    }
    // At least one pixel each way, so a form without a minimum size cannot be dragged inside out.
    const QSize least = minimumSize().expandedTo(QSize(1, 1));
    // QRect's right is left + width - 1. With left 100 and width 300 it is 399, and a minimum
    // width of 200 stops the left edge at 399 + 1 - 200 = 200, while the right edge stays put.
    if (FDragEdges & Qt::LeftEdge)
        r.setLeft(std::min(r.left() + delta.x(), r.right() + 1 - least.width()));
    if (FDragEdges & Qt::RightEdge)
        r.setRight(std::max(r.right() + delta.x(), r.left() + least.width() - 1));
    if (FDragEdges & Qt::TopEdge)
        r.setTop(std::min(r.top() + delta.y(), r.bottom() + 1 - least.height()));
    if (FDragEdges & Qt::BottomEdge)
        r.setBottom(std::max(r.bottom() + delta.y(), r.top() + least.height() - 1));
    setGeometry(r);
}

void TBaseForm::EndManualDrag()
{
    FDragging = false;
}

void TBaseForm::mouseMoveEvent(QMouseEvent* event)
{
    if (FDragging)
        TrackManualDrag(event->globalPosition().toPoint());
    QDialog::mouseMoveEvent(event);
}

void TBaseForm::mouseReleaseEvent(QMouseEvent* event)
{
    EndManualDrag();
    QDialog::mouseReleaseEvent(event);
}

bool TBaseForm::eventFilter(QObject* watched, QEvent* event)
{
    // The caption pieces a form watches pass their moves on while a manual
    // move runs (the mouse stays grabbed by the piece that was pressed).
    if (FDragging && event->type() == QEvent::MouseMove) {
        TrackManualDrag(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        // Returning true keeps the event from the watched piece, which would otherwise react to
        // the drag as well.
        return true;
    }
    if (FDragging && event->type() == QEvent::MouseButtonRelease) {
        EndManualDrag();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TBaseForm::MaximizeToWorkArea()
{
    // A second call must not get past here, or the maximised rectangle would overwrite the
    // geometry to return to.
    if (FMaximized)
        return;
    FNormalGeometry = geometry();
    // Set before the geometry changes, because the resize event places the grips and reads this
    // flag.
    FMaximized = true;
    setGeometry(GetWorkArea());
    // Called explicitly as well, since a hidden window gets its resize event only later and an
    // unchanged size sends none.
    PlaceEdgeGrips();
}

void TBaseForm::RestoreFromMaximized()
{
    if (!FMaximized)
        return;
    FMaximized = false;
    // The window system may have maximised the window too; that state is left first, so the saved
    // geometry is applied to a normal window.
    if (isMaximized())
        showNormal();
    setGeometry(FNormalGeometry);
    PlaceEdgeGrips();
}
