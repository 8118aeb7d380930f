#pragma once
// GIF decoder. Loading scans the file once with giflib, checks its
// structure and remembers where each frame's data lies; the file stays open
// and a frame's pixels are decoded from it (by TLzwDecoder, about twice as
// fast as giflib's own) when first asked for and can be released again, so
// memory stays small however many frames there are.
//
// One image is used by one thread at a time; Bitmap() and Mask() may be
// called on another thread than the one that loaded the file.
#include "ByteMask.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TGIFImage;
class TSampleGrid;

class TGIFSubImage
{
public:
    // The frame's rectangle on the logical screen, clipped to the screen; a
    // frame wholly outside has Width or Height 0.
    std::uint16_t Left() const { return FLeft; }
    std::uint16_t Top() const { return FTop; }
    std::uint16_t Width() const { return FWidth; }
    std::uint16_t Height() const { return FHeight; }
    QRect BoundsRect() const { return QRect(FLeft, FTop, FWidth, FHeight); }
    // The frame's own rectangle, as stored, has no width or no height. Such a
    // frame has no time either; one that merely lies outside the screen keeps
    // its time but draws nothing (Width or Height 0).
    bool EmptyRect() const { return FOwnWidth == 0 || FOwnHeight == 0; }
    // Some of the frame lies on the screen (Width and Height not 0).
    bool OnScreen() const { return FWidth != 0 && FHeight != 0; }

    // 0 unspecified, 1 keep, 2 restore to background, 3 restore to previous.
    int DisposalEx() const { return FDisposal; }
    // Delay in hundredths of a second, as stored in the file.
    int DelayEx() const { return FDelay; }
    bool Transparent() const { return FTransparentIndex >= 0; }
    bool Interlaced() const { return FInterlaced; }

    // The decoded frame, Width x Height, Format_RGB32 (transparent pixels are
    // black; indices beyond the colour table read black; a frame without any
    // colour table is shown in a grey ramp). The first call decodes the frame
    // and its mask and raises EVexoError naming the file and the frame when
    // its data is damaged. A frame of Width or Height 0 gives a null image.
    const QImage& Bitmap();
    // The transparency mask (1 = transparent), nullptr without transparency.
    const TByteMask* Mask();
    bool Decoded() const { return !FBitmap.isNull(); }
    // Decodes the frame straight onto screen (RGB32, the logical screen's
    // size) at its place: opaque pixels replace what is there, transparent
    // ones leave it. Keeps no decoded picture; raises EVexoError as Bitmap()
    // does, before anything is drawn.
    void DrawInto(QImage& screen) const;
    // The same at the grid's samples only: samples is RGB32 of the grid's
    // size, each pixel standing for the screen pixel the grid names. A frame
    // that covers no sample is not decoded.
    void DrawSampledInto(QImage& samples, const TSampleGrid& grid) const;
    // Drops the decoded pixels and mask; the next Bitmap() decodes again.
    void FreeBitmap();

private:
    friend class TGIFImage;
    void Decode();

    TGIFImage* FOwner = nullptr;
    int FIndex = 0;
    std::uint16_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    std::uint16_t FOwnWidth = 0, FOwnHeight = 0;
    int FDisposal = 0;
    int FDelay = 0;
    int FTransparentIndex = -1;
    bool FInterlaced = false;
    QImage FBitmap;
    TByteMask FMask;
};

class TGIFImage
{
public:
    TGIFImage();
    ~TGIFImage();
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;

    // Raises EVexoError naming the file and the fault (cannot be read, empty,
    // not a GIF, no frames, impossible or too large size, damaged data). A
    // file cut short, or trailing off into data that is no GIF block, keeps
    // the frames complete before the fault; Truncated() then tells so.
    // verifyPixels also decodes every frame's LZW data once (into colour
    // indices it does not keep), so damaged pixel data is refused here instead
    // of when the frame is first decoded; it costs about one decode of the file.
    void LoadFromFile(const QString& fileName, bool verifyPixels = false);

    int Width() const { return FWidth; }    // logical screen
    int Height() const { return FHeight; }
    int Count() const { return static_cast<int>(FImages.size()); }
    TGIFSubImage& Images(int index) { return *FImages[static_cast<size_t>(index)]; }

    // The background colour as 0x00BBGGRR; black when there is no global
    // colour table or the index is out of range.
    std::uint32_t GetBackgroundColorEx() const { return FBackgroundColor; }

    bool Truncated() const { return FTruncated; }
    const QString& FileName() const { return FFileName; }

    // Delay settings used by the frame timing (hundredths; ms per unit).
    int MinDelay() const { return FMinDelay; }
    int MaxDelay() const { return FMaxDelay; }
    int DelayMultiplier() const { return 10; }

private:
    friend class TGIFSubImage;
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    QString FFileName;
    int FWidth = 0, FHeight = 0;
    std::uint32_t FBackgroundColor = 0;
    bool FTruncated = false;
    int FMinDelay = 2;
    // The longest delay a GIF can hold (655.35 s): every frame lasts as long
    // as the GIF says; the video's length has a limit of its own.
    int FMaxDelay = 65535;
    std::vector<std::unique_ptr<TGIFSubImage>> FImages;
};
