#pragma once
// Animated GIFs to video or numbered picture files: the frames composed by
// the GIF frame compositor, timed by the frame timing, written by the frame
// writer; this converter decodes the frames on its own thread, keeps them for
// a repeating animation and drives the rest.
#include "BaseImage2Video.h"
#include "ByteMask.h"
#include "GifCompositor.h"
#include "GifTiming.h"

#include <QImage>

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

class TGIFImage;
class TGIFSubImage;
class TGifFrameWriter;
class TPartFile;
class TWorkerPool;

class TGif2Video : public TBaseImage2Video
{
public:
    TGif2Video(const TConvertFlagV& convertFlag, const TConfigFlagV& configFlag);
    ~TGif2Video() override;

    int FFDrawFrame(QImage& dc, int n) override;
    int VideoFrameCount() override;
    void ConvertToImageSerial() override;
    void ConvertToVideo() override;

    // Loads the GIF, times its frames and fixes the picture size: everything
    // before the encoder starts.
    void PrepareVideo();

    // Frame timing; public so the timing rules can be checked on their own.
    void CalSubFrameNums();
    int FindSubImageIndex(int n) const { return FTiming.FindSubImageIndex(n); }
    const std::vector<int>& FrameNums() const { return FTiming.FrameNums(); }
    int TotalFrames() const { return FTotalFrames; }

    void CreateGifObj();
    void InitGifBackup();
    // Composes the frame after the current one.
    void DrawNextSubImage();
    void FreeGifObj();
    // Starts the composition again from the background.
    void RestartComposition();

    TGIFImage* Gif() const { return FGif.get(); }
    const QImage& Backup() const { return FCompositor->Picture(); }
    const TByteMask& BackupMask() const { return FCompositor->Coverage(); }
    int Current() const { return FCompositor ? FCompositor->Current() : -1; }

private:
    QRgb BackgroundRgb() const;
    // Composes frame index with its pixels from the cache, decoded ahead or
    // decoded now; keeps them when the animation repeats.
    void ComposeFrame(int index);
    // Frame index decoded (where the image lives, together with the frames
    // that follow it) and a copy of its mask.
    std::unique_ptr<TByteMask> TakeDecodedSubImage(int index);
    void DecodeAhead(int first);
    void DecodeFirstFrames();
    void ChooseDrawSize();
    // Composes frame index and writes the part file that becomes its
    // picture (now, or on one of the writers when given).
    std::future<void> SaveSubImageFile(int index, TPartFile& file, const TGifFrameWriter& writer,
                                       TWorkerPool* writers);
    // Puts the first count parts in place, in frame order.
    static void CommitParts(const std::vector<std::unique_ptr<TPartFile>>& parts, size_t count);
    void RequireFrames() const;

    std::unique_ptr<TGIFImage> FGif;
    TGifTiming FTiming;
    int FTotalFrames = 0;
    std::unique_ptr<TGifCompositor> FCompositor;
    // Decoded frames are kept only when the animation repeats and within a
    // memory budget; otherwise each is decoded once per pass and released.
    std::vector<QImage> FSubBitmaps;
    std::vector<std::unique_ptr<TByteMask>> FSubMasks;
    std::vector<bool> FSubCached;
    // Frames decoded ahead of their turn, with their mask copies.
    std::vector<std::unique_ptr<TByteMask>> FAheadMasks;
    std::vector<bool> FDecodedAhead;
    long long FCacheBytes = 0;
    bool FUseCache = false;
};

// Free functions for the program. Bitmaps returned belong to the caller.
// The frame's picture (decoding it first); draw is kept for callers that pass it.
QImage MakeCopySubBitmap(TGIFSubImage& subImage, bool draw);
// A copy of the frame's mask (decoding it first), nullptr when opaque.
std::unique_ptr<TByteMask> MakeCopySubMask(TGIFSubImage& subImage);
// Frame index of gif as the screen shows it, over backColor (0x00BBGGRR).
// Decodes frames on the calling thread; they stay decoded for the caller.
QImage MakeSubImagePreviewBmp(TGIFImage& gif, int index, std::uint32_t backColor);
// Decodes the frames in order and copies their masks. A frame that fails
// after the first ends the list early; the first one's error is raised.
std::vector<std::unique_ptr<TByteMask>> DecodeSubImages(const std::vector<TGIFSubImage*>& frames);
