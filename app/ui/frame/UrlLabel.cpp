/*
 * Draws a label as blue underlined text and sends a left click, Enter or Space through one opening
 * step, which signals first and then hands over the address.
 */
#include "UrlLabel.h"

#include "Prompts.h"

#include <QKeyEvent>
#include <QMouseEvent>

TUrlLabel::TUrlLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 238));
    setPalette(colours);
}

void TUrlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the label before the release opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Open();
    QLabel::mouseReleaseEvent(event);
}

void TUrlLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Open();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TUrlLabel::Open()
{
    emit Clicked();
    // Without an address the signal still goes out, but nothing is opened.
    if (!FUrl.isEmpty())
        Prompts().OpenUrl(FUrl);
}
