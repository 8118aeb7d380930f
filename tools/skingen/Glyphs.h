#pragma once
// The pictograms of the skin's buttons and icons, drawn into a box of any size
// with a given ink.
#include <QColor>
#include <QRectF>

class QPainter;

namespace Glyphs {

void Document(QPainter& p, const QRectF& box, const QColor& ink);
void AddDocument(QPainter& p, const QRectF& box, const QColor& ink, double alpha);
void RemoveDocument(QPainter& p, const QRectF& box, const QColor& ink, double alpha);
void RemoveAll(QPainter& p, const QRectF& box, const QColor& ink, double alpha);
void ArrowUp(QPainter& p, const QRectF& box, const QColor& ink);
void ArrowDown(QPainter& p, const QRectF& box, const QColor& ink);
void Gear(QPainter& p, const QRectF& box, const QColor& ink);
void Question(QPainter& p, const QRectF& box, const QColor& ink, const QColor& disc);

void Minimise(QPainter& p, const QRectF& box, const QColor& ink);
void Maximise(QPainter& p, const QRectF& box, const QColor& ink);
void Restore(QPainter& p, const QRectF& box, const QColor& ink);
void Close(QPainter& p, const QRectF& box, const QColor& ink);

void Play(QPainter& p, const QRectF& box, const QColor& ink);
void Pause(QPainter& p, const QRectF& box, const QColor& ink);
void PriorFrame(QPainter& p, const QRectF& box, const QColor& ink);
void NextFrame(QPainter& p, const QRectF& box, const QColor& ink);
void Stop(QPainter& p, const QRectF& box, const QColor& ink);
void Folder(QPainter& p, const QRectF& box, const QColor& ink);

// Row states.
void Converting(QPainter& p, const QRectF& box);
void Failed(QPainter& p, const QRectF& box);
void Done(QPainter& p, const QRectF& box);

// The program's mark: a rounded amber tile with a film strip and a play sign.
void ProgramMark(QPainter& p, const QRectF& box);

}  // namespace Glyphs
