/*
 * Builds the right side's widgets at fixed design places and hands them to the player that drives
 * them. The constructor's order counts: the picture panel and its image come first, then the
 * outline and the button bar, because the anchors and the player take pointers to finished
 * controls. After that the side itself only looks after layout, centring the bar again whenever
 * its contents ask for room or the side changes size.
 */
#include "PreviewSidePanel.h"

#include "Anchors.h"
#include "PreviewPlayer.h"
#include "TqamButton.h"
#include "TqamImage.h"
#include "WidgetKit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

TPreviewSidePanel::TPreviewSidePanel(TAnchors& anchors, std::function<bool()> previewLoop, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlRight"));
    resize(DESIGN_SIZE);
    Label13 = new QLabel(tr("Preview"), this);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->move(0, 5);
    SetTextColor(Label13, Qt::white);
    pnlPreview = new QWidget(this);
    pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
    pnlPreview->setGeometry(0, 24, 333, 209);
    pnlPreview->setAutoFillBackground(true);
    QPalette black = pnlPreview->palette();
    black.setColor(QPalette::Window, Qt::black);
    pnlPreview->setPalette(black);
    // The picture covers x 1 to 331 and y 2 to 206 of the 333 x 209 panel, so the outline at the
    // panel's rim stays free.
    imgPreview = NewImage("imgPreview", QRect(1, 2, 331, 205), true, pnlPreview);
    CreatePreviewFrame(anchors);
    CreatePlayerControls();
    anchors.Anchor(pnlPreview, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // The bar holds to the bottom edge only; its x and width belong to FitPlayerControls.
    anchors.Anchor(pnlPlayerCtrl, Qt::BottomEdge);
    const TPreviewControls controls{pnlPreview, imgPreview, btnPlay, btnPause, btnPriorFrame, btnNextFrame, lblFrame};
    // The struct carries plain pointers, so all the controls must exist by now. The player gets no
    // parent: FPlayer is its only owner.
    FPlayer = std::make_unique<TPreviewPlayer>(controls, std::move(previewLoop));
}

// The player goes first: its animation must not paint into controls on their
// way out.
TPreviewSidePanel::~TPreviewSidePanel()
{
    FPlayer.reset();
}

// A one-pixel outline around the picture, in eight pieces the skin colours.
void TPreviewSidePanel::CreatePreviewFrame(TAnchors& anchors)
{
    const int w = pnlPreview->width();
    const int h = pnlPreview->height();
    struct TPiece
    {
        const char* Name;
        QRect Place;
        Qt::Edges Edges;
    };
    // Pieces tied to opposite edges stretch with the panel, while the corners hold to two adjacent
    // edges and stay one pixel.
    const TPiece pieces[] = {
        {"Image8", QRect(0, 0, w, 1), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge},
        {"Image9", QRect(0, 0, 1, h), Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge},
        {"Image10", QRect(w - 1, 0, 1, h), Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge},
        {"imgPreviewBottom", QRect(0, h - 1, w, 1), Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge},
        {"Image12", QRect(0, 0, 1, 1), Qt::LeftEdge | Qt::TopEdge},
        {"Image13", QRect(w - 1, 0, 1, 1), Qt::TopEdge | Qt::RightEdge},
        {"Image14", QRect(0, h - 1, 1, 1), Qt::LeftEdge | Qt::BottomEdge},
        {"Image15", QRect(w - 1, h - 1, 1, 1), Qt::RightEdge | Qt::BottomEdge},
    };
    for (const TPiece& piece : pieces)
        anchors.Anchor(NewImage(piece.Name, piece.Place, true, pnlPreview), piece.Edges);
}

void TPreviewSidePanel::CreatePlayerControls()
{
    pnlPlayerCtrl = new QWidget(this);
    pnlPlayerCtrl->setObjectName(QStringLiteral("pnlPlayerCtrl"));
    // At design size the bar starts at x (341 - 217) / 2 = 62.
    pnlPlayerCtrl->setGeometry(QRect(QPoint((DESIGN_SIZE.width() - PLAYER_SIZE.width()) / 2, 245), PLAYER_SIZE));
    btnPlay = NewPictureButton("btnPlay", QRect(0, 0, 35, 24), tr("Play"), pnlPlayerCtrl);
    btnPause = NewPictureButton("btnPause", QRect(37, 0, 35, 24), tr("Pause"), pnlPlayerCtrl);
    lblFrame = new QLabel(pnlPlayerCtrl);
    lblFrame->setObjectName(QStringLiteral("lblFrame"));
    lblFrame->setAlignment(Qt::AlignCenter);
    lblFrame->setMinimumWidth(FRAME_LABEL_WIDTH);
    SetTextColor(lblFrame, Qt::white);
    btnPriorFrame = NewPictureButton("btnPriorFrame", QRect(145, 0, 35, 24), tr("Prior frame"), pnlPlayerCtrl);
    btnNextFrame = NewPictureButton("btnNextFrame", QRect(182, 0, 35, 24), tr("Next frame"), pnlPlayerCtrl);
    // The counter takes the room its text needs, and the bar stays centred
    // under the picture however many frames there are.
    auto* row = new QHBoxLayout(pnlPlayerCtrl);
    // The bar is exactly as high as its buttons, 24 px, so margins would leave them too little
    // room.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(BUTTON_GAP);
    row->addWidget(btnPlay);
    row->addWidget(btnPause);
    row->addSpacing(LABEL_GAP - 2 * BUTTON_GAP);
    row->addWidget(lblFrame);
    row->addSpacing(LABEL_GAP - 2 * BUTTON_GAP);
    row->addWidget(btnPriorFrame);
    row->addWidget(btnNextFrame);
    // The fixed size sends extra width to the counter rather than to the buttons.
    for (TqamButton* button : {btnPlay, btnPause, btnPriorFrame, btnNextFrame}) {
        button->setFixedSize(35, 24);
        button->setEnabled(false);
    }
    pnlPlayerCtrl->installEventFilter(this);
}

void TPreviewSidePanel::FitPlayerControls()
{
    // A wider counter widens the bar evenly to both sides: in a side 341 wide, a hint of 241 gives
    // x 50 instead of 62. Short texts never make it narrower than 217.
    const int width = std::max(PLAYER_SIZE.width(), pnlPlayerCtrl->sizeHint().width());
    pnlPlayerCtrl->setGeometry((this->width() - width) / 2, pnlPlayerCtrl->y(), width, PLAYER_SIZE.height());
}

bool TPreviewSidePanel::eventFilter(QObject* watched, QEvent* e)
{
    // A new counter text makes the layout post this request. The filter only listens and lets the
    // event through, so the layout still does its own work.
    if (watched == pnlPlayerCtrl && e->type() == QEvent::LayoutRequest)
        FitPlayerControls();
    return QWidget::eventFilter(watched, e);
}

void TPreviewSidePanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FitPlayerControls();
}
