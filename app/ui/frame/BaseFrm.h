#pragma once
// The base of every window: a borderless dialog that runs the creation
// sequence (screen-density fix, locale font, language, skin) and resizes by
// its edges where a form names resize borders.
#include <QDialog>
#include <QPointer>
#include <QRect>

#include <array>

class QScreen;

// Widths of the resize strips and sizes of the corner boxes, in pixels.
struct TResizeBorders
{
    int LeftWidth = 0;
    int RightWidth = 0;
    int TopHeight = 0;
    int BottomHeight = 0;
    QSize TopLeft;
    QSize BottomLeft;
    QSize TopRight;
    QSize BottomRight;
};

enum THitTest {
    htNowhere = 0,
    htClient = 1,
    htCaption = 2,
    htLeft = 10,
    htRight = 11,
    htTop = 12,
    htTopLeft = 13,
    htTopRight = 14,
    htBottom = 15,
    htBottomLeft = 16,
    htBottomRight = 17
};

// The edge under clientPoint: the corner boxes first (top-left, bottom-right,
// bottom-left, top-right), then the strips (right, left, top, bottom); def
// when the point lies in none. Left and top edges of each box are inside,
// right and bottom ones outside.
int ResizeHitTest(QPoint clientPoint, QSize clientSize, const TResizeBorders& borders, int def);
// The window edges a hit code moves; none for codes that are no edge.
Qt::Edges HitTestEdges(int hit);
// The work area for maximising: the screen's available area, one pixel
// narrower on the side of a taskbar that hides itself (anchor: 0 left, 1 top,
// 2 right, 3 bottom), so the hidden taskbar can still be reached.
QRect WorkAreaFor(const QRect& available, bool taskbarAutoHide, int taskbarAnchor);

// The skin folder of the program, ending with "/": the services' one, or the
// program folder's "Skin/<brand>/" without services.
QString ProgramSkinDir();

class TBaseForm : public QDialog
{
    Q_OBJECT

public:
    // type: Qt::Dialog for dialogs, Qt::Window for the main window; the form
    // is always borderless.
    explicit TBaseForm(QWidget* parent = nullptr, Qt::WindowType type = Qt::Dialog);
    ~TBaseForm() override;

    // Replace design texts by the language's.
    virtual void ApplyLanguage() {}
    // Load the skin pictures.
    virtual void ApplySkin() {}
    // Re-place frame pieces and title elements on a screen that is not at
    // 96 dots per inch.
    virtual void AdjustLayoutForDpi() {}
    // The edges that resize the window; false (the default) for none.
    virtual bool GetResizeBorders(TResizeBorders& borders);

    // The creation sequence; every form calls it at the end of its constructor,
    // once its controls are built.
    void FormCreate();

    bool IsLanguageLoaded() const;
    // The language's text for key; empty without a language or such an entry.
    QString Translate(const QString& key) const;
    // Where the window goes when maximised.
    QRect GetWorkArea() const;
    // The skin folder, ending with "/" (ProgramSkinDir).
    QString SkinDir() const;

    // The hit code of a point in the window: the resize edge there, htClient
    // elsewhere and whenever the window is maximised or names no borders.
    int HitTest(QPoint clientPoint);

    // Moves the window with the mouse from now until the button is released
    // (the window system's move where it offers one). globalStart: where the
    // mouse is; the cursor position by default.
    void StartCaptionDrag();
    void StartCaptionDrag(QPoint globalStart);
    // Resizes the window by the given edges with the mouse, likewise.
    void StartEdgeResize(Qt::Edges edges, QPoint globalStart);

    // Maximised within the work area, and back.
    void MaximizeToWorkArea();
    void RestoreFromMaximized();
    bool IsMaximizedToWorkArea() const { return FMaximized; }
    // Where the window is, or where it goes back to when maximised.
    QRect NormalGeometry() const { return FMaximized ? FNormalGeometry : geometry(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TEdgeGrip;
    void CreateEdgeGrips();
    void PlaceEdgeGrips();
    void StartManualDrag(Qt::Edges edges, QPoint globalStart);
    void TrackManualDrag(QPoint globalPos);
    void EndManualDrag();

    std::array<QPointer<TEdgeGrip>, 8> FGrips{};
    bool FHasBorders = false;
    bool FMaximized = false;
    QRect FNormalGeometry;
    // Manual move or resize while the window system offers none.
    Qt::Edges FDragEdges;
    bool FDragging = false;
    QPoint FDragStartPos;
    QRect FDragStartGeometry;
};
