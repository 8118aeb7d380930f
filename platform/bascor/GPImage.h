#pragma once
// Picture files through Qt's image readers and writers.
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

// Image file type of frame extraction: 0 bitmap, 1 JPEG, 2 PNG; any other value
// is treated as JPEG.
using TGPImageType = std::uint8_t;
enum : TGPImageType { gpitBmp = 0, gpitJpeg = 1, gpitPng = 2 };

// Size of the picture in fileName; raises an error naming the file when it
// cannot be read.
QSize GPImageSize(const QString& fileName);

// Loads a picture; raises an error naming the file when it cannot be read.
QImage LoadGPImage(const QString& fileName);

// Saves image as BMP, JPEG (quality 0..100) or PNG; raises an error naming the
// file (shownName when given: the file a temporary one becomes) when it cannot
// be written.
void SaveGPImage(const QImage& image, const QString& fileName, TGPImageType type, int quality,
                 const QString& shownName = {});
