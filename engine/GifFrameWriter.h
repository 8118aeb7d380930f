#pragma once
// Composed GIF frames as numbered picture files: BMP, PNG with alpha where
// the coverage mask says background, or JPEG; through the drawing hook when
// the program set one. The files are written where the caller says (a part
// file, or the final file where its name is new).
#include "ByteMask.h"
#include "ConvertTypes.h"

#include <QImage>
#include <QString>

#include <functional>

class TGifFrameWriter
{
public:
    // frameCount is the Count the drawing hook is told.
    TGifFrameWriter(TGPImageType type, int quality, TCustomDrawGIFProc hook, int frameCount);

    // ".bmp", ".png" or ".jpg".
    QString Extension() const;
    // What writes the composition (bmp, mask) as it is now to the path it is
    // given, the file that will be named fileName: it works on its own copy,
    // so it may run later or on another thread while the composition goes on
    // (but with a hook, one at a time).
    std::function<void(const QString& path)> Writer(const QImage& bmp, const TByteMask& mask,
                                                    const QString& fileName, int index) const;

private:
    QByteArray EncodeSubImage(const QImage& bmp, const TByteMask& mask) const;
    void GPDrawImageToFile(const QByteArray& stream, const QString& path, const QString& fileName, int w, int h,
                           int index) const;

    TGPImageType FType;
    int FQuality;
    TCustomDrawGIFProc FHook;
    int FFrameCount;
};
