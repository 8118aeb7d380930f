#pragma once
// The right side of the window's client area (pnlRight): the "Preview" title,
// the black picture panel and the player buttons centred under it, driven by
// the preview player the side owns.
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class TAnchors;
class TqamButton;
class TqamImage;
class TPreviewPlayer;

class TPreviewSidePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize DESIGN_SIZE{341, 281};
    static constexpr QSize PLAYER_SIZE{217, 24};
    // The counter's least width, and the gaps between the player's buttons
    // and on either side of the counter.
    static constexpr int FRAME_LABEL_WIDTH = 41;
    static constexpr int BUTTON_GAP = 2;
    static constexpr int LABEL_GAP = 16;

    // previewLoop: whether playback goes on after a pass.
    TPreviewSidePanel(TAnchors& anchors, std::function<bool()> previewLoop, QWidget* parent = nullptr);
    ~TPreviewSidePanel() override;

    TPreviewPlayer& Player() const { return *FPlayer; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreatePreviewFrame(TAnchors& anchors);
    void CreatePlayerControls();
    // The player's bar as wide as its counter needs, centred.
    void FitPlayerControls();

    QLabel* Label13 = nullptr;
    QWidget* pnlPreview = nullptr;
    TqamImage* imgPreview = nullptr;
    QWidget* pnlPlayerCtrl = nullptr;
    TqamButton* btnPlay = nullptr;
    TqamButton* btnPause = nullptr;
    QLabel* lblFrame = nullptr;
    TqamButton* btnPriorFrame = nullptr;
    TqamButton* btnNextFrame = nullptr;
    std::unique_ptr<TPreviewPlayer> FPlayer;
};
