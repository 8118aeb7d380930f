/*
 * Tells a picture's kind from its leading bytes: the head of the file is read and matched against
 * known signatures, and a file that cannot be opened comes out as unknown, just like unfamiliar
 * bytes.
 */
#include "ImageFileType.h"

#include "RegularFile.h"

#include <QFile>

int GetImageFileType(const QString& fileName)
{
    QFile file;
    if (!TRegularFile::Open(file, fileName, TReadKind::Gif))
        return IMAGE_TYPE_UNKNOWN;
    return ImageTypeOfHead(file.read(8));
}

int ImageTypeOfHead(const QByteArray& head)
{
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return IMAGE_TYPE_GIF;
    if (head.startsWith("BM") && head.size() >= 6)
        return IMAGE_TYPE_BMP;
    if (head.startsWith("\xFF\xD8\xFF"))
        return IMAGE_TYPE_JPEG;
    // The whole head must match, so fewer than 8 bytes are never PNG.
    if (head == QByteArray("\x89PNG\r\n\x1A\n", 8))
        return IMAGE_TYPE_PNG;
    return IMAGE_TYPE_UNKNOWN;
}
