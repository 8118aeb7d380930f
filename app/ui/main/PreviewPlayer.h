#pragma once
// The main window's preview of the focused task: an animated GIF plays with
// its own timing, a still picture is shown as it is. Play, Pause, Prior and
// Next stop the animation and step through the composed frames, drawn by the
// converter's own compositor so that a stepped frame looks as it will in the
// video. The window only counts the frames the animation paints.
#include "GIFAnimation.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;
class TCvTask;
class TqamImage;

// A size of width:height's proportions that fits into maxWidth x maxHeight.
// Pictures smaller than that are enlarged at most twofold unless enlarge is
// set (then as far as they fit). Never smaller than 1 x 1 for a picture.
QSize GetFillSize(int maxWidth, int maxHeight, int width, int height, bool enlarge);

// The controls the player drives; the preview side owns them.
struct TPreviewControls
{
    QWidget* pnlPreview = nullptr;
    TqamImage* imgPreview = nullptr;
    QAbstractButton* btnPlay = nullptr;
    QAbstractButton* btnPause = nullptr;
    QAbstractButton* btnPriorFrame = nullptr;
    QAbstractButton* btnNextFrame = nullptr;
    QLabel* lblFrame = nullptr;
};

// Posted by the player to itself when a pass ended and playback stops.
inline constexpr int WM_PREVIEW_STOP = 6524;

class TPreviewPlayer : public QObject
{
    Q_OBJECT

public:
    // previewLoop: whether playback goes on after a pass (the configuration's
    // PreviewLoop, read at each pass).
    TPreviewPlayer(const TPreviewControls& controls, std::function<bool()> previewLoop,
                   QObject* parent = nullptr);
    ~TPreviewPlayer() override;

    void LoadPreview(const TCvTask& task);
    void ClearPreview();
    // Sizes the picture to the panel keeping its proportions, centred.
    void FitPreviewImage();

    void btnPlayClick();
    void btnPauseClick();
    void btnPriorFrameClick();
    void btnNextFrameClick();

    void ShowCurrentFrame();
    void UpdateFrameLabel();
    void UpdatePlayerButtons();

    int FrameIndex() const { return FFrameIndex; }
    int FrameCount() const { return FFrameCount; }
    TGIFAnimation& Gif() { return FGif; }
    static QEvent::Type StopEventType();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void GifPaint();
    void GifLoop();
    void StopAtLastFrame();
    void SetPanelColor(std::uint32_t color);
    void ShowAnimationFrame();
    void FollowVisibility();

    TPreviewControls FControls;
    std::function<bool()> FPreviewLoop;
    TGIFAnimation FGif;
    QPointer<QWidget> FWatchedWindow;
    int FLabelLeastWidth = 0;
    bool FShowsGif = false;
    bool FShowsPicture = false;
    int FFrameIndex = -1;
    int FFrameCount = 0;
    int FPreviewWidth = 0;
    int FPreviewHeight = 0;
};
