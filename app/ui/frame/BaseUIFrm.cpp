/*
 * Builds a dialog's frame, caption and buttons as hand-placed child widgets and keeps them in
 * place as the size changes. The constructor creates the pieces, LoadFormSkin later finds them by
 * object name to give them pictures, and FAnchors puts them back against their edges. Mouse events
 * on the top frame pieces and the caption label pass through eventFilter, which starts a drag or
 * goes to ToggleMaximized. The maximise and restore buttons share one spot, so raising one covers
 * the other.
 */
#include "BaseUIFrm.h"

#include "Qamfunction.h"
#include "TqamButton.h"
#include "TqamImage.h"
#include "UIUtils.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int DesignWidth = 500;
constexpr int DesignHeight = 400;
constexpr int CaptionGrip = 28;  // pixels below a caption piece's top that drag the window
constexpr int RoundCorner = 37;

} // namespace

void SkinCaptionButton(TqamButton* button)
{
    // isHidden tells whether the button itself was hidden, not whether it is on screen, so a
    // button of a dialog not yet shown is still skinned. One that is shown afterwards needs
    // another call.
    if (button && !button->isHidden())
        SetButtonSkin(button, QStringLiteral("TMainForm.") + button->objectName());
}

TBaseUIForm::TBaseUIForm(QWidget* parent) : TBaseForm(parent, Qt::Dialog), FAnchors(this)
{
    setObjectName(QStringLiteral("BaseUIForm"));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(164, 333);
    setAutoFillBackground(true);
    QPalette colours = FormTextPalette(palette(), Qt::black);
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    // The order sets the stacking: later children lie over earlier ones, so the caption and the
    // buttons stay visible above imgTop. The connection below needs lblCaption to exist.
    BuildFrame();
    BuildCaption();
    BuildButtons();
    connect(this, &QWidget::windowTitleChanged, this, [this](const QString& title) {
        lblCaption->setText(title);
        lblCaption->adjustSize();
    });
}

TqamImage* TBaseUIForm::AddImage(const char* name, const QRect& place)
{
    auto* image = new TqamImage(this);
    image->setObjectName(QLatin1String(name));
    image->setGeometry(place);
    return image;
}

TqamButton* TBaseUIForm::AddButton(const char* name, const QRect& place, const QString& caption)
{
    auto* button = new TqamButton(this);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setText(caption);
    return button;
}

void TBaseUIForm::BuildFrame()
{
    // The strips run the full length of their sides and overlap at the ends; the corners are
    // created after them and so cover the joints.
    imgTop = AddImage("imgTop", QRect(0, 0, 500, 32));
    imgLeft = AddImage("imgLeft", QRect(0, 0, 11, 400));
    imgRight = AddImage("imgRight", QRect(489, 0, 11, 400));
    imgBottom = AddImage("imgBottom", QRect(0, 388, 500, 12));
    imgTopLeft = AddImage("imgTopLeft", QRect(0, 0, 23, 34));
    imgTopRight = AddImage("imgTopRight", QRect(476, 0, 24, 34));
    imgBottomLeft = AddImage("imgBottomLeft", QRect(0, 376, 23, 24));
    imgBottomRight = AddImage("imgBottomRight", QRect(478, 376, 22, 24));
    for (TqamImage* strip : {imgTop, imgLeft, imgRight, imgBottom})
        strip->SetStretch(true);
    for (TqamImage* corner : {imgTopLeft, imgTopRight, imgBottomLeft, imgBottomRight})
        corner->SetAutoSize(true);
    // A strip is tied to both ends of its side, a corner to the two edges it touches. imgTopLeft
    // needs no entry, as 0, 0 is right whatever the size.
    FAnchors.Anchor(imgTop, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    FAnchors.Anchor(imgLeft, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    FAnchors.Anchor(imgRight, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    FAnchors.Anchor(imgBottom, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    FAnchors.Anchor(imgTopRight, Qt::TopEdge | Qt::RightEdge);
    FAnchors.Anchor(imgBottomLeft, Qt::LeftEdge | Qt::BottomEdge);
    FAnchors.Anchor(imgBottomRight, Qt::RightEdge | Qt::BottomEdge);
    // The pieces watched here and the label in BuildCaption must match IsCaptionPiece, or
    // eventFilter hands their events on without dragging.
    for (TqamImage* piece : {imgTop, imgTopLeft, imgTopRight})
        piece->installEventFilter(this);
}

void TBaseUIForm::BuildCaption()
{
    imgIco = AddImage("imgIco", QRect(15, 8, 16, 16));
    imgIco->SetAutoSize(true);
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont bold(FormFontFamily());
    bold.setPixelSize(13);
    bold.setBold(true);
    lblCaption->setFont(bold);
    lblCaption->move(41, 8);
    lblCaption->installEventFilter(this);
}

void TBaseUIForm::BuildButtons()
{
    btnMin = AddButton("btnMin", QRect(427, 8, 17, 17), QString());
    btnRestore = AddButton("btnRestore", QRect(447, 8, 17, 17), QString());
    btnMax = AddButton("btnMax", QRect(447, 8, 17, 17), QString());
    btnCloseMe = AddButton("btnCloseMe", QRect(467, 8, 17, 17), QString());
    btnOkMe = AddButton("btnOkMe", QRect(318, 356, 71, 23), QStringLiteral("OK"));
    btnCancelMe = AddButton("btnCancelMe", QRect(406, 356, 71, 23), QStringLiteral("Cancel"));
    for (TqamButton* hidden : {btnMin, btnRestore, btnMax})
        hidden->hide();
    for (TqamButton* caption : {btnMin, btnRestore, btnMax, btnCloseMe}) {
        caption->setFocusPolicy(Qt::NoFocus);
        FAnchors.Anchor(caption, Qt::TopEdge | Qt::RightEdge);
    }
    btnMin->setToolTip(QStringLiteral("Minimize"));
    btnMax->setToolTip(QStringLiteral("Maximize"));
    btnRestore->setToolTip(QStringLiteral("Restore"));
    btnCloseMe->setToolTip(QStringLiteral("Close"));
    FAnchors.Anchor(btnOkMe, Qt::RightEdge | Qt::BottomEdge);
    FAnchors.Anchor(btnCancelMe, Qt::RightEdge | Qt::BottomEdge);
    connect(btnMin, &QAbstractButton::clicked, this, &TBaseUIForm::btnMinClick);
    connect(btnMax, &QAbstractButton::clicked, this, &TBaseUIForm::btnMaxClick);
    connect(btnRestore, &QAbstractButton::clicked, this, &TBaseUIForm::btnRestoreClick);
    connect(btnCloseMe, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(btnOkMe, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(btnCancelMe, &QAbstractButton::clicked, this, &QDialog::reject);
}

void TBaseUIForm::ApplyLanguage()
{
    if (!IsLanguageLoaded())
        return;
    btnOkMe->setText(Translate(QStringLiteral("CUI_TBaseUI3Form_btnOkMe")));
    btnCancelMe->setText(Translate(QStringLiteral("CUI_TBaseUI3Form_btnCancelMe")));
}

void TBaseUIForm::ApplySkin()
{
    // The prefix is given because an empty one would make LoadFormSkin use the run-time class,
    // which in a derived dialog is another name. btnCancelMe then takes over the OK button's
    // pictures, so the loading has to come first.
    LoadFormSkin(this, QStringLiteral("TBaseUIForm"));
    btnCancelMe->AssignBitmap(*btnOkMe);
    for (TqamButton* button : {btnCloseMe, btnMax, btnMin, btnRestore})
        SkinCaptionButton(button);
    // Corners sized themselves to their pictures: back to their corners.
    FAnchors.Apply(this);
}

void TBaseUIForm::AdjustLayoutForDpi()
{
    PlaceFramePieces(this, imgLeft, imgRight, imgBottomRight, imgBottomLeft, imgTopRight, imgTopLeft, imgBottom, imgTop);
    imgIco->move(15, 8);
    // Only y is reset; the buttons' x depends on the window's width and must be kept.
    for (QWidget* piece : {static_cast<QWidget*>(lblCaption), static_cast<QWidget*>(btnMin),
                           static_cast<QWidget*>(btnMax), static_cast<QWidget*>(btnCloseMe)})
        piece->move(piece->x(), 8);
}

QRect TBaseUIForm::ClientArea() const
{
    // The edge strips set the border, not the larger corners: at the design size the area starts
    // at 11, 32 and measures 500 - 11 - 11 = 478 by 400 - 32 - 12 = 356.
    const int left = imgLeft->width();
    const int top = imgTop->height();
    return QRect(left, top, width() - left - imgRight->width(), height() - top - imgBottom->height());
}

void TBaseUIForm::SetClientSize(int w, int h)
{
    // Each dimension is lowered by itself: a minimum of 164 x 333 and a size of 300 x 200 give 164
    // x 200. It comes before resize, which would otherwise stop at the old minimum.
    setMinimumSize(minimumSize().boundedTo(QSize(w, h)));
    resize(w, h);
    // A window that is not shown yet gets its resize event later, so the anchors are applied
    // directly.
    FAnchors.Apply(this);
}

void TBaseUIForm::resizeEvent(QResizeEvent* event)
{
    TBaseForm::resizeEvent(event);
    MakeRoundRectForm(this, RoundCorner);
}

void TBaseUIForm::btnMinClick()
{
    showMinimized();
}

void TBaseUIForm::btnMaxClick()
{
    MaximizeToWorkArea();
    btnRestore->raise();
}

void TBaseUIForm::btnRestoreClick()
{
    RestoreFromMaximized();
    btnMax->raise();
}

void TBaseUIForm::ToggleMaximized()
{
    // The click handlers raise btnMax or btnRestore and hide neither, so this test holds in the
    // maximised state too.
    if (btnMax->isHidden())
        return;
    if (IsMaximizedToWorkArea())
        btnRestoreClick();
    else
        btnMaxClick();
}

bool TBaseUIForm::IsCaptionPiece(QObject* watched) const
{
    return watched == imgTop || watched == imgTopLeft || watched == imgTopRight || watched == lblCaption;
}

bool TBaseUIForm::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsCaptionPiece(watched))
        return TBaseForm::eventFilter(watched, event);
    if (TBaseForm::eventFilter(watched, event))
        return true;
    const auto type = event->type();
    // The cast below is valid because only these two types get past this test, and both are mouse
    // events.
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The caption label drags wherever it is held; the frame pieces only
    // along their caption strip.
    const bool inCaption = watched == lblCaption || mouse->position().y() <= CaptionGrip;
    // The height is measured from the top of the watched piece: y = 28 still drags, y = 29 is left
    // to the piece.
    if (!inCaption)
        return false;
    if (type == QEvent::MouseButtonDblClick) {
        ToggleMaximized();
        return true;
    }
    // A maximised dialog stays where it is.
    if ((mouse->buttons() & Qt::LeftButton) && !IsMaximizedToWorkArea()) {
        StartCaptionDrag(mouse->globalPosition().toPoint());
        return true;
    }
    return false;
}
