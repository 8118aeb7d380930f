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

private:
    void CreatePreviewFrame(TAnchors& anchors);
    void CreatePlayerControls();
};
