#include "GPImage.h"

#include "EngineError.h"

#include <QImageReader>
#include <QImageWriter>

QSize GPImageSize(const QString& fileName)
{
    QImageReader reader(fileName);
    const QSize size = reader.size();
    if (!size.isValid())
        RaiseError(QStringLiteral("Cannot read picture \"%1\": %2").arg(fileName, reader.errorString()));
    return size;
}

QImage LoadGPImage(const QString& fileName)
{
    QImageReader reader(fileName);
    QImage image = reader.read();
    if (image.isNull())
        RaiseError(QStringLiteral("Cannot read picture \"%1\": %2").arg(fileName, reader.errorString()));
    return image;
}

void SaveGPImage(const QImage& image, const QString& fileName, TGPImageType type, int quality,
                 const QString& shownName)
{
    const char* format = type == gpitBmp ? "bmp" : type == gpitPng ? "png" : "jpeg";
    QImageWriter writer(fileName, format);
    if (type != gpitBmp && type != gpitPng)
        writer.setQuality(std::clamp(quality, 0, 100));
    if (!writer.write(image))
        RaiseError(QStringLiteral("Cannot write picture \"%1\": %2")
                       .arg(shownName.isEmpty() ? fileName : shownName, writer.errorString()));
}
