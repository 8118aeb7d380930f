#pragma once
// Small helpers the main window's parts share to make their skinned controls.
#include <QRect>
#include <QString>

class QColor;
class QWidget;
class TqamButton;
class TqamImage;

// A picture control with its skin name at its place.
TqamImage* MakeImage(QWidget* parent, const char* name, const QRect& place, bool stretch);
// A picture button with its skin name, place and hint.
TqamButton* MakePictureButton(QWidget* parent, const char* name, const QRect& place, const QString& hint);
// Text in colour, a darker shade of it while disabled.
void SetTextColor(QWidget* widget, const QColor& color);
