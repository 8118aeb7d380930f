#pragma once
// The right side of the window's client area (pnlRight): the "Preview" title,
// the black picture panel and the player buttons centred under it. The
// preview player fills and drives them, and fits the picture to the panel.
#include <QWidget>

class QLabel;
class TAnchors;
class TqamButton;
class TqamImage;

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

    explicit TPreviewSidePanel(TAnchors& anchors, QWidget* parent = nullptr);

    QLabel* Label13 = nullptr;
    QWidget* pnlPreview = nullptr;
    TqamImage* imgPreview = nullptr;
    QWidget* pnlPlayerCtrl = nullptr;
    TqamButton* btnPlay = nullptr;
    TqamButton* btnPause = nullptr;
    QLabel* lblFrame = nullptr;
    TqamButton* btnPriorFrame = nullptr;
    TqamButton* btnNextFrame = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreatePreviewFrame(TAnchors& anchors);
    void CreatePlayerControls();
    // The player's bar as wide as its counter needs, centred.
    void FitPlayerControls();
};
