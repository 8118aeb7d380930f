#include "GPImage.h"

#include "BasUtils.h"
#include "EngineError.h"
#include "ImageFileType.h"
#include "PictureLimits.h"
#include "PngCutShort.h"
#include "RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>

namespace {

[[noreturn]] void RaiseUnreadable(const QString& fileName, const QString& reason)
{
    RaiseError(QStringLiteral("Cannot read picture \"%1\": %2").arg(fileName, reason));
}

void OpenPicture(QFile& file, const QString& fileName)
{
    QString reason;
    if (!TRegularFile::Open(file, fileName, TReadKind::Picture, &reason))
        RaiseUnreadable(fileName, reason);
}

// Where the picture's first bytes tell its kind, the reader takes that kind's
// handler straight away. Left to find the kind itself, Qt asks every
// installed image plugin whether it can read the picture, loading them all
// with their libraries: with Debian's image format plugins installed, that
// cost the main window's first paint 6 ms.
void ChooseHandlerBySignature(QImageReader& reader)
{
    const char* format = nullptr;
    switch (ImageTypeOfHead(reader.device()->peek(8))) {
    case IMAGE_TYPE_BMP: format = "bmp"; break;
    case IMAGE_TYPE_PNG: format = "png"; break;
    case IMAGE_TYPE_JPEG: format = "jpeg"; break;
    default: return;
    }
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

// Qt decodes no picture needing more than 128 MB unless told otherwise, and
// calls the picture damaged: one within the program's own limit, which is
// checked from its header before anything is decoded, may need up to eight
// bytes a pixel (16-bit colour with alpha).
void AllowPicturesWithinTheLimits()
{
    static const bool allowed = [] {
        constexpr long long bytes = TPictureLimits::MaxPixels * 8;
        QImageReader::setAllocationLimit(static_cast<int>(bytes / (1024 * 1024) + 1));
        return true;
    }();
    (void)allowed;
}

// Sets a reader up: the handler of the kind its first bytes name, and room to
// decode any picture within the limits.
void PrepareReader(QImageReader& reader)
{
    AllowPicturesWithinTheLimits();
    ChooseHandlerBySignature(reader);
}

// What Qt could not read of a PNG that ends early: the rows the file holds.
// A null image for any other picture, or a PNG damaged otherwise.
QImage ReadWhatAShortPngHolds(QImageReader& reader, const QString& fileName)
{
    QByteArray bytes;
    if (reader.format() != "png" || !GPImageCutShort(fileName) ||
        !TRegularFile::ReadAll(fileName, TReadKind::Picture, bytes))
        return {};
    return ReadPngCutShort(bytes);
}

// The size the picture's header gives; invalid for no picture. A bitmap whose
// rows are stored top down, a standard variant, has a negative height there,
// which Qt passes on as it is (and reads the picture right way up).
QSize HeaderSize(QImageReader& reader)
{
    const QSize size = reader.size();
    return size.width() > 0 && size.height() < 0 ? QSize(size.width(), -size.height()) : size;
}

// The size the picture says it has, refused before anything is decoded when
// it is no picture or too large.
QSize CheckedSize(QImageReader& reader, const QString& fileName)
{
    const QSize size = HeaderSize(reader);
    if (!size.isValid())
        RaiseUnreadable(fileName, QStringLiteral("not a picture"));
    const QString fault = TPictureLimits::MemoryFault(size.width(), size.height());
    if (!fault.isEmpty())
        RaiseUnreadable(fileName, fault);
    return size;
}

// Pixel rows a bitmap without compression needs after its headers; 0 for
// other bitmaps, whose length the headers do not tell.
qint64 BitmapLength(const QByteArray& head)
{
    if (head.size() < 34)
        return 0;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    const qint64 offset = qFromLittleEndian<quint32>(bytes + 10);
    const qint64 width = qFromLittleEndian<qint32>(bytes + 18);
    const qint64 height = qAbs(static_cast<qint64>(qFromLittleEndian<qint32>(bytes + 22)));
    const qint64 bits = qFromLittleEndian<quint16>(bytes + 28);
    const quint32 compression = qFromLittleEndian<quint32>(bytes + 30);
    if ((compression != 0 && compression != 3) || width <= 0)
        return 0;
    return offset + (width * bits + 31) / 32 * 4 * height;
}

} // namespace

QSize GPImageSize(const QString& fileName)
{
    QFile file;
    OpenPicture(file, fileName);
    QImageReader reader(&file);
    PrepareReader(reader);
    return CheckedSize(reader, fileName);
}

QImage LoadGPImage(const QString& fileName)
{
    QFile file;
    OpenPicture(file, fileName);
    QImageReader reader(&file);
    PrepareReader(reader);
    CheckedSize(reader, fileName);
    QImage image = reader.read();
    if (image.isNull())
        image = ReadWhatAShortPngHolds(reader, fileName);
    if (image.isNull())
        RaiseUnreadable(fileName, QStringLiteral("damaged picture (%1)").arg(reader.errorString()));
    return image;
}

QImage ReadGPImage(const QString& fileName, TReadKind kind, QString* reason, int fitSide)
{
    QFile file;
    // A picture built into the program (":/...") is no file of the user's.
    const bool builtIn = fileName.startsWith(QLatin1Char(':'));
    if (builtIn)
        file.setFileName(fileName);
    if (builtIn ? !file.open(QIODevice::ReadOnly) : !TRegularFile::Open(file, fileName, kind, reason))
        return {};
    QImageReader reader(&file);
    PrepareReader(reader);
    reader.setAutoTransform(true);
    const QSize size = HeaderSize(reader);
    if (size.isValid()) {
        const QString fault = TPictureLimits::MemoryFault(size.width(), size.height());
        if (!fault.isEmpty()) {
            if (reason)
                *reason = fault;
            return {};
        }
        if (fitSide > 0 && (size.width() > fitSide || size.height() > fitSide))
            reader.setScaledSize(size.scaled(fitSide, fitSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull() && size.isValid()) {
        image = ReadWhatAShortPngHolds(reader, fileName);
        if (!image.isNull() && reader.scaledSize().isValid())
            image = image.scaled(reader.scaledSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (image.isNull() && reason)
        *reason = size.isValid() ? QStringLiteral("damaged picture (%1)").arg(reader.errorString())
                                 : QStringLiteral("not a picture");
    return image;
}

bool GPImageCutShort(const QString& fileName)
{
    QFile file;
    if (!TRegularFile::Open(file, fileName, TReadKind::Picture))
        return false;
    const QByteArray head = file.read(64);
    constexpr qint64 TAIL = 1024;
    file.seek(std::max<qint64>(0, file.size() - TAIL));
    const QByteArray tail = file.read(TAIL);
    switch (ImageTypeOfHead(head.left(8))) {
    case IMAGE_TYPE_PNG: return !tail.contains("IEND");
    case IMAGE_TYPE_JPEG: return !tail.contains("\xFF\xD9");
    case IMAGE_TYPE_BMP: return file.size() < BitmapLength(head);
    default: return false;
    }
}

QByteArray EncodeGPImage(const QImage& image, TGPImageType type, int quality, const QString& shownName)
{
    const char* format = type == gpitBmp ? "bmp" : type == gpitPng ? "png" : "jpeg";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (type != gpitBmp && type != gpitPng)
        writer.setQuality(std::clamp(quality, 0, 100));
    if (!writer.write(image))
        RaiseError(QStringLiteral("Cannot encode the picture \"%1\": %2").arg(shownName, writer.errorString()));
    return bytes;
}

void SaveGPImage(const QImage& image, const QString& fileName, TGPImageType type, int quality,
                 const QString& shownName)
{
    const QString shown = shownName.isEmpty() ? fileName : shownName;
    // Encoded in memory and then written, so that a failed write has the
    // system's reason rather than the encoder's.
    WriteFileBytes(fileName, EncodeGPImage(image, type, quality, shown), shown);
}
