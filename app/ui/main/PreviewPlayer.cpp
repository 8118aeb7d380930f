#include "PreviewPlayer.h"

#include "CvTask.h"
#include "EngineError.h"
#include "GIFImage.h"
#include "Gif2Video.h"
#include "GPImage.h"
#include "ImageFileType.h"
#include "RasterUtils.h"
#include "TqamImage.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MaxEnlargement = 2.0;
// Room on either side of the counter's widest text.
constexpr int COUNTER_PADDING = 6;

} // namespace

QSize GetFillSize(int maxWidth, int maxHeight, int width, int height, bool enlarge)
{
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0)
        return QSize(0, 0);
    double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
    if (!enlarge)
        scale = std::min(scale, MaxEnlargement);
    const int w = std::clamp(static_cast<int>(std::lround(width * scale)), 1, maxWidth);
    const int h = std::clamp(static_cast<int>(std::lround(height * scale)), 1, maxHeight);
    return QSize(w, h);
}

QEvent::Type TPreviewPlayer::StopEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + WM_PREVIEW_STOP));
    return type;
}

TPreviewPlayer::TPreviewPlayer(const TPreviewControls& controls, std::function<bool()> previewLoop,
                               QObject* parent)
    : QObject(parent), FControls(controls), FPreviewLoop(std::move(previewLoop)),
      FLabelLeastWidth(controls.lblFrame->minimumWidth())
{
    connect(&FGif, &TGIFAnimation::Paint, this, &TPreviewPlayer::GifPaint);
    connect(&FGif, &TGIFAnimation::Loop, this, &TPreviewPlayer::GifLoop);
    connect(FControls.btnPlay, &QAbstractButton::clicked, this, &TPreviewPlayer::btnPlayClick);
    connect(FControls.btnPause, &QAbstractButton::clicked, this, &TPreviewPlayer::btnPauseClick);
    connect(FControls.btnPriorFrame, &QAbstractButton::clicked, this, &TPreviewPlayer::btnPriorFrameClick);
    connect(FControls.btnNextFrame, &QAbstractButton::clicked, this, &TPreviewPlayer::btnNextFrameClick);
    FControls.imgPreview->SetStretch(true);
    FControls.pnlPreview->setAutoFillBackground(true);
    FControls.pnlPreview->installEventFilter(this);
    FControls.imgPreview->installEventFilter(this);
    UpdateFrameLabel();
    UpdatePlayerButtons();
}

TPreviewPlayer::~TPreviewPlayer()
{
    // The animation's events go nowhere once the player is half gone.
    disconnect(&FGif, nullptr, this, nullptr);
}

void TPreviewPlayer::LoadPreview(const TCvTask& task)
{
    FFrameIndex = -1;
    FFrameCount = task.FFrameCount;
    FPreviewWidth = task.FOrigWidth;
    FPreviewHeight = task.FOrigHeight;
    SetPanelColor(task.FOrigBkColor);
    FControls.imgPreview->SetPicture(QPixmap());
    FShowsGif = false;
    FShowsPicture = false;
    FGif.Clear();
    // Sized once, before loading, so that a large GIF's canvas is made at
    // the size shown and never at its full size.
    FitPreviewImage();
    if (task.FImageKind == IMAGE_TYPE_GIF) {
        FGif.SetAnimate(true);
        try {
            FGif.LoadFromFile(task.FInputFile);
            FShowsGif = true;
            FShowsPicture = true;
        } catch (const EVexoError&) {
            // The file changed since it was added; the panel stays empty.
        }
    } else {
        FGif.SetAnimate(false);
        const QImage picture = ReadGPImage(task.FInputFile, TReadKind::Picture);
        FShowsPicture = !picture.isNull();
        FControls.imgPreview->SetPicture(QPixmap::fromImage(picture));
    }
    FollowVisibility();
    UpdateFrameLabel();
    UpdatePlayerButtons();
}

void TPreviewPlayer::ClearPreview()
{
    FGif.SetAnimate(false);
    FGif.Clear();
    FShowsGif = false;
    FShowsPicture = false;
    FControls.imgPreview->SetPicture(QPixmap());
    FFrameIndex = -1;
    FFrameCount = 0;
    UpdateFrameLabel();
    UpdatePlayerButtons();
}

void TPreviewPlayer::FitPreviewImage()
{
    QWidget* panel = FControls.pnlPreview;
    const QSize size = GetFillSize(panel->width() - 2, panel->height() - 4, FPreviewWidth, FPreviewHeight, false);
    FControls.imgPreview->setGeometry((panel->width() - size.width()) / 2, (panel->height() - size.height()) / 2,
                                      size.width(), size.height());
    // A frame at least twice as large is composed at four samples a pixel on
    // screen only, and shrunk to the size on screen by the animation: that
    // looks as smooth as filtering the whole frame, for a fraction of the time.
    FGif.SetShowSize(size);
    if (FGif.Animate() && FGif.CurrentIndex() >= 0)
        ShowAnimationFrame();
}

void TPreviewPlayer::GifPaint()
{
    if (!FGif.Animate())
        return;
    FFrameIndex = std::min(FFrameIndex + 1, FFrameCount - 1);
    ShowAnimationFrame();
    UpdateFrameLabel();
}

void TPreviewPlayer::ShowAnimationFrame()
{
    // A large frame comes shrunk to the size on screen by the animation (see
    // FitPreviewImage); a smaller one is scaled here, once per frame, so that
    // the control copies the picture instead of filtering it at each paint.
    const QImage& frame = FGif.CurrentFrame();
    const QSize target = FControls.imgPreview->size();
    FControls.imgPreview->SetPicture(QPixmap::fromImage(
        target.isEmpty() || target == frame.size()
            ? frame
            : frame.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TPreviewPlayer::GifLoop()
{
    FFrameIndex = -1;
    if (!FPreviewLoop || !FPreviewLoop())
        QCoreApplication::postEvent(this, new QEvent(StopEventType()));
}

bool TPreviewPlayer::event(QEvent* e)
{
    if (e->type() == StopEventType()) {
        StopAtLastFrame();
        return true;
    }
    return QObject::event(e);
}

void TPreviewPlayer::StopAtLastFrame()
{
    if (!FShowsGif)
        return;  // the preview changed while the message was on its way
    FGif.SetAnimate(false);
    FFrameIndex = FFrameCount - 1;
    ShowCurrentFrame();
    UpdateFrameLabel();
    UpdatePlayerButtons();
}

void TPreviewPlayer::btnPlayClick()
{
    if (!FShowsGif)
        return;
    FFrameIndex = -1;
    FGif.SetAnimate(true);
    UpdatePlayerButtons();
}

void TPreviewPlayer::btnPauseClick()
{
    FGif.SetAnimate(false);
    ShowCurrentFrame();
    UpdateFrameLabel();
    UpdatePlayerButtons();
}

void TPreviewPlayer::btnNextFrameClick()
{
    const int old = FFrameIndex;
    FFrameIndex = std::min(old + 1, FFrameCount - 1);
    if (FFrameIndex != old) {
        ShowCurrentFrame();
        UpdateFrameLabel();
    }
}

void TPreviewPlayer::btnPriorFrameClick()
{
    const int old = FFrameIndex;
    FFrameIndex = std::max(old - 1, 0);
    if (FFrameIndex != old) {
        ShowCurrentFrame();
        UpdateFrameLabel();
    }
}

void TPreviewPlayer::ShowCurrentFrame()
{
    FFrameIndex = std::min(std::max(FFrameIndex, 0), FFrameCount - 1);
    TGIFImage* gif = FGif.Image();
    if (!gif || FFrameIndex < 0)
        return;
    try {
        FControls.imgPreview->SetPicture(
            QPixmap::fromImage(MakeSubImagePreviewBmp(*gif, FFrameIndex, FGif.GetBackgroundColorEx())));
    } catch (const EVexoError&) {
        // A damaged frame: the picture on show stays.
    }
    // The composing decoded the frames it drew; they are not needed again.
    FGif.ReleaseDecodedFrames();
}

void TPreviewPlayer::UpdateFrameLabel()
{
    QLabel* label = FControls.lblFrame;
    if (FFrameCount == 1)
        label->setText(QStringLiteral("1 / 1"));
    else
        label->setText(QStringLiteral("%1 / %2").arg(FFrameIndex + 1).arg(FFrameCount));
    // As wide as the widest number of this animation, so the buttons beside
    // the counter stay put while it counts.
    const QString widest = QStringLiteral("%1 / %1").arg(std::max(FFrameCount, 0));
    const int needed = label->fontMetrics().horizontalAdvance(widest) + 2 * label->margin() + COUNTER_PADDING;
    label->setMinimumWidth(std::max(FLabelLeastWidth, needed));
}

void TPreviewPlayer::UpdatePlayerButtons()
{
    // A single frame has nothing to play or step through.
    const bool steps = FShowsGif && FFrameCount > 1;
    const bool animating = FGif.Animate();
    FControls.btnPlay->setEnabled(steps && !animating);
    FControls.btnPause->setEnabled(steps && animating);
    FControls.btnPriorFrame->setEnabled(steps && !animating);
    FControls.btnNextFrame->setEnabled(steps && !animating);
}

void TPreviewPlayer::SetPanelColor(std::uint32_t color)
{
    QPalette palette = FControls.pnlPreview->palette();
    palette.setColor(QPalette::Window, QColor(ColorToRgb(color)));
    FControls.pnlPreview->setPalette(palette);
}

bool TPreviewPlayer::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Resize:
        if (watched == FControls.pnlPreview && FShowsPicture)
            FitPreviewImage();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        FollowVisibility();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

void TPreviewPlayer::FollowVisibility()
{
    // A picture nobody can see costs no frames: the animation waits while
    // the control is hidden or its window minimised.
    QWidget* window = FControls.imgPreview->window();
    if (window != FWatchedWindow) {
        if (FWatchedWindow)
            FWatchedWindow->removeEventFilter(this);
        FWatchedWindow = window;
        if (window != FControls.imgPreview)
            window->installEventFilter(this);
    }
    FGif.SetSuspended(!FControls.imgPreview->isVisible() || window->isMinimized());
}
