#pragma once
// The base of every dialog: a 500 x 400 borderless window framed by eight
// skin pictures, with an icon, a caption, caption buttons (minimise, maximise,
// restore hidden; close shown) and OK and Cancel buttons. The caption drags
// the window, a double click on it maximises where the maximise button is
// shown, Esc closes, the outline is rounded.
//
// A dialog derives from it, sets its client size (SetClientSize), builds its
// controls as children of the form at their design places, anchors them
// (Anchors()), and calls FormCreate() last.
#include "Anchors.h"
#include "BaseFrm.h"

class QLabel;
class TqamButton;
class TqamImage;

class TBaseUIForm : public TBaseForm
{
    Q_OBJECT

public:
    explicit TBaseUIForm(QWidget* parent = nullptr);

    void ApplyLanguage() override;
    void ApplySkin() override;
    void AdjustLayoutForDpi() override;

    // The part of the window inside the frame pictures.
    QRect ClientArea() const;
    // Resizes the dialog to its design size and re-places the anchored
    // controls at once. A size below the minimum lowers the minimum to it.
    void SetClientSize(int w, int h);
    TAnchors& Anchors() { return FAnchors; }

    TqamImage* imgTop = nullptr;
    TqamImage* imgLeft = nullptr;
    TqamImage* imgRight = nullptr;
    TqamImage* imgBottom = nullptr;
    TqamImage* imgTopLeft = nullptr;
    TqamImage* imgTopRight = nullptr;
    TqamImage* imgBottomLeft = nullptr;
    TqamImage* imgBottomRight = nullptr;
    TqamImage* imgIco = nullptr;
    QLabel* lblCaption = nullptr;
    TqamButton* btnMin = nullptr;
    TqamButton* btnMax = nullptr;
    TqamButton* btnCloseMe = nullptr;
    TqamButton* btnOkMe = nullptr;
    TqamButton* btnCancelMe = nullptr;
    TqamButton* btnRestore = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void btnMinClick();
    void btnMaxClick();
    void btnRestoreClick();
    // The caption's double click: maximised <-> normal, where btnMax is shown.
    void ToggleMaximized();

private:
    void BuildFrame();
    void BuildCaption();
    void BuildButtons();
    TqamImage* AddImage(const char* name, const QRect& place);
    TqamButton* AddButton(const char* name, const QRect& place, const QString& caption);
    bool IsCaptionPiece(QObject* watched) const;

    TAnchors FAnchors;
};

// Skins a caption button with the main window's pictures, when it is shown.
void SkinCaptionButton(TqamButton* button);
