#pragma once
// PNG files written here, compressed with libdeflate. A picture of at most 256
// distinct colours (alpha counted; every composed GIF frame with one palette
// is one) is written with a palette: the same pixels in a quarter of the bytes,
// so both the compression and the file take a fraction of the RGBA form.
// Other pictures are RGBA or RGB with each row's filter chosen by the
// smallest sum of filtered bytes.
#include <QByteArray>
#include <QImage>

// image: any format; RGBA when it has an alpha channel, RGB otherwise, unless
// it fits a palette. compressionLevel: libdeflate's level, 1..12. Returns an
// empty array on failure.
QByteArray EncodePng(const QImage& image, int compressionLevel);
