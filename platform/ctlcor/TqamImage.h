#pragma once
// A picture control: the frame pieces of the skinned windows and picture
// previews. Mouse presses it has no listener for pass on to the parent, so a
// form can drag its caption over a frame picture.
#include <QPixmap>
#include <QWidget>

class TqamImage : public QWidget
{
    Q_OBJECT
public:
    explicit TqamImage(QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    // False, and the picture unchanged, when the file is no readable picture.
    bool LoadPicture(const QString& file);
    QPixmap Picture() const { return FPicture; }

    // Stretched: the picture fills the control; else drawn at its own size
    // from the top-left corner.
    void SetStretch(bool stretch);
    bool Stretch() const { return FStretch; }
    // Stretching keeps the picture's proportions, centred in the control.
    void SetProportional(bool proportional);
    bool Proportional() const { return FProportional; }
    // The control's size follows the picture.
    void SetAutoSize(bool autoSize);
    bool AutoSize() const { return FAutoSize; }

    QSize sizeHint() const override;

signals:
    void Clicked();
    void DoubleClicked();
    // Position in the control's coordinates, with or without a button held.
    void MouseMoved(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    bool WantsClicks() const;
    void ApplyAutoSize();

    QPixmap FPicture;
    bool FStretch = false;
    bool FProportional = false;
    bool FAutoSize = false;
    bool FPressed = false;
};
