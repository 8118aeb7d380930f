#pragma once
// The main window's size and place as the configuration keeps them between
// runs: "left,top,width,height", and ",max" when it was maximised.
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

QString WindowPlaceText(const QRect& normal, bool maximized);

// The place to open at, from the kept text: invalid when the text is not
// readable or its caption would lie off every screen (a screen since
// unplugged); the size is at least minimum. A place the screens do not show
// whole is fitted into the screen its caption lies on. maximized (may be null)
// receives the flag.
QRect RestoredWindowPlace(const QString& text, const QSize& minimum, const QList<QRect>& screens, bool* maximized);

// The place of a window of size with nothing kept: centred on the screen's
// free area. A screen too narrow or too low for size gets a window that fits
// it, down to minimum; one smaller still shows the window's top-left corner,
// where its caption starts.
QRect FirstWindowPlace(const QSize& size, const QSize& minimum, const QRect& screen);

// Puts window where the kept text says (RestoredWindowPlace over the screens
// there are), or else at FirstWindowPlace on its screen; true when it should
// open maximised.
bool RestoreWindowPlace(QWidget& window, const QString& text);
