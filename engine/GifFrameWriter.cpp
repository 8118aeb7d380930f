#include "GifFrameWriter.h"

#include "BmpEncoder.h"
#include "EngineError.h"
#include "GPImage.h"
#include "PngEncoder.h"

#include <QPainter>

namespace {
constexpr int PngCompressionLevel = 6;

// The composition with alpha 0 where the coverage mask says background.
QImage MaskedRgba(const QImage& bmp, const TByteMask& mask)
{
    QImage argb(bmp.width(), bmp.height(), QImage::Format_ARGB32);
    for (int y = 0; y < bmp.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(bmp.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(argb.scanLine(y));
        const std::uint8_t* background = mask.Row(y);
        for (int x = 0; x < bmp.width(); ++x)
            out[x] = background[x] ? (in[x] & RGB_MASK) : (in[x] | ~RGB_MASK);
    }
    return argb;
}

QByteArray EncodeRgbaPng(const QImage& rgba)
{
    // A composed frame has few colours: a middle level costs little and gives
    // files no larger than common tools' defaults.
    const QByteArray png = EncodePng(rgba, PngCompressionLevel);
    if (png.isEmpty())
        RaiseError(QStringLiteral("Cannot encode a PNG picture of %1 x %2").arg(rgba.width()).arg(rgba.height()));
    return png;
}

// The composition as a PNG whose alpha is 0 where the coverage mask says background.
QByteArray Bitmap2Png3(const QImage& bmp, const TByteMask& mask)
{
    return EncodeRgbaPng(MaskedRgba(bmp, mask));
}

} // namespace

TGifFrameWriter::TGifFrameWriter(TGPImageType type, int quality, TCustomDrawGIFProc hook, int frameCount)
    : FType(type), FQuality(quality), FHook(std::move(hook)), FFrameCount(frameCount)
{
}

QString TGifFrameWriter::Extension() const
{
    return FType == gpitBmp ? ".bmp" : FType == gpitPng ? ".png" : ".jpg";
}

std::function<QByteArray()> TGifFrameWriter::Encoder(const QImage& bmp, const TByteMask& mask,
                                                     const QString& fileName, int index) const
{
    // The copy is made here in the one pass that the file needs anyway where possible.
    if (FHook)
        return [this, picture = bmp, coverage = FType == gpitPng ? mask : TByteMask(), fileName, index] {
            return GPDrawImageToFile(EncodeSubImage(picture, coverage), fileName, picture.width(), picture.height(),
                                     index);
        };
    if (FType == gpitBmp)
        return [bytes = EncodeBmp24(bmp)] { return bytes; };
    if (FType == gpitPng)
        return [rgba = MaskedRgba(bmp, mask)] { return EncodeRgbaPng(rgba); };
    // Without a hook, the opaque composition re-drawn on a black canvas is itself.
    return [picture = bmp, fileName, type = FType, quality = FQuality] {
        return EncodeGPImage(picture, type, quality, fileName);
    };
}

QByteArray TGifFrameWriter::EncodeSubImage(const QImage& bmp, const TByteMask& mask) const
{
    if (FType == gpitPng)
        return Bitmap2Png3(bmp, mask);
    return EncodeBmp24(bmp);
}

QByteArray TGifFrameWriter::GPDrawImageToFile(const QByteArray& stream, const QString& fileName, int w, int h,
                                              int index) const
{
    QImage image;
    if (!image.loadFromData(stream))
        RaiseError(QStringLiteral("Cannot read back the picture for \"%1\"").arg(fileName));
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.drawImage(QRect(0, 0, w, h), image);
        FHook(&painter, w, h, index, FFrameCount); // only files with a hook come here
    }
    return EncodeGPImage(canvas, FType, FQuality, fileName);
}
