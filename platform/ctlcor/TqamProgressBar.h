#pragma once
// A flat progress bar: a light bar on the window colour inside a rounded
// border, no text.
#include <QColor>
#include <QWidget>

class TqamProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit TqamProgressBar(QWidget* parent = nullptr);

    // Clamped to 0..100.
    void SetPercent(int percent);
    int Percent() const { return FPercent; }
    void SetBarColor(const QColor& color);
    QColor BarColor() const { return FBarColor; }
    void SetBackColor(const QColor& color);
    QColor BackColor() const { return FBackColor; }

    QSize sizeHint() const override { return {150, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FPercent = 0;
    QColor FBarColor = Qt::white;
    QColor FBackColor = QColor(104, 71, 16);
};
