/*
 * Paints the window frames and button faces as images. Each canvas function fills whole rows from
 * top to bottom, then paints the area outside the rounded outline and strokes the rim last, so the
 * rim lies over everything else. ButtonPicture cuts a piece of background, opens a painter with
 * antialiasing on and hands it to a face painter together with the face state. The face painters
 * blend over that background and keep no state between calls. One colour function shades the
 * caption rows of both canvases, so a button cut from one matches the other.
 */
#include "SkinArt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace SkinArt {

namespace {

constexpr int MAIN_CORNER = 48;    // the main window's outline rounding (ellipse size)
constexpr int DIALOG_CORNER = 37;  // the dialogs'
constexpr int CAPTION_ROWS = 27;   // caption band of both frames
// On the main canvas rows 0 to 26 are caption, 27 and 28 the groove, 29 to 69 the toolbar
// gradient, and 70 and 71 the two lines that close the band.
constexpr int MAIN_BAND_ROWS = 72; // caption and toolbar band of the main window
constexpr int DIALOG_BAND_ROWS = 32;

const QColor CaptionTop(166, 124, 60);
const QColor CaptionBottom(132, 93, 34);
const QColor ToolbarTop(124, 87, 30);
const QColor ToolbarBottom(108, 74, 18);

QPainterPath Outline(int w, int h, int corner)
{
    // The half-pixel inset centres a 1 px pen on the outermost pixels, so the stroke stays sharp
    // and inside the image. The corner value is a diameter and is halved here: 48 gives a radius
    // of 24.
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), corner / 2.0, corner / 2.0);
    return path;
}

// The dark outer rim and a light line just inside it, along the outline.
void DrawRim(QPainter& p, int w, int h, int corner)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rim, 1.0));
    p.drawPath(Outline(w, h, corner));
    QPainterPath inner;
    // One pixel further in on each side, with a radius one smaller, so both curves share their
    // centres and the light line keeps an even distance from the rim.
    inner.addRoundedRect(QRectF(1.5, 1.5, w - 3.0, h - 3.0), corner / 2.0 - 1, corner / 2.0 - 1);
    QColor shine(255, 228, 170, 70);
    p.setPen(QPen(shine, 1.0));
    p.drawPath(inner);
}

void FillRows(QImage& image, int from, int to, const std::function<QColor(int)>& colorOf)
{
    // The range is half open: row `to` is not painted.
    QPainter p(&image);
    for (int y = from; y < to; ++y)
        p.fillRect(0, y, image.width(), 1, colorOf(y));
}

// Outside the outline: the rim colour (the window mask cuts it away anyway).
void CutCorners(QImage& image, int corner)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(image.rect());
    // Uses the same path that DrawRim strokes, so the filled corners and the rim meet without a
    // gap.
    outside = outside.subtracted(Outline(image.width(), image.height(), corner));
    p.fillPath(outside, Rim);
}

// A rounded body shaded from top to bottom.
void GradientBody(QPainter& p, const QRectF& body, const QColor& top, const QColor& bottom, const QColor& border, double radius)
{
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(border, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);
}

}  // namespace

QColor Mix(const QColor& a, const QColor& b, double t)
{
    // Values outside 0 to 1 give the nearer end colour instead of an invalid one. Alpha is blended
    // like the other channels.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QImage NewImage(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels, so the fill is needed even for a
    // transparent picture.
    image.fill(fill);
    return image;
}

QColor CaptionBand(int y)
{
    // Dividing by 26 makes row 0 exactly CaptionTop and row 26 exactly CaptionBottom; later rows
    // keep the bottom colour.
    if (y < CAPTION_ROWS)
        return Mix(CaptionTop, CaptionBottom, y / double(CAPTION_ROWS - 1));
    return CaptionBottom;
}

QImage MainCanvas()
{
    QImage image = NewImage(MAIN_W, MAIN_H, Window);
    FillRows(image, 0, MAIN_BAND_ROWS, [](int y) {
        if (y < CAPTION_ROWS)
            return CaptionBand(y);
        if (y == CAPTION_ROWS)
            return QColor(96, 64, 16);                 // the groove under the caption
        if (y == CAPTION_ROWS + 1)
            return QColor(150, 110, 50);
        if (y >= MAIN_BAND_ROWS - 2)
            return y == MAIN_BAND_ROWS - 2 ? QColor(82, 55, 12) : QColor(132, 96, 40);
        // The divisor is 40, so t runs from 0 at row 29 to 1 at row 69, the last row before the
        // closing lines.
        return Mix(ToolbarTop, ToolbarBottom, (y - CAPTION_ROWS - 2) / double(MAIN_BAND_ROWS - CAPTION_ROWS - 5));
    });
    // A groove that sets the settings area apart from the task list above it.
    QPainter p(&image);
    // Rows 360 and 361, from x = 14 up to 870. They are the second and third rows of the bottom
    // frame pieces, which are cut from row 359 down.
    p.fillRect(14, MAIN_H - 121 + 1, MAIN_W - 24, 1, QColor(84, 56, 12));
    p.fillRect(14, MAIN_H - 121 + 2, MAIN_W - 24, 1, QColor(128, 92, 36));
    // An image takes one active painter at a time, so this one must end before CutCorners opens
    // its own.
    p.end();
    CutCorners(image, MAIN_CORNER);
    QPainter rim(&image);
    DrawRim(rim, MAIN_W, MAIN_H, MAIN_CORNER);
    return image;
}

QImage DialogCanvas()
{
    QImage image = NewImage(DIALOG_W, DIALOG_H, Window);
    constexpr int border = 4;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 0, DIALOG_W, DIALOG_BAND_ROWS, Window);
    // Rows 27 to 31 fade from CaptionBottom to Window in quarters: t is 0, 0.25, 0.5, 0.75 and 1.
    for (int y = 0; y < DIALOG_BAND_ROWS; ++y)
        p.fillRect(0, y, DIALOG_W, 1, y < CAPTION_ROWS ? CaptionBand(y) : Mix(CaptionBottom, Window, (y - CAPTION_ROWS) / 4.0));
    // The white client inside a thin border; its lower corners follow the outline.
    QPainterPath client;
    // The radius is 18.5 - 4 = 14.5. The shape starts at y = 15.5, so its upper rounding ends at
    // 30, above the band's end at 32, and is cut off by `below`. What remains has a straight top
    // and round lower corners.
    const double r = DIALOG_CORNER / 2.0 - border;
    client.addRoundedRect(QRectF(border, DIALOG_BAND_ROWS - r - 2, DIALOG_W - 2 * border, DIALOG_H - border - DIALOG_BAND_ROWS + r + 2), r, r);
    QPainterPath below;
    below.addRect(0, DIALOG_BAND_ROWS, DIALOG_W, DIALOG_H);
    p.fillPath(client.intersected(below), Qt::white);
    p.setPen(QPen(QColor(70, 47, 10), 1.0));
    p.setBrush(Qt::NoBrush);
    p.setClipPath(below);
    p.drawPath(client);
    // The line below lies on row 31, outside the clip, and would vanish if clipping stayed on.
    p.setClipping(false);
    p.fillRect(border, DIALOG_BAND_ROWS - 1, DIALOG_W - 2 * border, 1, QColor(86, 58, 13));
    p.end();
    CutCorners(image, DIALOG_CORNER);
    QPainter rim(&image);
    DrawRim(rim, DIALOG_W, DIALOG_H, DIALOG_CORNER);
    return image;
}

QImage ButtonPicture(const QImage& host, QPoint at, QSize size, TFace face, const TFacePainter& paint)
{
    // Whatever the face leaves unpainted or translucent shows this piece of the host, so the
    // picture blends in where `at` matches the button's place.
    QImage image = host.copy(QRect(at, size)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, QRectF(0, 0, size.width(), size.height()), face);
    return image;
}

QImage ButtonPicture(const QColor& background, QSize size, TFace face, const TFacePainter& paint)
{
    return ButtonPicture(NewImage(size.width(), size.height(), background), QPoint(0, 0), size, face, paint);
}

void PillFace(QPainter& p, const QRectF& box, TFace face)
{
    QColor top(190, 144, 70), bottom(142, 99, 34), border(86, 57, 12);
    if (face == TFace::Hot) {
        top = QColor(212, 166, 90);
        bottom = QColor(162, 116, 46);
    } else if (face == TFace::Down) {
        // The pressed face is darker at the top than at the bottom, the reverse of the normal one,
        // which makes it look sunk. It also goes without the highlight line.
        top = QColor(124, 84, 26);
        bottom = QColor(156, 112, 46);
    } else if (face == TFace::Disabled) {
        top = QColor(206, 198, 184);
        bottom = QColor(186, 178, 164);
        border = QColor(150, 140, 124);
    }
    GradientBody(p, box.adjusted(0.5, 0.5, -0.5, -0.5), top, bottom, border, 5);
    if (face != TFace::Down && face != TFace::Disabled) {
        p.setPen(QPen(QColor(255, 236, 196, 110), 1.0));
        p.drawLine(QPointF(box.left() + 5, box.top() + 1.5), QPointF(box.right() - 5, box.top() + 1.5));
    }
}

void PlateFace(QPainter& p, const QRectF& box, TFace face, double radius)
{
    // Normal and Disabled leave the background untouched.
    if (face != TFace::Hot && face != TFace::Down)
        return;
    const QRectF plate = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
    if (face == TFace::Hot) {
        fill.setColorAt(0, QColor(255, 240, 210, 80));
        fill.setColorAt(1, QColor(255, 240, 210, 30));
        p.setPen(QPen(QColor(255, 236, 200, 120), 1.0));
    } else {
        fill.setColorAt(0, QColor(40, 24, 0, 90));
        fill.setColorAt(1, QColor(40, 24, 0, 50));
        p.setPen(QPen(QColor(50, 32, 4, 150), 1.0));
    }
    p.setBrush(fill);
    p.drawRoundedRect(plate, radius, radius);
}

void PlayerFace(QPainter& p, const QRectF& box, TFace face)
{
    QColor top(92, 62, 14), bottom(66, 44, 8), border(150, 110, 50);
    if (face == TFace::Hot) {
        top = QColor(128, 90, 30);
        bottom = QColor(92, 62, 14);
        border = QColor(200, 156, 86);
    } else if (face == TFace::Down) {
        top = QColor(52, 34, 4);
        bottom = QColor(74, 50, 10);
    } else if (face == TFace::Disabled) {
        top = QColor(100, 70, 20);
        bottom = QColor(92, 64, 18);
        border = QColor(120, 88, 36);
    }
    GradientBody(p, box.adjusted(1.5, 1.5, -1.5, -1.5), top, bottom, border, 5);
}

void RunFace(QPainter& p, const QRectF& box, TFace face, const QColor& top, const QColor& bottom, const QColor& border)
{
    QColor t = top, b = bottom, e = border;
    if (face == TFace::Hot) {
        t = t.lighter(112);
        b = b.lighter(112);
    } else if (face == TFace::Down) {
        std::swap(t, b);
        t = t.darker(112);
    } else if (face == TFace::Disabled) {
        // Disabled turns both colours to grey and moves them 35% towards Window. A top of (255,
        // 206, 104) has grey 206 and becomes about (170, 159, 140).
        const int gt = qGray(t.rgb()), gb = qGray(b.rgb());
        t = Mix(QColor(gt, gt, gt), Window, 0.35);
        b = Mix(QColor(gb, gb, gb), Window, 0.35);
        e = QColor(90, 66, 30);
    }
    // A soft shadow under the body.
    const QRectF body = box.adjusted(4.5, 3.5, -4.5, -6.5);
    // Three faint shapes overlap, so the shadow is darkest next to the body. In a 122 x 52 box the
    // body ends at 45.5 and the largest shape at 51, which is why the bottom margin is the widest.
    for (int i = 3; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 18, 0, 26));
        p.drawRoundedRect(body.translated(0, 1.5).adjusted(-i, -i + 1, i, i + 1), 12 + i, 12 + i);
    }
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, t);
    fill.setColorAt(1, b);
    p.setPen(QPen(e, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(body, 12, 12);
    if (face != TFace::Down && face != TFace::Disabled) {
        // Gloss on the upper half.
        QPainterPath gloss;
        gloss.addRoundedRect(body.adjusted(2, 2, -2, -body.height() / 2), 10, 10);
        QLinearGradient shine(body.topLeft(), QPointF(body.left(), body.center().y()));
        shine.setColorAt(0, QColor(255, 255, 255, 110));
        shine.setColorAt(1, QColor(255, 255, 255, 10));
        p.fillPath(gloss, shine);
    }
}

QColor InkFor(TFace face)
{
    switch (face) {
    case TFace::Hot:
        return QColor(255, 255, 255);
    case TFace::Down:
        return QColor(240, 226, 200);
    case TFace::Disabled:
        return QColor(196, 168, 122, 150);
    default:
        return Cream;
    }
}

void FitText(QPainter& p, const QRectF& box, const QString& text, const QString& family, int maxPixel, bool bold)
{
    QFont font(family);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Tries sizes downwards until the width fits; height is not checked. Text too wide even at 5
    // px is drawn at 5 px. The colour is the painter's current pen, so callers set it first.
    for (int pixel = maxPixel; pixel >= 5; --pixel) {
        font.setPixelSize(pixel);
        if (QFontMetricsF(font).horizontalAdvance(text) <= box.width())
            break;
    }
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace SkinArt
