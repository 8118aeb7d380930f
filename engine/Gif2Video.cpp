#include "Gif2Video.h"

#include "AvLibrary.h"
#include "BasUtils.h"
#include "BmpEncoder.h"
#include "ConvertThreadV.h"
#include "EngineError.h"
#include "GIFImage.h"
#include "GPImage.h"
#include "PartFile.h"
#include "PngEncoder.h"
#include "RasterUtils.h"
#include "WorkerPool.h"

#include <QFile>
#include <QPainter>

#include <QThread>

#include <cmath>
#include <deque>
#include <future>
#include <optional>

namespace {
// Decoded frames kept for a repeating animation, at most this many bytes.
constexpr long long CACHE_BUDGET = 256LL * 1024 * 1024;
// Frames decoded ahead in one trip to the main thread: at most this many,
// and this many bytes of pixels (but always the frame asked for).
constexpr int DECODE_AHEAD_FRAMES = 64;
constexpr long long DECODE_AHEAD_BUDGET = 4LL * 1024 * 1024;

bool IsEmptyRect(const TGIFSubImage& sub)
{
    return sub.Width() == 0 || sub.Height() == 0;
}

int DecimalDigits(int n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

double EffectiveSpeed(double speed)
{
    // Zero, negative or not-a-number speeds play the GIF at its own speed.
    return (std::isnan(speed) || speed <= 0) ? 1.0 : speed;
}

QString ImageExtension(TGPImageType type)
{
    return type == gpitBmp ? ".bmp" : type == gpitPng ? ".png" : ".jpg";
}

// The composition as RGBA bytes, alpha 0 where the coverage mask says background.
QImage MaskedRgba(const QImage& bmp, const TByteMask& mask)
{
    QImage rgba(bmp.width(), bmp.height(), QImage::Format_RGBA8888);
    for (int y = 0; y < bmp.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(bmp.constScanLine(y));
        std::uint8_t* out = rgba.scanLine(y);
        const std::uint8_t* background = mask.Row(y);
        for (int x = 0; x < bmp.width(); ++x, out += 4) {
            out[0] = static_cast<std::uint8_t>(qRed(in[x]));
            out[1] = static_cast<std::uint8_t>(qGreen(in[x]));
            out[2] = static_cast<std::uint8_t>(qBlue(in[x]));
            out[3] = background[x] ? 0 : 255;
        }
    }
    return rgba;
}

QByteArray EncodeRgbaPng(const QImage& rgba)
{
    // A low zlib level: much faster than the default for a few percent in size.
    const QByteArray png = EncodePng(rgba, 3);
    if (png.isEmpty())
        RaiseError(QStringLiteral("Cannot encode a PNG picture of %1 x %2").arg(rgba.width()).arg(rgba.height()));
    return png;
}

// The composition as a PNG whose alpha is 0 where the coverage mask says background.
QByteArray Bitmap2Png3(const QImage& bmp, const TByteMask& mask)
{
    return EncodeRgbaPng(MaskedRgba(bmp, mask));
}

// Saves a picture file; it appears under its name only once complete.
void SavePicture(const QImage& picture, const QString& fileName, TGPImageType type, int quality)
{
    TPartFile::WriteInPlace(fileName,
                            [&](const QString& path) { SaveGPImage(picture, path, type, quality, fileName); });
}

// Writes path, a file that will be named fileName.
void WriteBytes(const QString& path, const QByteArray& bytes, const QString& fileName)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        RaiseError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, reason));
    }
}

void WriteFileBytes(const QString& fileName, const QByteArray& bytes)
{
    TPartFile::WriteInPlace(fileName, [&bytes, &fileName](const QString& path) { WriteBytes(path, bytes, fileName); });
}

} // namespace

int DelayToFrameCount(int delay, int minDelay, int maxDelay, int multiplier, int frameRate, double speed)
{
    // Browsers and FFmpeg show delays of 0 and 1 hundredths as a tenth of a second.
    int d = delay <= 1 ? 10 : delay;
    d = std::min(std::max(d, minDelay), maxDelay);
    const long long v = static_cast<long long>(multiplier) * d * frameRate;
    const long long frames = RoundHalfEven(v / 1000.0 / EffectiveSpeed(speed));
    return frames < 1 ? 1 : static_cast<int>(std::min<long long>(frames, 1 << 24));
}

TGif2Video::TGif2Video(const TConvertFlagV& convertFlag, const TConfigFlagV& configFlag)
    : TBaseImage2Video(convertFlag, configFlag)
{
}

TGif2Video::~TGif2Video()
{
    FreeGifObj();
}

void TGif2Video::CreateGifObj()
{
    LogOut("Begin CreateGifObj...");
    FGif = std::make_unique<TGIFImage>();
    FGif->LoadFromFile(FConvertFlag.FInputFile);
    if (FGif->Truncated())
        LogOut("The GIF file was cut short; using the frames before the fault: " + FConvertFlag.FInputFile);
    const auto count = static_cast<size_t>(FGif->Count());
    FSubBitmaps.assign(count, QImage());
    FSubMasks.clear();
    FSubMasks.resize(count);
    FSubCached.assign(count, false);
    FAheadMasks.clear();
    FAheadMasks.resize(count);
    FDecodedAhead.assign(count, false);
    LogOut("End CreateGifObj");
}

void TGif2Video::InitGifBackup()
{
    LogOut("Begin InitGifBackup...");
    FBackup = QImage(FGif->Width(), FGif->Height(), QImage::Format_RGB32);
    FBackupMask = TByteMask(FGif->Width(), FGif->Height(), 1);
    ClearBackup(FBackup, FBackupMask, FBackup.rect());
    LogOut("End InitGifBackup");
}

void TGif2Video::FreeGifObj()
{
    FSubBitmaps.clear();
    FSubMasks.clear();
    FSubCached.clear();
    FAheadMasks.clear();
    FDecodedAhead.clear();
    FCacheBytes = 0;
    FGif.reset();
}

QRgb TGif2Video::BackgroundRgb() const
{
    return ColorToRgb(FConvertFlag.FAutoBkColor && FGif ? FGif->GetBackgroundColorEx() : FConvertFlag.FBkColor);
}

void TGif2Video::ClearBackup(QImage& bmp, TByteMask& mask, const QRect& rect) const
{
    ScanLineFillBmpBit24(bmp, rect, BackgroundRgb());
    ScanLineFillBmpBit1(mask, rect, 1);
}

std::unique_ptr<TByteMask> TGif2Video::TakeDecodedSubImage(int index)
{
    const auto slot = static_cast<size_t>(index);
    if (!FDecodedAhead[slot])
        DecodeAhead(index);
    FDecodedAhead[slot] = false;
    return std::move(FAheadMasks[slot]);
}

void TGif2Video::DecodeAhead(int first)
{
    // The frames that will be drawn next and are neither cached nor decoded.
    std::vector<TGIFSubImage*> frames;
    std::vector<int> indices;
    long long bytes = 0;
    for (int i = first; i < FGif->Count() && static_cast<int>(frames.size()) < DECODE_AHEAD_FRAMES; ++i) {
        TGIFSubImage& sub = FGif->Images(i);
        const auto slot = static_cast<size_t>(i);
        if (IsEmptyRect(sub) || FSubCached[slot] || FDecodedAhead[slot])
            continue;
        bytes += 5LL * sub.Width() * sub.Height(); // pixels and mask
        if (!frames.empty() && bytes > DECODE_AHEAD_BUDGET)
            break;
        frames.push_back(&sub);
        indices.push_back(i);
    }
    std::vector<std::unique_ptr<TByteMask>> masks =
        FThread ? FThread->CallSynDecodeSubImages(frames) : DecodeSubImages(frames);
    for (size_t k = 0; k < masks.size(); ++k) {
        const auto slot = static_cast<size_t>(indices[k]);
        FAheadMasks[slot] = std::move(masks[k]);
        FDecodedAhead[slot] = true;
    }
}
void TGif2Video::RestartComposition()
{
    FCurrent = -1;
    FPreviousPixels = QImage();
    ClearBackup(FBackup, FBackupMask, FBackup.rect());
}

void TGif2Video::ApplyDisposal(int index)
{
    TGIFSubImage& sub = FGif->Images(index);
    if (sub.DisposalEx() == 2) {
        ClearBackup(FBackup, FBackupMask, sub.BoundsRect());
    } else if (sub.DisposalEx() == 3 && !FPreviousPixels.isNull()) {
        BmpBitBlt24(FBackup, sub.Left(), sub.Top(), FPreviousPixels);
        BmpBitBlt1(FBackupMask, sub.Left(), sub.Top(), FPreviousMask);
    }
    FPreviousPixels = QImage();
}

void TGif2Video::DrawNextSubImage()
{
    if (FCurrent >= 0)
        ApplyDisposal(FCurrent);
    ++FCurrent;
    TGIFSubImage& sub = FGif->Images(FCurrent);
    if (IsEmptyRect(sub))
        return;
    if (sub.DisposalEx() == 3) {
        FPreviousPixels = CopyBlock24(FBackup, sub.BoundsRect());
        FPreviousMask = CopyBlock1(FBackupMask, sub.BoundsRect());
    }
    const size_t slot = static_cast<size_t>(FCurrent);
    if (FSubCached[slot]) {
        DrawSubImage(FBackup, &FBackupMask, FSubBitmaps[slot], FSubMasks[slot].get(), sub);
        return;
    }
    std::unique_ptr<TByteMask> mask = TakeDecodedSubImage(FCurrent);
    QImage copy = MakeCopySubBitmap(sub, false);
    DrawSubImage(FBackup, &FBackupMask, copy, mask.get(), sub);
    const long long bytes = copy.sizeInBytes() + (mask ? mask->Width() * mask->Height() : 0);
    if (FUseCache && FCacheBytes + bytes <= CACHE_BUDGET) {
        FSubBitmaps[slot] = std::move(copy);
        FSubMasks[slot] = std::move(mask);
        FSubCached[slot] = true;
        FCacheBytes += bytes;
    }
    copy = QImage(); // unshared, the decoder can reuse the picture's memory
    sub.FreeBitmap();
}

void TGif2Video::CalSubFrameNums()
{
    const int count = FGif->Count();
    FFrameNums.assign(static_cast<size_t>(count), 0);
    std::int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        TGIFSubImage& sub = FGif->Images(i);
        if (IsEmptyRect(sub))
            continue;
        const int frames = DelayToFrameCount(sub.DelayEx(), FGif->MinDelay(), FGif->MaxDelay(),
                                              FGif->DelayMultiplier(), FConvertFlag.FVideoConfig.FrameRate,
                                              FConvertFlag.FSpeed);
        FFrameNums[static_cast<size_t>(i)] = frames;
        total += frames;
    }
    FTotalFrames = FittingFrameCount(total);
}

int TGif2Video::VideoFrameCount()
{
    if (FConvertFlag.FLoopDuration > 0)
        return DurationFrameCount();
    if (FConvertFlag.FLoopTimes > 0)
        return FittingFrameCount((std::int64_t{FConvertFlag.FLoopTimes} + 1) * FTotalFrames);
    return FTotalFrames;
}

int TGif2Video::FindSubImageIndex(int n) const
{
    if (FTotalFrames <= 0)
        return 0;
    if (n > FTotalFrames)
        n = (n - 1) % FTotalFrames + 1;
    int sum = 0;
    for (size_t i = 0; i < FFrameNums.size(); ++i) {
        sum += FFrameNums[i];
        if (sum >= n)
            return static_cast<int>(i);
    }
    return 0;
}

int TGif2Video::FFDrawFrame(QImage& dc, int n)
{
    if (n > VideoFrameCount() || FTotalFrames <= 0)
        return -1;
    // Let go of the last frame's share of the composition, so that drawing the
    // next GIF frame does not copy the whole picture first.
    if (dc.constBits() == FBackup.constBits())
        dc = QImage();
    const int k = FindSubImageIndex(n);
    if (k < FCurrent)
        RestartComposition();
    while (FCurrent < k)
        DrawNextSubImage();
    if (FBackup.width() == FOutWidth && FBackup.height() == FOutHeight)
        dc = FBackup;
    else
        dc = FBackup.scaled(FOutWidth, FOutHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (FConfigFlag.FOnCustomDraw) {
        QPainter painter(&dc);
        FConfigFlag.FOnCustomDraw(&painter, FOutWidth, FOutHeight, n - 1, VideoFrameCount());
    }
    return 0;
}

void TGif2Video::RequireFrames() const
{
    for (int i = 0; i < FGif->Count(); ++i)
        if (!IsEmptyRect(FGif->Images(i)))
            return;
    RaiseError(QStringLiteral("The GIF file \"%1\" has no frame with a visible picture").arg(FConvertFlag.FInputFile));
}

void TGif2Video::ConvertToVideo()
{
    LogOut("");
    LogOut("Start convert file to video: " + FConvertFlag.FInputFile);
    CreateOutputFolder(ExtractFilePath(FConvertFlag.FOutputFile));
    PrepareVideo();
    EncodeAndMerge(true);
}

void TGif2Video::PrepareVideo()
{
    CreateGifObj();
    InitGifBackup();
    CalSubFrameNums();
    FCurrent = -1;
    RequireFrames();
    // Repeating animations revisit frames: keep them decoded, within budget.
    FUseCache = VideoFrameCount() > FTotalFrames;
    if (FConvertFlag.FKeepOrigSize)
        SetOutputSize(FGif->Width(), FGif->Height());
    else
        SetOutputSize(FConvertFlag.FVideoConfig.Width, FConvertFlag.FVideoConfig.Height);
    DecodeFirstFrames();
}

// The first frames are decoded while the FFmpeg libraries are still opening,
// so the encoder gets its first pictures without waiting for the decoder.
// A fault is left for the frame's own turn, where it stops the job as always.
void TGif2Video::DecodeFirstFrames()
{
    try {
        DecodeAhead(0);
    } catch (const EVexoError&) {
    }
}

void TGif2Video::ConvertToImageSerial()
{
    LogOut("");
    LogOut("Start extract image serial: " + FConvertFlag.FInputFile);
    CreateOutputFolder(FConvertFlag.FOutputFile);
    const QString ext = ImageExtension(FConvertFlag.FImageFormat);
    if (NeedsAvLibraries(cmImageSerial, FConvertFlag.FImageFormat) && !TAvLibrary::Instance().Load(FConfigFlag.FLibDir))
        RaiseError("Cannot write PNG files: " + TAvLibrary::Instance().ErrorText());
    CreateGifObj();
    InitGifBackup();
    RequireFrames();
    const int count = FGif->Count();
    const int digits = DecimalDigits(count);
    // Encoding and writing overlap with composing the next frames; without a
    // drawing hook (which expects one call at a time) up to one file per core
    // is in flight. Files are reported written strictly in frame order.
    const size_t inFlight = FConfigFlag.FOnCustomDraw ? 0 : static_cast<size_t>(std::max(1, QThread::idealThreadCount()));
    // Declared before the queue of writes: on an error it is destroyed last,
    // so the writes in flight finish before the job ends.
    std::optional<TWorkerPool> writers;
    if (inFlight > 0)
        writers.emplace(static_cast<int>(inFlight));
    std::deque<std::pair<int, std::future<void>>> writing;
    int lastPercent = -1;
    const auto reportOldest = [&] {
        auto [index, done] = std::move(writing.front());
        writing.pop_front();
        done.get();
        LogOut(QString::asprintf("SaveSubImageFile over: Index %d", index));
        const int percent = static_cast<int>(RoundHalfEven((index + 1) * 100.0 / count));
        if (percent != std::exchange(lastPercent, percent))
            PostProgressMessage(percent);
    };
    for (int i = 0; i < count; ++i) {
        if (IsEmptyRect(FGif->Images(i)))
            continue;
        if (CancelRequested())
            RaiseError(USER_CANCEL);
        const QString fileName =
            FConvertFlag.FOutputFile + FConvertFlag.FFilePrefix + QString::asprintf("%.*d", digits, i + 1) + ext;
        RefuseOverwritingInput(FConvertFlag, fileName);
        writing.emplace_back(i, SaveSubImageFile(FBackup, FBackupMask, i, fileName, writers ? &*writers : nullptr));
        while (writing.size() > inFlight)
            reportOldest();
    }
    while (!writing.empty())
        reportOldest();
    PostSuccessMessage();
}

std::future<void> TGif2Video::SaveSubImageFile(QImage& bmp, TByteMask& mask, int index, const QString& fileName,
                                               TWorkerPool* writers)
{
    TGIFSubImage& sub = FGif->Images(index);
    std::unique_ptr<TByteMask> subMask = TakeDecodedSubImage(index);
    QImage copy = MakeCopySubBitmap(sub, false);
    QImage previous;
    TByteMask previousMask;
    if (sub.DisposalEx() == 3) {
        previous = CopyBlock24(bmp, sub.BoundsRect());
        previousMask = CopyBlock1(mask, sub.BoundsRect());
    }
    DrawSubImage(bmp, &mask, copy, subMask.get(), sub);
    copy = QImage();
    subMask.reset();
    sub.FreeBitmap();

    std::function<void()> write = FileWriter(bmp, mask, fileName, index);
    std::future<void> written;
    if (writers) {
        written = writers->Submit(std::move(write));
    } else {
        std::promise<void> done;
        write();
        done.set_value();
        written = done.get_future();
    }

    if (sub.DisposalEx() == 2) {
        ClearBackup(bmp, mask, sub.BoundsRect());
    } else if (sub.DisposalEx() == 3) {
        BmpBitBlt24(bmp, sub.Left(), sub.Top(), previous);
        BmpBitBlt1(mask, sub.Left(), sub.Top(), previousMask);
    }
    return written;
}

std::function<void()> TGif2Video::FileWriter(const QImage& bmp, const TByteMask& mask, const QString& fileName,
                                             int index)
{
    // The writer works on its own copy, made here in the one pass that the
    // file needs anyway where possible: the composition goes on meanwhile.
    const TGPImageType type = FConvertFlag.FImageFormat;
    if (FConfigFlag.FOnCustomDraw)
        return [this, picture = bmp, coverage = type == gpitPng ? mask : TByteMask(), fileName, index] {
            GPDrawImageToFile(EncodeSubImage(picture, coverage), fileName, picture.width(), picture.height(), index);
        };
    if (type == gpitBmp)
        return [fileName, bytes = EncodeBmp24(bmp)] { WriteFileBytes(fileName, bytes); };
    if (type == gpitPng)
        return [fileName, rgba = MaskedRgba(bmp, mask)] { WriteFileBytes(fileName, EncodeRgbaPng(rgba)); };
    // Without a hook, the opaque composition re-drawn on a black canvas is itself.
    return [picture = bmp, fileName, type, quality = FConvertFlag.FImageQuality] {
        SavePicture(picture, fileName, type, quality);
    };
}

QByteArray TGif2Video::EncodeSubImage(const QImage& bmp, const TByteMask& mask) const
{
    if (FConvertFlag.FImageFormat == gpitPng)
        return Bitmap2Png3(bmp, mask);
    return EncodeBmp24(bmp);
}

void TGif2Video::GPDrawImageToFile(const QByteArray& stream, const QString& fileName, int w, int h, int index)
{
    QImage image;
    if (FConvertFlag.FImageFormat == gpitPng) {
        // The PNG goes through a temporary file, as the saver reads pictures from files.
        const QString temp = FConfigFlag.FTempDir + CreateNewGUID() + ".png";
        WriteBytes(temp, stream, temp);
        image = LoadGPImage(temp);
        QFile::remove(temp);
    } else {
        image.loadFromData(stream);
    }
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.drawImage(QRect(0, 0, w, h), image);
        if (FConfigFlag.FOnCustomDraw)
            FConfigFlag.FOnCustomDraw(&painter, w, h, index, FGif->Count());
    }
    SavePicture(canvas, fileName, FConvertFlag.FImageFormat, FConvertFlag.FImageQuality);
}

QImage MakeCopySubBitmap(TGIFSubImage& subImage, bool)
{
    // The decoder's frames are RGB32 already; the copy shares them until written.
    return subImage.Bitmap();
}

std::vector<std::unique_ptr<TByteMask>> DecodeSubImages(const std::vector<TGIFSubImage*>& frames)
{
    std::vector<std::unique_ptr<TByteMask>> masks;
    for (TGIFSubImage* sub : frames) {
        try {
            masks.push_back(MakeCopySubMask(*sub)); // decodes the frame first
        } catch (const EVexoError&) {
            // A damaged frame further on fails only when its own turn comes.
            if (masks.empty())
                throw;
            break;
        }
    }
    return masks;
}

std::unique_ptr<TByteMask> MakeCopySubMask(TGIFSubImage& subImage)
{
    subImage.Bitmap();
    const TByteMask* mask = subImage.Transparent() ? subImage.Mask() : nullptr;
    return mask ? std::make_unique<TByteMask>(*mask) : nullptr;
}

void DrawSubImage(QImage& bmp, TByteMask* mask, const QImage& subBmp, const TByteMask* subMask,
                  const TGIFSubImage& subImage)
{
    if (!subMask) {
        BmpBitBlt24(bmp, subImage.Left(), subImage.Top(), subBmp);
        if (mask)
            mask->Fill(0);
        return;
    }
    TransparentBltBmp24(bmp, subImage.Left(), subImage.Top(), subBmp, *subMask);
    if (mask)
        BmpBitBlt1And(*mask, subImage.Left(), subImage.Top(), *subMask);
}

int FindPriorFullImage(TGIFImage& gif, int index)
{
    const auto coversScreen = [&gif](TGIFSubImage& sub) {
        return sub.Left() == 0 && sub.Top() == 0 && sub.Width() == gif.Width() && sub.Height() == gif.Height();
    };
    for (int k = std::min(index, gif.Count() - 1); k >= 1; --k) {
        TGIFSubImage& sub = gif.Images(k);
        // A frame restored to what was before it hands that on to the frames
        // after it, so composing cannot start there for a later frame.
        if (!coversScreen(sub) || (k < index && sub.DisposalEx() == 3))
            continue;
        TGIFSubImage& prior = gif.Images(k - 1);
        if (!sub.Transparent() || (coversScreen(prior) && prior.DisposalEx() == 2))
            return k;
    }
    return 0;
}

QImage MakeSubImagePreviewBmp(TGIFImage& gif, int index, std::uint32_t backColor)
{
    const QRgb back = ColorToRgb(backColor);
    QImage bmp(gif.Width(), gif.Height(), QImage::Format_RGB32);
    bmp.fill(back);
    if (gif.Count() == 0)
        return bmp;
    index = std::clamp(index, 0, gif.Count() - 1);
    for (int i = FindPriorFullImage(gif, index); i <= index; ++i) {
        TGIFSubImage& sub = gif.Images(i);
        if (IsEmptyRect(sub))
            continue;
        const bool restorePrevious = i < index && sub.DisposalEx() == 3;
        const QImage previous = restorePrevious ? CopyBlock24(bmp, sub.BoundsRect()) : QImage();
        const QImage pixels = MakeCopySubBitmap(sub, true);
        const std::unique_ptr<TByteMask> mask = MakeCopySubMask(sub);
        DrawSubImage(bmp, nullptr, pixels, mask.get(), sub);
        if (i < index && sub.DisposalEx() == 2)
            ScanLineFillBmpBit24(bmp, sub.BoundsRect(), back);
        else if (restorePrevious)
            BmpBitBlt24(bmp, sub.Left(), sub.Top(), previous);
    }
    return bmp;
}
