#pragma once
// Small window and file helpers every form uses.
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

class QFontMetrics;
class QPixmap;
class QWidget;

// The outline of a rectangle of the given size whose corners are rounded as
// by an ellipse size x size pixels (size 0 or less: the plain rectangle).
QRegion RoundRectRegion(QSize size, int cornerSize);
// Gives the form that rounded outline at its current size; called again after
// every resize.
void MakeRoundRectForm(QWidget* form, int cornerSize);

// The mouse cursor's position in the control's coordinates.
QPoint GetCursorOppPos(const QWidget* control);

// Appends the full names of the files in folder matching any of the
// ";"-separated masks (e.g. "*.jpg;*.bmp", case-insensitive), sorted by name.
// recursive: the sub-folders' files too.
void SearchFile3(const QString& folder, const QString& masks, QStringList& list, bool recursive);

// The picture in file, whatever its extension says (a skin's ".bmp" may be a
// JPEG); null when the file is missing or no readable picture.
QPixmap ReadPictureFile(const QString& file);

// The file name without folder and extension (the last suffix only).
QString PureFileName(const QString& path);

// Shows value in an edit-like control (line edit, label, button edit, combo
// box, text edit) without firing its change signals.
void NoChangeSet(QWidget* control, const QVariant& value);

// text shortened with ellipsis in its middle so that it fits width pixels by
// metrics; unchanged when it fits, the ellipsis alone (or "") when nothing
// else fits. Keeping both ends keeps a file name's folder and name readable.
QString CompressStr(const QString& text, int width, const QFontMetrics& metrics, const QString& ellipsis);

// Whether the desktop's panel hides itself; not detectable in general on
// Linux desktops, so false.
bool IsTaskbarAutoHideOn();
// The screen edge the desktop panel sits on: 0 left, 1 top, 2 right,
// 3 bottom; the edge where the work area leaves the widest strip of the
// primary screen, bottom when it leaves none.
int GetTaskbarAnchor();
// The same from a screen and its work area, for testing.
int TaskbarAnchorOf(const QRect& screen, const QRect& workArea);
