/*
 * Makes named pictures and picture buttons at fixed places, owned by the parent passed in, and
 * recolours a control's text through its palette.
 */
#include "FormParts.h"

#include "TqamButton.h"
#include "TqamImage.h"

TqamImage* MakeImage(QWidget* parent, const char* name, const QRect& place, bool stretch)
{
    auto* image = new TqamImage(parent);
    image->setObjectName(QString::fromUtf8(name));
    image->setGeometry(place);
    image->SetStretch(stretch);
    return image;
}

TqamButton* MakePictureButton(QWidget* parent, const char* name, const QRect& place, const QString& hint)
{
    auto* button = new TqamButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(place);
    button->setToolTip(hint);
    return button;
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    // The disabled shade has its brightness divided by 1.5: a grey of 200 becomes 133, while black
    // stays black and so looks the same when disabled.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color.darker(150));
    widget->setPalette(palette);
}
