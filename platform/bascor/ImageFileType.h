#pragma once
// Picture kind by file signature, never by extension.
#include <QByteArray>
#include <QString>

enum : int {
    IMAGE_TYPE_UNKNOWN = 0,
    IMAGE_TYPE_BMP = 1,
    IMAGE_TYPE_JPEG = 2,
    IMAGE_TYPE_PNG = 5,
    IMAGE_TYPE_GIF = 6,
};

int GetImageFileType(const QString& fileName);
// The kind that a file's first 8 bytes announce.
int ImageTypeOfHead(const QByteArray& head);
