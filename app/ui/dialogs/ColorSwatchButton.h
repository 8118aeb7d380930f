#pragma once
// A colour choice shown as a swatch: its menu offers the basic colours and a
// "Custom..." entry that opens the colour picker.
#include <QColor>
#include <QToolButton>

class QMenu;

class TColorSwatchButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ Color WRITE SetColor NOTIFY ColorChanged USER true)

public:
    explicit TColorSwatchButton(QWidget* parent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    // The entry that opens the colour picker (tests trigger it).
    QAction* CustomColorAction() const { return FCustomAction; }

signals:
    void ColorChanged(const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FillMenu();
    void PickCustomColor();
    void UpdateSwatch();

    QColor FColor = Qt::black;
    QMenu* FMenu;
    QAction* FCustomAction = nullptr;
};
