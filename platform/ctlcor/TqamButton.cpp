/*
 * Draws a button from one picture per state, or as a flat rounded box when it has none. Each paint
 * asks CurrentState for the state and PictureFor for its picture, draws that or the flat box, then
 * puts the caption and the keyboard focus mark on top. The caption's colour follows the picture's
 * lightness unless a colour was set. Setters store their value and request a repaint; the up
 * picture also determines the size when automatic sizing is on.
 */
#include "TqamButton.h"

#include "Qamfunction.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int FLAT_RADIUS = 3;
constexpr int FLAT_PADDING = 12;
constexpr int FLAT_HEIGHT = 23;

// Mean lightness (0..255) of the middle of the picture, where the caption
// sits (a picture's rim and the background around its body do not count).
int MeanLightness(const QImage& image)
{
    // No picture counts as light, which leads to dark text.
    if (image.isNull())
        return 255;
    // For a picture of 100 x 40 this is the block of 50 x 16 at (25, 12). The lower bound of 1
    // keeps it from being empty on tiny pictures.
    const QRect middle(image.width() / 4, image.height() * 3 / 10, std::max(1, image.width() / 2),
                       std::max(1, image.height() * 2 / 5));
    // Shrinking to 8 x 4 does most of the averaging, so the loop below looks at 32 pixels whatever
    // the picture's size.
    const QImage small = image.copy(middle)
                             .scaled(8, 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    long long sum = 0;
    long long weight = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QColor c = QColor::fromRgba(small.pixel(x, y));
            // Weighted by opacity, so the colour stored in transparent pixels does not count.
            sum += static_cast<long long>(c.lightness()) * c.alpha();
            weight += c.alpha();
        }
    return weight == 0 ? 255 : static_cast<int>(sum / weight);
}

}  // namespace

void DrawThreeSlice(QPainter& painter, const QRect& target, const QPixmap& picture, int keepL, int keepR)
{
    if (picture.isNull() || target.isEmpty())
        return;
    const int sw = picture.width();
    const int sh = picture.height();
    // Keeps both ends inside the picture, the left one first: for a width of 20, ends of 15 and 10
    // become 15 and 5.
    keepL = std::clamp(keepL, 0, sw);
    keepR = std::clamp(keepR, 0, sw - keepL);
    int destL = keepL;
    int destR = keepR;
    if (destL + destR > target.width()) {
        // Too narrow for both ends: each end gets its share of the width.
        const int ends = std::max(1, keepL + keepR);
        // With ends of 10 and 30 in a target of 20, the left gets 20 * 10 / 40 = 5 and the right
        // the remaining 15, so rounding leaves no gap.
        destL = target.width() * keepL / ends;
        destR = target.width() - destL;
    }
    const int x = target.x();
    const int y = target.y();
    const int h = target.height();
    if (destL > 0)
        painter.drawPixmap(QRect(x, y, destL, h), picture, QRect(0, 0, keepL, sh));
    // The middle alone is stretched across the width: a picture 40 wide with ends of 10 spreads
    // its middle 20 over 80 pixels of a target of 100.
    const int midW = target.width() - destL - destR;
    const int srcMidW = sw - keepL - keepR;
    if (midW > 0 && srcMidW > 0)
        painter.drawPixmap(QRect(x + destL, y, midW, h), picture, QRect(keepL, 0, srcMidW, sh));
    if (destR > 0)
        painter.drawPixmap(QRect(x + target.width() - destR, y, destR, h), picture,
                           QRect(sw - keepR, 0, keepR, sh));
}

TqamButton::TqamButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

bool TqamButton::LoadBitmap(TState state, const QString& file)
{
    const QPixmap picture = ReadPictureFile(file);
    // A failed load leaves the state's former picture in place.
    if (picture.isNull())
        return false;
    SetBitmap(state, picture);
    return true;
}

void TqamButton::SetBitmap(TState state, const QPixmap& picture)
{
    FPictures[state] = picture;
    // The other states' pictures never change the button's size.
    if (state == bsUp)
        ApplyAutoSize();
    updateGeometry();
    update();
}

QPixmap TqamButton::Bitmap(TState state) const
{
    return FPictures[state];
}

void TqamButton::AssignBitmap(const TqamButton& source)
{
    // Takes over the pictures only; stretching, offset, caption colour and the down state remain
    // this button's own.
    FPictures = source.FPictures;
    ApplyAutoSize();
    updateGeometry();
    update();
}

void TqamButton::SetStretch(bool stretch)
{
    FStretch = stretch;
    update();
}

void TqamButton::SetStretchKeepL(int pixels)
{
    // Only negative values are corrected here; the upper bound depends on the picture and is
    // applied in DrawThreeSlice.
    FKeepL = std::max(0, pixels);
    update();
}

void TqamButton::SetStretchKeepR(int pixels)
{
    FKeepR = std::max(0, pixels);
    update();
}

void TqamButton::SetOffX(int offset)
{
    FOffX = offset;
    update();
}

void TqamButton::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    ApplyAutoSize();
}

void TqamButton::SetStayDown(bool stayDown)
{
    FStayDown = stayDown;
    update();
}

void TqamButton::SetCaptionColor(const QColor& color)
{
    FCaptionColor = color;
    update();
}

TqamButton::TState TqamButton::CurrentState() const
{
    // The order sets the precedence: disabled beats everything, a press shows even on a button
    // that stays down, and hovering counts only when nothing else applies.
    if (!isEnabled())
        return bsDisabled;
    if (isDown())
        return bsDown;
    if (FStayDown || (isCheckable() && isChecked()))
        return bsStayDown;
    if (FHot)
        return bsHot;
    return bsUp;
}

QSize TqamButton::sizeHint() const
{
    // Measured in logical pixels: a picture 200 pixels wide with a device pixel ratio of 2 asks
    // for 100.
    if (!FPictures[bsUp].isNull())
        return FPictures[bsUp].deviceIndependentSize().toSize();
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // A caption 60 pixels wide gives 60 + 2 * 12 = 84 by 23.
    return {std::max(FLAT_HEIGHT, textWidth + 2 * FLAT_PADDING), FLAT_HEIGHT};
}

QSize TqamButton::minimumSizeHint() const
{
    return FAutoSize ? sizeHint() : QSize(8, 8);
}

const QPixmap& TqamButton::PictureFor(TState state) const
{
    // Falls back from the state's own picture to the down picture (for staying down only), then to
    // the up picture. The result is null when that is missing too, which makes paintEvent draw the
    // flat box.
    if (!FPictures[state].isNull())
        return FPictures[state];
    if (state == bsStayDown && !FPictures[bsDown].isNull())
        return FPictures[bsDown];
    return FPictures[bsUp];
}

void TqamButton::ApplyAutoSize()
{
    if (FAutoSize && !FPictures[bsUp].isNull())
        resize(FPictures[bsUp].deviceIndependentSize().toSize());
}

void TqamButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const TState state = CurrentState();
    const QPixmap& picture = PictureFor(state);
    if (picture.isNull()) {
        PaintFlat(painter, state);
    } else {
        // Without a picture of its own a disabled button fades its up picture.
        if (state == bsDisabled && FPictures[bsDisabled].isNull())
            painter.setOpacity(0.5);
        PaintPicture(painter, picture);
        // Back to full opacity, because the caption applies its own fading and would otherwise be
        // faded twice.
        painter.setOpacity(1.0);
    }
    PaintCaption(painter, picture);
    // The mark shows where the keyboard is, not after a mouse click.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        PaintFocusMark(painter, picture);
}

void TqamButton::PaintPicture(QPainter& painter, const QPixmap& picture) const
{
    if (FStretch)
        DrawThreeSlice(painter, rect(), picture, FKeepL, FKeepR);
    else
        painter.drawPixmap(0, 0, picture);
}

void TqamButton::PaintFlat(QPainter& painter, TState state) const
{
    const QPalette& pal = palette();
    QColor fill = pal.color(QPalette::Button);
    if (state == bsHot)
        fill = fill.lighter(112);
    else if (state == bsDown || state == bsStayDown)
        fill = fill.darker(118);
    QColor border = pal.color(QPalette::Mid);
    // Comes last so that the disabled colours replace whatever was chosen above.
    if (state == bsDisabled) {
        fill = pal.color(QPalette::Disabled, QPalette::Button);
        border = pal.color(QPalette::Disabled, QPalette::Mid);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(border);
    painter.setBrush(fill);
    // The half-pixel inset puts the one-pixel border on pixel centres; on whole coordinates
    // antialiasing would smear it over two pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), FLAT_RADIUS, FLAT_RADIUS);
}

QColor TqamButton::TextColorOver(const QPixmap& picture) const
{
    if (FCaptionColor.isValid())
        return isEnabled() ? FCaptionColor : QColor(FCaptionColor.red(), FCaptionColor.green(), FCaptionColor.blue(), 130);
    if (picture.isNull())
        return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    // Measuring converts the picture to an image, so the result is kept until a picture with
    // another key is drawn. Only one result is remembered; a state with a different picture is
    // measured again.
    if (picture.cacheKey() != FMeasuredKey) {
        FMeasuredKey = picture.cacheKey();
        FMeasuredLightness = MeanLightness(picture.toImage());
    }
    // A lightness of 139 still gets the light text, 140 the dark one.
    const bool dark = FMeasuredLightness < 140;
    QColor color = dark ? QColor(255, 248, 235) : QColor(40, 30, 20);
    if (!isEnabled())
        color.setAlpha(130);
    return color;
}

void TqamButton::PaintCaption(QPainter& painter, const QPixmap& picture) const
{
    if (text().isEmpty())
        return;
    // Shifts the whole area, so the caption is centred around a point FOffX pixels to the side.
    QRect area = rect().translated(FOffX, 0);
    // The caption drops a pixel during the press itself, not while the button merely stays down.
    if (isDown())
        area.translate(0, 1);
    painter.setPen(TextColorOver(picture));
    painter.setFont(font());
    painter.drawText(area, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void TqamButton::PaintFocusMark(QPainter& painter, const QPixmap& picture) const
{
    // A dotted outline just inside the edge, in the caption's colour so it
    // shows on light and dark pictures alike.
    QColor color = TextColorOver(picture);
    color.setAlpha(200);
    QPen pen(color, 1, Qt::DotLine);
    // Turned off because PaintFlat may have left it on, and it would blur the dots.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    const int inset = std::min(width(), height()) >= 20 ? 3 : 1;
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the extra
    // 1. At width 100 and inset 3 the outline runs from column 3 to 96, leaving three free on both
    // sides.
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

void TqamButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Shows the button pressed for a moment before it clicks, so the key gives the same
        // feedback as the mouse.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TqamButton::enterEvent(QEnterEvent* event)
{
    FHot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TqamButton::leaveEvent(QEvent* event)
{
    FHot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TqamButton::changeEvent(QEvent* event)
{
    // Hovering is forgotten on disabling, so the button does not come back looking hovered after
    // the mouse has gone; the next enter event sets it again.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        FHot = false;
    QAbstractButton::changeEvent(event);
}
