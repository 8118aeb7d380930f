#pragma once
// Animated GIFs: frames composed with transparency and disposal into one
// screen-sized picture and coverage mask, GIF delays mapped to video frames,
// or every composed frame written as a numbered picture file.
#include "BaseImage2Video.h"
#include "ByteMask.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <future>
#include <memory>
#include <vector>

class TGIFImage;
class TGIFSubImage;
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
    int FindSubImageIndex(int n) const;
    const std::vector<int>& FrameNums() const { return FFrameNums; }
    int TotalFrames() const { return FTotalFrames; }

    void CreateGifObj();
    void InitGifBackup();
    void ClearBackup(QImage& bmp, TByteMask& mask, const QRect& rect) const;
    void DrawNextSubImage();
    void FreeGifObj();
    // Starts the composition again from the background.
    void RestartComposition();

    TGIFImage* Gif() const { return FGif.get(); }
    const QImage& Backup() const { return FBackup; }
    const TByteMask& BackupMask() const { return FBackupMask; }
    int Current() const { return FCurrent; }

private:
    QRgb BackgroundRgb() const;
    const QImage& SubBitmap(int index);
    const TByteMask* SubMask(int index);
    // Frame index decoded (where the image lives, together with the frames
    // that follow it) and a copy of its mask.
    std::unique_ptr<TByteMask> TakeDecodedSubImage(int index);
    void DecodeAhead(int first);
    void DecodeFirstFrames();
    void ApplyDisposal(int index);
    // Composes frame index into bmp/mask, writes fileName (now, or on one of
    // the writers when given) and applies the frame's disposal.
    std::future<void> SaveSubImageFile(QImage& bmp, TByteMask& mask, int index, const QString& fileName,
                                       TWorkerPool* writers);
    // What writes the file of the composition as it is now.
    std::function<void()> FileWriter(const QImage& bmp, const TByteMask& mask, const QString& fileName, int index);
    QByteArray EncodeSubImage(const QImage& bmp, const TByteMask& mask) const;
    void GPDrawImageToFile(const QByteArray& stream, const QString& fileName, int w, int h, int index);
    void RequireFrames() const;

    std::unique_ptr<TGIFImage> FGif;
    std::vector<int> FFrameNums;
    int FTotalFrames = 0;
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
    QImage FBackup;
    TByteMask FBackupMask;
    int FCurrent = -1;
    // What a restore-to-previous frame covered before it was drawn.
    QImage FPreviousPixels;
    TByteMask FPreviousMask;
};

// Free functions for the program's preview. Bitmaps returned belong to the caller.
QImage MakeCopySubBitmap(TGIFSubImage& subImage, bool draw);
std::unique_ptr<TByteMask> MakeCopySubMask(TGIFSubImage& subImage);
// Decodes the frames in order and copies their masks. A frame that fails
// after the first ends the list early; the first one's error is raised.
std::vector<std::unique_ptr<TByteMask>> DecodeSubImages(const std::vector<TGIFSubImage*>& frames);
// Draws a frame into the composition: through its mask when it has one, and
// the coverage mask follows (see the definition).
void DrawSubImage(QImage& bmp, TByteMask* mask, const QImage& subBmp, const TByteMask* subMask,
                  const TGIFSubImage& subImage);
int FindPriorFullImage(TGIFImage& gif, int index);
// Frame index of gif as the screen shows it, over backColor (0x00BBGGRR).
QImage MakeSubImagePreviewBmp(TGIFImage& gif, int index, std::uint32_t backColor);
// Output frames a GIF delay lasts, by the timing rules.
int DelayToFrameCount(int delay, int minDelay, int maxDelay, int multiplier, int frameRate, double speed);
