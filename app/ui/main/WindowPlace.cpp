#include "WindowPlace.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace {
const QString MAXIMIZED_WORD = QStringLiteral("max");
// The part of the caption that must be on a screen to drag the window back.
constexpr QSize CAPTION_GRIP{100, 20};

// place with its size bounded to screen, down to minimum, and moved into it;
// on a screen smaller than minimum the top-left corner, where the caption
// starts, stays on the screen.
QRect FittedInto(const QRect& place, const QSize& minimum, const QRect& screen)
{
    QRect fitted(place.topLeft(), place.size().boundedTo(screen.size()).expandedTo(minimum));
    fitted.moveRight(std::min(fitted.right(), screen.right()));
    fitted.moveBottom(std::min(fitted.bottom(), screen.bottom()));
    fitted.moveTopLeft(QPoint(std::max(fitted.left(), screen.left()), std::max(fitted.top(), screen.top())));
    return fitted;
}

// A kept place that the screens show whole stays as it is, across several
// screens too. One that runs off them (kept on a larger screen, since
// unplugged) is fitted into the screen its caption lies on, so that the
// buttons along its bottom and right can be reached.
QRect FitOnScreens(const QRect& place, const QSize& minimum, const QList<QRect>& screens, const QRect& gripScreen)
{
    QRegion uncovered(place);
    for (const QRect& screen : screens)
        uncovered -= screen;
    return uncovered.isEmpty() ? place : FittedInto(place, minimum, gripScreen);
}
} // namespace

QString WindowPlaceText(const QRect& normal, bool maximized)
{
    QString text = QStringLiteral("%1,%2,%3,%4").arg(normal.x()).arg(normal.y()).arg(normal.width()).arg(normal.height());
    if (maximized)
        text += QLatin1Char(',') + MAXIMIZED_WORD;
    return text;
}

QRect RestoredWindowPlace(const QString& text, const QSize& minimum, const QList<QRect>& screens, bool* maximized)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4 && !(parts.size() == 5 && parts[4].trimmed() == MAXIMIZED_WORD))
        return {};
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return {};
    const QRect place(QPoint(numbers[0], numbers[1]), QSize(numbers[2], numbers[3]).expandedTo(minimum));
    const QRect grip(place.topLeft(), CAPTION_GRIP);
    const auto gripScreen = std::find_if(screens.begin(), screens.end(), [&grip](const QRect& screen) {
        return screen.intersected(grip).size() == CAPTION_GRIP;
    });
    if (gripScreen == screens.end())
        return {};
    if (maximized)
        *maximized = parts.size() == 5;
    return FitOnScreens(place, minimum, screens, *gripScreen);
}

QRect FirstWindowPlace(const QSize& size, const QSize& minimum, const QRect& screen)
{
    QRect centred(QPoint(), size);
    centred.moveCenter(screen.center());
    return FittedInto(centred, minimum, screen);
}

bool RestoreWindowPlace(QWidget& window, const QString& text)
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    bool maximized = false;
    const QRect place = RestoredWindowPlace(text, window.minimumSize(), screens, &maximized);
    if (place.isValid()) {
        window.setGeometry(place);
        return maximized;
    }
    if (const QScreen* screen = window.screen())
        window.setGeometry(FirstWindowPlace(window.size(), window.minimumSize(), screen->availableGeometry()));
    return false;
}
