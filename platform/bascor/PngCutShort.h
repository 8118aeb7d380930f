#pragma once
// A PNG file that ends early (a download broken off): Qt's reader then gives
// nothing at all; this one gives the rows the file holds.
#include <QByteArray>
#include <QImage>

// The picture in bytes, with the rows the file does not hold left
// transparent; a null image when even its header is missing or damaged.
QImage ReadPngCutShort(const QByteArray& bytes);
