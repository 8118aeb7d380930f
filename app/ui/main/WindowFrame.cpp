/*
 * Lays edge and corner pictures around the window, puts a title bar over them and turns mouse
 * events on the caption into drag and double click signals. The constructor takes the window's
 * size first, since both creation steps compute positions from it. Mouse events of the top strip
 * and the title arrive through eventFilter and go on to CaptionMouse, which keeps one flag between
 * press and move. PlacePieces and ShowMaximized adjust the finished pieces and change nothing
 * about the window itself.
 */
#include "WindowFrame.h"

#include "Anchors.h"
#include "TqamButton.h"
#include "TqamImage.h"
#include "UIUtils.h"
#include "WidgetKit.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// A caption drag or double click counts in the top 28 pixels only.
constexpr int CAPTION_HEIGHT = 28;
constexpr int CAPTION_BUTTON_TOP = 8;
constexpr int TITLE_TOP = 9;

} // namespace

TWindowFrame::TWindowFrame(QWidget* window)
    : QWidget(window),
      FAnchors(new TAnchors(this))
{
    setObjectName(QStringLiteral("pnlFrame"));
    setGeometry(window->rect());
    CreatePieces();
    CreateTitleBar();
}

void TWindowFrame::CreatePieces()
{
    const int cw = width();
    const int ch = height();
    // Siblings created later lie on top, so the edges come first and the corners cover their ends;
    // the title bar's controls follow and lie above both.
    imgTop = NewImage("imgTop", QRect(0, 0, cw, 72), true, this);
    imgLeft = NewImage("imgLeft", QRect(0, 0, 14, ch), true, this);
    imgRight = NewImage("imgRight", QRect(cw - 10, 0, 10, ch), true, this);
    imgBottom = NewImage("imgBottom", QRect(0, ch - 121, cw, 121), true, this);
    imgLeftTop = NewImage("imgLeftTop", QRect(0, 0, 25, 78), false, this);
    imgRightTop = NewImage("imgRightTop", QRect(cw - 25, 0, 25, 77), false, this);
    imgLeftBottom = NewImage("imgLeftBottom", QRect(0, ch - 156, 25, 156), false, this);
    imgRightBottom = NewImage("imgRightBottom", QRect(cw - 349, ch - 121, 349, 121), false, this);
    for (TqamImage* corner : {imgLeftTop, imgRightTop, imgLeftBottom, imgRightBottom})
        corner->SetAutoSize(true);
    // A piece held at two opposite edges stretches with the window, one held at a single side
    // moves with it. The top left corner needs no anchor, as its place never depends on the size.
    FAnchors->Anchor(imgTop, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    FAnchors->Anchor(imgLeft, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    FAnchors->Anchor(imgRight, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    FAnchors->Anchor(imgBottom, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    FAnchors->Anchor(imgRightTop, Qt::TopEdge | Qt::RightEdge);
    FAnchors->Anchor(imgLeftBottom, Qt::LeftEdge | Qt::BottomEdge);
    FAnchors->Anchor(imgRightBottom, Qt::RightEdge | Qt::BottomEdge);
    imgTop->installEventFilter(this);
}

void TWindowFrame::CreateTitleBar()
{
    logoAM = NewImage("logoAM", QRect(16, TITLE_TOP, 16, 16), false, this);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    lblTitle->setFont(font);
    lblTitle->move(41, TITLE_TOP);
    lblTitle->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColor(lblTitle, Qt::white);
    // The title lies over the top strip and receives the mouse there in its stead, so without its
    // own filter the caption could not be dragged by its text.
    lblTitle->installEventFilter(this);
    const int cw = width();
    btnMin = NewPictureButton("btnMin", QRect(cw - 73, CAPTION_BUTTON_TOP, 17, 17), tr("Minimize"), this);
    btnMax = NewPictureButton("btnMax", QRect(cw - 53, CAPTION_BUTTON_TOP, 17, 17), tr("Maximize"), this);
    // Shares btnMax's rectangle; ShowMaximized shows one of the two at a time.
    btnRestore = NewPictureButton("btnRestore", QRect(cw - 53, CAPTION_BUTTON_TOP, 17, 17), tr("Restore"), this);
    btnCloseMe = NewPictureButton("btnCloseMe", QRect(cw - 33, CAPTION_BUTTON_TOP, 17, 17), tr("Close"), this);
    btnRestore->hide();
    for (TqamButton* button : {btnMin, btnMax, btnRestore, btnCloseMe}) {
        // Clicking a caption button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        FAnchors->Anchor(button, Qt::TopEdge | Qt::RightEdge);
    }
    connect(btnMin, &TqamButton::clicked, this, &TWindowFrame::MinimizeClicked);
    connect(btnMax, &TqamButton::clicked, this, &TWindowFrame::MaximizeClicked);
    connect(btnRestore, &TqamButton::clicked, this, &TWindowFrame::RestoreClicked);
    connect(btnCloseMe, &TqamButton::clicked, this, &TWindowFrame::CloseClicked);
}

void TWindowFrame::SetTitle(const QString& title)
{
    lblTitle->setText(title);
    // No layout manages the label, so it must be resized to the new text by hand or a longer title
    // would be cut off.
    lblTitle->adjustSize();
}

void TWindowFrame::LoadLogo(const QString& file)
{
    logoAM->LoadPicture(file);
}

void TWindowFrame::PlacePieces()
{
    // The arguments follow neither creation nor clockwise order, and all eight have one type, so a
    // swapped pair would still compile.
    PlaceFramePieces(this, imgLeft, imgRight, imgRightBottom, imgLeftBottom, imgRightTop, imgLeftTop, imgBottom,
                     imgTop);
    logoAM->move(16, TITLE_TOP);
    lblTitle->move(lblTitle->x(), TITLE_TOP);
    for (TqamButton* button : {btnMin, btnMax, btnRestore, btnCloseMe})
        button->move(button->x(), CAPTION_BUTTON_TOP);
    // Takes x from btnMax as well, so the two stay on one spot.
    btnRestore->move(btnMax->pos());
}

void TWindowFrame::ShowMaximized(bool maximized)
{
    TqamButton* shown = maximized ? btnRestore : btnMax;
    TqamButton* hidden = maximized ? btnMax : btnRestore;
    shown->show();
    shown->raise();
    hidden->hide();
}

// Returns true only for a double click it has handled, which ends that event; presses, moves and
// releases still reach the piece.
bool TWindowFrame::CaptionMouse(const QWidget* piece, const QMouseEvent& mouse)
{
    // The piece's own y is turned into the frame's: a press at y 5 in the title, which sits at 9,
    // counts as 14. The strip is 72 high, so the limit matters there too.
    const bool inCaption = piece->mapTo(this, mouse.position().toPoint()).y() <= CAPTION_HEIGHT;
    switch (mouse.type()) {
    case QEvent::MouseButtonPress:
        FCaptionHeld = inCaption && mouse.button() == Qt::LeftButton;
        return false;
    case QEvent::MouseButtonRelease:
        FCaptionHeld = false;
        return false;
    case QEvent::MouseMove:
        // The button is checked again in case its release went elsewhere. Clearing the flag before
        // the signal gives one drag per press, even if the receiver handles further events
        // meanwhile.
        if (FCaptionHeld && (mouse.buttons() & Qt::LeftButton)) {
            FCaptionHeld = false;
            emit CaptionDragged(mouse.globalPosition().toPoint());
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (!inCaption)
            return false;
        // Qt sends a double click in place of the second press, so with the flag down, moving
        // before the last release starts no drag.
        FCaptionHeld = false;
        emit CaptionDoubleClicked();
        return true;
    default:
        return false;
    }
}

bool TWindowFrame::eventFilter(QObject* watched, QEvent* e)
{
    // The cast lets only mouse events through; paint, resize and other events of the two pieces
    // take the default path.
    if ((watched == imgTop || watched == lblTitle) && dynamic_cast<QMouseEvent*>(e))
        return CaptionMouse(static_cast<QWidget*>(watched), *static_cast<QMouseEvent*>(e));
    return QWidget::eventFilter(watched, e);
}
