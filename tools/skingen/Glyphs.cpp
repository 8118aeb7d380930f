/*
 * Draws the icons as vector shapes that fit a box of any size. Each public function maps the box
 * to a 24 x 24 grid through TGrid and gives its coordinates, pen widths and radii in grid units,
 * so the proportions hold at every scale. Helpers supply the shared parts: the sheet of paper, the
 * round badge, the triangle and the status disc. Later shapes cover earlier ones, so the order of
 * the draw calls matters. Apart from ArrowDown, the functions leave their pen and brush set on the
 * painter, so a caller that needs its own must save them.
 */
#include "Glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace Glyphs {

namespace {

// Coordinates in a 24 x 24 design grid, scaled into the box.
class TGrid
{
public:
    // The shorter side sets the scale and the grid is centred on the longer one: a box of 48 x 24
    // at the origin gives scale 1 and origin (12, 0). FOrigin is computed from FScale, so FScale
    // must stay declared first.
    explicit TGrid(const QRectF& box)
        : FScale(std::min(box.width(), box.height()) / 24.0)
        , FOrigin(box.center().x() - 12 * FScale, box.center().y() - 12 * FScale)
    {
    }
    // P is for positions, as it adds the origin; S is for lengths such as radii and pen widths,
    // which must not be shifted.
    QPointF P(double x, double y) const { return FOrigin + QPointF(x * FScale, y * FScale); }
    QRectF R(double x, double y, double w, double h) const { return {P(x, y), QSizeF(w * FScale, h * FScale)}; }
    double S(double v) const { return v * FScale; }

private:
    double FScale;
    QPointF FOrigin;
};

QPen Stroke(const TGrid& g, const QColor& ink, double width)
{
    QPen pen(ink, g.S(width));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Outline with the top right corner cut off at 45 degrees, 5 units along each edge, so w and h
// must be larger than that.
QPainterPath Sheet(const TGrid& g, double x, double y, double w, double h)
{
    const double fold = 5;
    QPainterPath path;
    path.moveTo(g.P(x, y));
    path.lineTo(g.P(x + w - fold, y));
    path.lineTo(g.P(x + w, y + fold));
    path.lineTo(g.P(x + w, y + h));
    path.lineTo(g.P(x, y + h));
    path.closeSubpath();
    return path;
}

void DrawSheet(QPainter& p, const TGrid& g, double x, double y, double w, double h, const QColor& ink)
{
    QColor paper = ink;
    // The paper is a faint tint of the ink: opaque ink gives alpha 40, ink at alpha 150 gives 23.
    // Whatever lies behind the sheet shows through.
    paper.setAlpha(ink.alpha() * 40 / 255);
    p.setPen(Stroke(g, ink, 1.6));
    p.setBrush(paper);
    p.drawPath(Sheet(g, x, y, w, h));
    p.setBrush(Qt::NoBrush);
    // Must equal the fold in Sheet, or the flap would not meet the cut corner. The brush was
    // cleared before, since drawPath would also fill this open path.
    const double fold = 5;
    QPainterPath corner;
    corner.moveTo(g.P(x + w - fold, y));
    corner.lineTo(g.P(x + w - fold, y + fold));
    corner.lineTo(g.P(x + w, y + fold));
    p.drawPath(corner);
    // Text lines on the sheet.
    p.setPen(Stroke(g, ink, 1.2));
    // The number of lines follows from the height. With y = 2 and h = 19 they lie at 10, 13.2 and
    // 16.4; the next, 19.6, is past the limit of 18.
    for (double ly = y + 8; ly < y + h - 3; ly += 3.2)
        p.drawLine(g.P(x + 3, ly), g.P(x + w - 4, ly));
}

void Badge(QPainter& p, const TGrid& g, double cx, double cy, double r, const QColor& fill, double alpha)
{
    QColor c = fill;
    c.setAlphaF(alpha);
    // The gradient centre sits up and to the left of the badge centre, which makes the disc look
    // lit from there. Alpha runs from 0 to 1 and fades fill and outline together: at 0.5 the
    // outline has alpha 80.
    QRadialGradient grad(g.P(cx - r / 3, cy - r / 3), g.S(r * 1.4));
    grad.setColorAt(0, c.lighter(130));
    grad.setColorAt(1, c);
    p.setPen(QPen(QColor(40, 24, 0, int(160 * alpha)), g.S(1.0)));
    p.setBrush(grad);
    p.drawEllipse(g.P(cx, cy), g.S(r), g.S(r));
}

// Both directions fill the same x, y, w, h rectangle, with the tip halfway down the right or the
// left side.
QPainterPath Triangle(const TGrid& g, double x, double y, double w, double h, bool right)
{
    QPainterPath path;
    if (right) {
        path.moveTo(g.P(x, y));
        path.lineTo(g.P(x + w, y + h / 2));
        path.lineTo(g.P(x, y + h));
    } else {
        path.moveTo(g.P(x + w, y));
        path.lineTo(g.P(x, y + h / 2));
        path.lineTo(g.P(x + w, y + h));
    }
    path.closeSubpath();
    return path;
}

void StatusDisc(QPainter& p, const QRectF& box, const QColor& light, const QColor& dark)
{
    const TGrid g(box);
    QRadialGradient grad(g.P(9, 8), g.S(14));
    grad.setColorAt(0, light);
    grad.setColorAt(1, dark);
    p.setPen(QPen(dark.darker(130), g.S(1.2)));
    p.setBrush(grad);
    // The pen adds 0.6 on each side, so the disc reaches from 0.9 to 23.1 and is not clipped by
    // the box.
    p.drawEllipse(g.R(1.5, 1.5, 21, 21));
}

}  // namespace

void Document(QPainter& p, const QRectF& box, const QColor& ink)
{
    DrawSheet(p, TGrid(box), 4, 2, 15, 19, ink);
}

void AddDocument(QPainter& p, const QRectF& box, const QColor& ink, double alpha)
{
    const TGrid g(box);
    DrawSheet(p, g, 3, 1.5, 14, 18, ink);
    // Drawn after the sheet to cover its lower right corner: centre 17 and radius 6 span 11 to 23.
    // The plus fades with the badge through the same alpha, while the sheet depends on the ink
    // alone.
    Badge(p, g, 17, 17, 6, QColor(58, 170, 72), alpha);
    p.setPen(Stroke(g, QColor(255, 255, 255, int(255 * alpha)), 2.0));
    p.drawLine(g.P(17, 13.5), g.P(17, 20.5));
    p.drawLine(g.P(13.5, 17), g.P(20.5, 17));
}

void RemoveDocument(QPainter& p, const QRectF& box, const QColor& ink, double alpha)
{
    const TGrid g(box);
    DrawSheet(p, g, 3, 1.5, 14, 18, ink);
    Badge(p, g, 17, 17, 6, QColor(212, 64, 48), alpha);
    p.setPen(Stroke(g, QColor(255, 255, 255, int(255 * alpha)), 2.0));
    p.drawLine(g.P(13.5, 17), g.P(20.5, 17));
}

void RemoveAll(QPainter& p, const QRectF& box, const QColor& ink, double alpha)
{
    const TGrid g(box);
    QColor back = ink;
    back.setAlpha(ink.alpha() * 150 / 255);
    // The rear sheet is drawn first and with weaker ink, 150 for an opaque colour, so that it
    // recedes. Its lines remain visible through the thin paper of the front one.
    DrawSheet(p, g, 6, 0.5, 12, 15, back);
    DrawSheet(p, g, 2, 4, 13, 17, ink);
    Badge(p, g, 17.5, 17.5, 5.8, QColor(212, 64, 48), alpha);
    p.setPen(Stroke(g, QColor(255, 255, 255, int(255 * alpha)), 1.8));
    p.drawLine(g.P(15.2, 15.2), g.P(19.8, 19.8));
    p.drawLine(g.P(19.8, 15.2), g.P(15.2, 19.8));
}

void ArrowUp(QPainter& p, const QRectF& box, const QColor& ink)
{
    const TGrid g(box);
    QPainterPath arrow;
    arrow.moveTo(g.P(12, 3));
    arrow.lineTo(g.P(20.5, 12));
    arrow.lineTo(g.P(15, 12));
    arrow.lineTo(g.P(15, 21));
    arrow.lineTo(g.P(9, 21));
    arrow.lineTo(g.P(9, 12));
    arrow.lineTo(g.P(3.5, 12));
    arrow.closeSubpath();
    QColor fill = ink;
    fill.setAlpha(ink.alpha() * 70 / 255);
    p.setPen(Stroke(g, ink, 1.6));
    p.setBrush(fill);
    p.drawPath(arrow);
}

void ArrowDown(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.save();
    // Turns the painter about the centre of the box, so the arrow stays in the same square.
    // Without the last translate it would turn about the painter's origin and land elsewhere.
    p.translate(box.center());
    p.rotate(180);
    p.translate(-box.center());
    ArrowUp(p, box, ink);
    p.restore();
}

void Gear(QPainter& p, const QRectF& box, const QColor& ink)
{
    const TGrid g(box);
    QPainterPath gear;
    constexpr int teeth = 8;
    const double outer = 10.0, inner = 7.6;
    for (int i = 0; i < teeth * 4; ++i) {
        // Four points make one tooth and its gap, 11.25 degrees apart. Points 0 and 1 lie at
        // -5.625 and 5.625 degrees on the outer radius, points 2 and 3 at 16.875 and 28.125 on the
        // inner one; the next tooth is centred on 45. The half step centres the first tooth on 0.
        const double a = (i - 0.5) * std::numbers::pi / (teeth * 2);
        const double r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF pt = g.P(12 + r * std::cos(a), 12 + r * std::sin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(g.P(12, 12), g.S(3.4), g.S(3.4));
    QColor fill = ink;
    fill.setAlpha(ink.alpha() * 70 / 255);
    p.setPen(Stroke(g, ink, 1.6));
    p.setBrush(fill);
    // Subtracting the hole keeps the tint out of the middle, so the background shows there.
    p.drawPath(gear.subtracted(hole));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(g.P(12, 12), g.S(3.4), g.S(3.4));
}

void Question(QPainter& p, const QRectF& box, const QColor& ink, const QColor& disc)
{
    const TGrid g(box);
    p.setPen(QPen(ink, g.S(1.6)));
    p.setBrush(disc);
    p.drawEllipse(g.R(2, 2, 20, 20));
    QPainterPath hook;
    hook.moveTo(g.P(8.6, 9.2));
    hook.cubicTo(g.P(8.6, 4.8), g.P(15.6, 4.8), g.P(15.6, 9.2));
    hook.cubicTo(g.P(15.6, 12.2), g.P(12, 12.2), g.P(12, 15));
    p.setPen(Stroke(g, ink, 2.4));
    // Without this the open hook would be filled as well, closed by a straight line between its
    // ends.
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The round end of the hook reaches down to 16.2 and the dot starts at 16.9, which keeps them
    // apart. With no pen the dot has exactly the radius given.
    p.drawEllipse(g.P(12, 18.4), g.S(1.5), g.S(1.5));
}

void Minimise(QPainter& p, const QRectF& box, const QColor& ink)
{
    const TGrid g(box);
    p.setPen(Stroke(g, ink, 2.6));
    p.drawLine(g.P(6, 17), g.P(18, 17));
}

void Maximise(QPainter& p, const QRectF& box, const QColor& ink)
{
    const TGrid g(box);
    p.setPen(Stroke(g, ink, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(g.R(5.5, 5.5, 13, 13), g.S(1.5), g.S(1.5));
    p.setPen(Stroke(g, ink, 3.2));
    // The thick line forms the title bar: 3.2 wide around y = 7, it covers 5.4 to 8.6 and so
    // merges with the top edge of the frame.
    p.drawLine(g.P(6.5, 7), g.P(17.5, 7));
}

void Restore(QPainter& p, const QRectF& box, const QColor& ink)
{
    const TGrid g(box);
    p.setPen(Stroke(g, ink, 2.0));
    p.setBrush(Qt::NoBrush);
    QPainterPath back;
    // An open path that traces just the part of the rear window not hidden by the front one, so no
    // line runs through the front window.
    back.moveTo(g.P(9, 7));
    back.lineTo(g.P(9, 4.5));
    back.lineTo(g.P(19.5, 4.5));
    back.lineTo(g.P(19.5, 15));
    back.lineTo(g.P(17, 15));
    p.drawPath(back);
    p.drawRoundedRect(g.R(4.5, 9, 11, 11), g.S(1.2), g.S(1.2));
}

void Close(QPainter& p, const QRectF& box, const QColor& ink)
{
    const TGrid g(box);
    p.setPen(Stroke(g, ink, 2.6));
    p.drawLine(g.P(6.5, 6.5), g.P(17.5, 17.5));
    p.drawLine(g.P(17.5, 6.5), g.P(6.5, 17.5));
}

void Play(QPainter& p, const QRectF& box, const QColor& ink)
{
    const TGrid g(box);
    p.setPen(QPen(ink, g.S(1.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    // The outline in the same ink rounds the corners and adds 0.6 all round.
    p.drawPath(Triangle(g, 7.5, 4.5, 11.5, 15, true));
}

void Pause(QPainter& p, const QRectF& box, const QColor& ink)
{
    const TGrid g(box);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(g.R(6.5, 5, 4, 14), g.S(1), g.S(1));
    p.drawRoundedRect(g.R(13.5, 5, 4, 14), g.S(1), g.S(1));
}

// A triangle with a bar at its tip: one frame back or forward.
void FrameStep(QPainter& p, const QRectF& box, const QColor& ink, bool forward)
{
    const TGrid g(box);
    p.setPen(QPen(ink, g.S(1.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    // The two directions mirror each other about x = 12: forward has the triangle at 5.5 to 15.5
    // and the bar at 16 to 19, back has the bar at 5 to 8 and the triangle at 8.5 to 18.5.
    p.drawPath(Triangle(g, forward ? 5.5 : 8.5, 5, 10, 14, forward));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(g.R(forward ? 16 : 5, 5, 3, 14), g.S(0.8), g.S(0.8));
}

void PriorFrame(QPainter& p, const QRectF& box, const QColor& ink)
{
    FrameStep(p, box, ink, false);
}

void NextFrame(QPainter& p, const QRectF& box, const QColor& ink)
{
    FrameStep(p, box, ink, true);
}

void Stop(QPainter& p, const QRectF& box, const QColor& ink)
{
    const TGrid g(box);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(g.R(5.5, 5.5, 13, 13), g.S(2), g.S(2));
}

void Folder(QPainter& p, const QRectF& box, const QColor& ink)
{
    const TGrid g(box);
    QPainterPath folder;
    folder.moveTo(g.P(2.5, 6));
    folder.lineTo(g.P(9, 6));
    folder.lineTo(g.P(11, 8));
    folder.lineTo(g.P(21.5, 8));
    folder.lineTo(g.P(21.5, 19));
    folder.lineTo(g.P(2.5, 19));
    folder.closeSubpath();
    // Both points share x = 0, so the colour changes only downwards, from the tab to the bottom
    // edge. The ink affects just the outline.
    QLinearGradient fill(g.P(0, 6), g.P(0, 19));
    fill.setColorAt(0, QColor(250, 214, 120));
    fill.setColorAt(1, QColor(222, 164, 60));
    p.setPen(Stroke(g, ink, 1.4));
    p.setBrush(fill);
    p.drawPath(folder);
}

void Converting(QPainter& p, const QRectF& box)
{
    StatusDisc(p, box, QColor(120, 180, 255), QColor(30, 100, 200));
    const TGrid g(box);
    const QColor white(255, 255, 255);
    p.setPen(Stroke(g, white, 2.0));
    p.setBrush(Qt::NoBrush);
    const QRectF ring = g.R(6.5, 6.5, 11, 11);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from the right. The arcs
    // cover 20 to 160 and 200 to 340 degrees, leaving gaps of 40 at the right and left for the
    // arrow heads.
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    QPainterPath head1;
    head1.moveTo(g.P(17.2, 6.8));
    head1.lineTo(g.P(19.6, 12.6));
    head1.lineTo(g.P(14.2, 11.2));
    head1.closeSubpath();
    p.drawPath(head1);
    QPainterPath head2;
    // The first head turned by half a circle: each coordinate is 24 minus its counterpart, as 17.2
    // becomes 6.8. Change both together.
    head2.moveTo(g.P(6.8, 17.2));
    head2.lineTo(g.P(4.4, 11.4));
    head2.lineTo(g.P(9.8, 12.8));
    head2.closeSubpath();
    p.drawPath(head2);
}

void Failed(QPainter& p, const QRectF& box)
{
    StatusDisc(p, box, QColor(255, 120, 100), QColor(196, 36, 28));
    // The inset is one unit of the box, not of the grid, so it weighs less in larger icons: a box
    // of 24 shrinks to 22, one of 48 to 46.
    Close(p, QRectF(box).adjusted(1, 1, -1, -1), QColor(255, 255, 255));
}

void Done(QPainter& p, const QRectF& box)
{
    StatusDisc(p, box, QColor(120, 220, 110), QColor(36, 150, 50));
    const TGrid g(box);
    QPainterPath check;
    check.moveTo(g.P(6.5, 12.5));
    check.lineTo(g.P(10.5, 16.5));
    check.lineTo(g.P(17.5, 7.5));
    p.setPen(Stroke(g, QColor(255, 255, 255), 2.8));
    // StatusDisc leaves its gradient as the brush; it would fill the angle of the check mark.
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
}

void ProgramMark(QPainter& p, const QRectF& box)
{
    const TGrid g(box);
    const QRectF tile = g.R(0.5, 0.5, 23, 23);
    const double radius = g.S(5);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, QColor(252, 196, 92));
    fill.setColorAt(1, QColor(206, 120, 28));
    // The border never gets thinner than 1: a box of 24 would give 0.8 and gets 1, a box of 48
    // gets 1.6.
    p.setPen(QPen(QColor(110, 62, 6), std::max(1.0, g.S(0.8))));
    p.setBrush(fill);
    p.drawRoundedRect(tile, radius, radius);
    // The film strip across the tile, with its perforations.
    const QRectF strip = g.R(0.9, 4.5, 22.2, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 40, 6, 235));
    p.drawRect(strip);
    // Narrower boxes get a plain strip, as the holes would be barely two units wide. The loop
    // places six per row, at 2.2 to 19.2; the next, 22.6, would leave the strip.
    if (box.width() >= 32) {
        p.setBrush(QColor(252, 210, 130));
        for (double x = 2.2; x < 22; x += 3.4) {
            p.drawRoundedRect(g.R(x, 5.4, 1.9, 1.6), g.S(0.3), g.S(0.3));
            p.drawRoundedRect(g.R(x, 17.0, 1.9, 1.6), g.S(0.3), g.S(0.3));
        }
    }
    p.setPen(QPen(QColor(255, 255, 255), g.S(0.8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255));
    // With its outline the triangle reaches from 7.3 to 16.7, just between the rows of holes that
    // end at 7.0 and begin at 17.0.
    p.drawPath(Triangle(g, 9, 7.7, 7.6, 8.6, true));
}

}  // namespace Glyphs
