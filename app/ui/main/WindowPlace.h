#pragma once
// The main window's size and place as the configuration keeps them between
// runs: "left,top,width,height", and ",max" when it was maximised.
#include <QList>
#include <QRect>
#include <QString>

QString WindowPlaceText(const QRect& normal, bool maximized);

// The place to open at, from the kept text: invalid when the text is not
// readable or its caption would lie off every screen (a screen since
// unplugged); the size is at least minimum. maximized (may be null) receives
// the flag.
QRect RestoredWindowPlace(const QString& text, const QSize& minimum, const QList<QRect>& screens, bool* maximized);
