#pragma once
// The top-level boxes of an ISO media file (MP4, MOV), in file order.
#include <QString>
#include <QStringList>

// Their four-letter types ("ftyp", "moov", "mdat", ...); empty when the file
// cannot be read, and cut short where a box's size runs past the file's end.
QStringList TopLevelBoxes(const QString& fileName);
