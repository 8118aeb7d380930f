#pragma once
// The main window's skinned frame and title bar: the eight edge and corner
// pictures, the program's logo and title, and Minimize, Maximize / Restore and
// Close. It lies under every other part and covers the whole window, so its
// controls sit where the window's design puts them; it tells the window of
// clicks and caption drags, and the window tells it whether it is maximised.
#include <QWidget>

class TAnchors;
class QLabel;
class QMouseEvent;
class TqamButton;
class TqamImage;

class TWindowFrame : public QWidget
{
    Q_OBJECT

public:
    // window: at its design size, which the frame takes.
    explicit TWindowFrame(QWidget* window);

    void SetTitle(const QString& title);
    void LoadLogo(const QString& file);
    // Puts the frame pictures at the edges after the skin gave them their
    // sizes, and the title bar's controls on their row.
    void PlacePieces();
    // Restore instead of Maximize while the window is maximised.
    void ShowMaximized(bool maximized);

signals:
    void MinimizeClicked();
    void MaximizeClicked();
    void RestoreClicked();
    void CloseClicked();
    // The left button moves the mouse on the caption, from globalStart on
    // the screen: the window follows.
    void CaptionDragged(QPoint globalStart);
    void CaptionDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreatePieces();
    void CreateTitleBar();
    // The caption's pieces (the top strip and the title) pass the mouse on.
    bool CaptionMouse(const QWidget* piece, const QMouseEvent& mouse);

    TAnchors* FAnchors = nullptr;
    // The left button went down on the caption and no drag started yet: the
    // first move starts one, and the window follows the moves after it.
    bool FCaptionHeld = false;
    TqamImage* imgTop = nullptr;
    TqamImage* imgLeft = nullptr;
    TqamImage* imgRight = nullptr;
    TqamImage* imgBottom = nullptr;
    TqamImage* imgLeftTop = nullptr;
    TqamImage* imgRightTop = nullptr;
    TqamImage* imgLeftBottom = nullptr;
    TqamImage* imgRightBottom = nullptr;
    TqamImage* logoAM = nullptr;
    QLabel* lblTitle = nullptr;
    TqamButton* btnMin = nullptr;
    TqamButton* btnMax = nullptr;
    TqamButton* btnRestore = nullptr;
    TqamButton* btnCloseMe = nullptr;
};
