#pragma once
// The skin's colours and the shared drawing of window frames and button faces.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <functional>

namespace SkinArt {

enum class TFace { Normal, Hot, Down, Disabled };

inline const QColor Window(104, 71, 16);
inline const QColor Rim(52, 34, 6);
inline const QColor Cream(255, 246, 228);
inline const QColor DarkInk(58, 38, 6);

QColor Mix(const QColor& a, const QColor& b, double t);
QImage NewImage(int width, int height, const QColor& fill = Qt::transparent);

// The whole main window at its design size (880 x 480): caption and toolbar
// band, sides, bottom band and the rounded outline; the frame pieces are cut
// out of it so that they always join.
QImage MainCanvas();
inline constexpr int MAIN_W = 880;
inline constexpr int MAIN_H = 480;
// The dialog frame at its design size (500 x 400), white inside.
QImage DialogCanvas();
inline constexpr int DIALOG_W = 500;
inline constexpr int DIALOG_H = 400;

// The colour of row y of the caption band (shared by both frames so that the
// caption buttons fit on either).
QColor CaptionBand(int y);

// A button picture: background cut from host at `at`, then the face drawn.
using TFacePainter = std::function<void(QPainter&, const QRectF& box, TFace)>;
QImage ButtonPicture(const QImage& host, QPoint at, QSize size, TFace face, const TFacePainter& paint);
QImage ButtonPicture(const QColor& background, QSize size, TFace face, const TFacePainter& paint);

// Faces.
// A pill push button (OK, Find target, Extract): gradient body, caption left
// to the button. Only vertical shading, so the middle stretches cleanly.
void PillFace(QPainter& p, const QRectF& box, TFace face);
// A flat tool button: nothing when idle, a soft glass plate when hot or down.
void PlateFace(QPainter& p, const QRectF& box, TFace face, double radius);
// The dark rounded player button body.
void PlayerFace(QPainter& p, const QRectF& box, TFace face);
// The large run buttons.
void RunFace(QPainter& p, const QRectF& box, TFace face, const QColor& top, const QColor& bottom, const QColor& border);

// Ink colour of a glyph on the dark frame for a face state.
QColor InkFor(TFace face);

// Text fitted into a box (the font shrinks until it fits).
void FitText(QPainter& p, const QRectF& box, const QString& text, const QString& family, int maxPixel, bool bold);

}  // namespace SkinArt
