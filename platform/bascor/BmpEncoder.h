#pragma once
// Uncompressed 24-bit BMP files built in one buffer, so that each file is a
// single write: the plain layout every reader knows (54-byte header, rows
// bottom-up, each padded to 4 bytes).
#include <QByteArray>
#include <QImage>

// image: any format; its alpha, if any, is dropped.
QByteArray EncodeBmp24(const QImage& image);
