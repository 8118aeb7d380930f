#pragma once
// Picture files through Qt's image readers and writers.
#include "RegularFile.h"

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

// Loads a picture; raises an error naming the file when it cannot be read,
// is no picture or is too large for the program.
QImage LoadGPImage(const QString& fileName);

// The picture in fileName, turned as its orientation says, or a null image
// with the reason in the user's words. fitSide > 0 reads it scaled down to
// fit a square of that side.
QImage ReadGPImage(const QString& fileName, TReadKind kind, QString* reason = nullptr, int fitSide = 0);

// The PNG, JPEG or bitmap file ends before its picture does. Such a file
// still loads, with the missing part blank.
bool GPImageCutShort(const QString& fileName);

// image as the bytes of a BMP, JPEG (quality 0..100) or PNG file; raises an
// error naming shownName when it cannot be encoded.
QByteArray EncodeGPImage(const QImage& image, TGPImageType type, int quality, const QString& shownName);
// Saves image as BMP, JPEG (quality 0..100) or PNG; raises an error naming the
// file (shownName when given: the file a temporary one becomes) when it cannot
// be written.
void SaveGPImage(const QImage& image, const QString& fileName, TGPImageType type, int quality,
                 const QString& shownName = {});
