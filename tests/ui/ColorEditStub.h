#pragma once
// A control with a colour property, as the colour edits of the settings have.
#include <QColor>
#include <QWidget>

class TColorEditStub : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ Color WRITE SetColor NOTIFY ColorChanged)

public:
    QColor Color() const { return FColor; }
    void SetColor(const QColor& color)
    {
        FColor = color;
        emit ColorChanged(color);
    }

signals:
    void ColorChanged(const QColor& color);

private:
    QColor FColor;
};
