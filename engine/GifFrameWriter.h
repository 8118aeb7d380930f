#pragma once
// Composed GIF frames as numbered picture files: BMP, PNG with alpha where
// the coverage mask says background, or JPEG; through the drawing hook when
// the program set one. The caller writes the bytes made here where it
// chooses (a part file, or the final file where its name is new).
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
    // What encodes the composition (bmp, mask) as it is now into the bytes
    // of the file that will be named fileName: it works on its own copy, so
    // it may run later or on another thread while the composition goes on
    // (but with a hook, one at a time).
    std::function<QByteArray()> Encoder(const QImage& bmp, const TByteMask& mask, const QString& fileName,
                                        int index) const;

private:
    QByteArray EncodeSubImage(const QImage& bmp, const TByteMask& mask) const;
    // The file's bytes: the frame's picture in stream drawn on a black canvas
    // of w x h, with the hook drawing over it.
    QByteArray GPDrawImageToFile(const QByteArray& stream, const QString& fileName, int w, int h, int index) const;

    TGPImageType FType;
    int FQuality;
    TCustomDrawGIFProc FHook;
    int FFrameCount;
};
