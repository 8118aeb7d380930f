#pragma once
// A push button drawn from pictures: one per state (up, hot, down, disabled,
// stay-down), each optional. A missing state picture falls back to the up
// picture; with no pictures at all the button draws itself flat. The caption
// (text()) is drawn over the picture, the hint is the tool tip.
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <array>

class TqamButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum TState { bsUp, bsHot, bsDown, bsDisabled, bsStayDown };

    explicit TqamButton(QWidget* parent = nullptr);

    // False, and the picture unchanged, when the file is no readable picture.
    bool LoadBitmap(TState state, const QString& file);
    void SetBitmap(TState state, const QPixmap& picture);
    QPixmap Bitmap(TState state) const;
    // Takes over every state picture of source (captions stay).
    void AssignBitmap(const TqamButton& source);

    // Stretched pictures keep KeepL pixels at the left and KeepR at the right
    // end unscaled and stretch only the middle, so rounded ends stay round.
    void SetStretch(bool stretch);
    bool Stretch() const { return FStretch; }
    void SetStretchKeepL(int pixels);
    void SetStretchKeepR(int pixels);
    int StretchKeepL() const { return FKeepL; }
    int StretchKeepR() const { return FKeepR; }

    // Horizontal offset of the caption from the centre (e.g. past an icon
    // drawn into the picture).
    void SetOffX(int offset);
    int OffX() const { return FOffX; }

    // The button's size follows its up picture.
    void SetAutoSize(bool autoSize);
    bool AutoSize() const { return FAutoSize; }

    // A stay-down button shows its stay-down picture (else its down picture)
    // until released by SetStayDown(false).
    void SetStayDown(bool stayDown);
    bool StayDown() const { return FStayDown; }

    // Caption colour; invalid (the default) picks white or dark text by how
    // light the picture under the caption is.
    void SetCaptionColor(const QColor& color);
    QColor CaptionColor() const { return FCaptionColor; }

    // The state whose picture is drawn now.
    TState CurrentState() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const QPixmap& PictureFor(TState state) const;
    void ApplyAutoSize();
    void PaintPicture(QPainter& painter, const QPixmap& picture) const;
    void PaintFlat(QPainter& painter, TState state) const;
    void PaintCaption(QPainter& painter, const QPixmap& picture) const;
    void PaintFocusMark(QPainter& painter, const QPixmap& picture) const;
    QColor TextColorOver(const QPixmap& picture) const;

    std::array<QPixmap, 5> FPictures;
    bool FStretch = false;
    int FKeepL = 0;
    int FKeepR = 0;
    int FOffX = 0;
    bool FAutoSize = false;
    bool FStayDown = false;
    bool FHot = false;
    QColor FCaptionColor;
    // Lightness of the last picture measured, by its cache key.
    mutable qint64 FMeasuredKey = 0;
    mutable int FMeasuredLightness = 255;
};

// Draws picture into target with the ends kept: keepL pixels at the left and
// keepR at the right copied unscaled, the middle (and the height) stretched.
// Ends wider than the target share it in proportion.
void DrawThreeSlice(QPainter& painter, const QRect& target, const QPixmap& picture, int keepL, int keepR);
