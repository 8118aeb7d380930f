#include "Gif2Video.h"

#include "BasUtils.h"
#include "EngineError.h"
#include "FrameWrites.h"
#include "GIFImage.h"
#include "GifFrameWriter.h"
#include "PartFile.h"
#include "RasterUtils.h"
#include "WorkerPool.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <future>
#include <optional>

namespace {
// Decoded frames kept for a repeating animation, at most this many bytes.
constexpr long long CACHE_BUDGET = 256LL * 1024 * 1024;
// Frames decoded ahead in one go: at most this many, and this many bytes of
// pixels (but always the frame asked for).
constexpr int DECODE_AHEAD_FRAMES = 64;
constexpr long long DECODE_AHEAD_BUDGET = 4LL * 1024 * 1024;

int DecimalDigits(int n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}
} // namespace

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
    FCompositor = std::make_unique<TGifCompositor>(*FGif, BackgroundRgb(), true);
    LogOut("End InitGifBackup");
}

void TGif2Video::FreeGifObj()
{
    FCompositor.reset();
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
        if (!sub.OnScreen() || FSubCached[slot] || FDecodedAhead[slot])
            continue;
        bytes += 5LL * sub.Width() * sub.Height(); // pixels and mask
        if (!frames.empty() && bytes > DECODE_AHEAD_BUDGET)
            break;
        frames.push_back(&sub);
        indices.push_back(i);
    }
    // Decoded on the converter's own thread: a trip to the main thread would
    // wait behind whatever the window is painting.
    CheckCancel();
    std::vector<std::unique_ptr<TByteMask>> masks = DecodeSubImages(frames);
    for (size_t k = 0; k < masks.size(); ++k) {
        const auto slot = static_cast<size_t>(indices[k]);
        FAheadMasks[slot] = std::move(masks[k]);
        FDecodedAhead[slot] = true;
    }
}

void TGif2Video::RestartComposition()
{
    FCompositor->Restart();
}

void TGif2Video::DrawNextSubImage()
{
    ComposeFrame(FCompositor->Current() + 1);
}

void TGif2Video::ComposeFrame(int index)
{
    TGIFSubImage& sub = FGif->Images(index);
    const size_t slot = static_cast<size_t>(index);
    if (!sub.OnScreen() || FSubCached[slot]) {
        FCompositor->Compose(index, FSubBitmaps[slot], FSubMasks[slot].get());
        return;
    }
    std::unique_ptr<TByteMask> mask = TakeDecodedSubImage(index);
    QImage copy = MakeCopySubBitmap(sub, false);
    FCompositor->Compose(index, copy, mask.get());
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
    FTiming.Calculate(*FGif, FConvertFlag.FVideoConfig.FrameRate, FConvertFlag.FSpeed, FConvertFlag.FFrameTiming);
    FTotalFrames = FittingFrameCount(FTiming.TotalFrames());
}

int TGif2Video::VideoFrameCount()
{
    if (FConvertFlag.FLoopDuration > 0)
        return DurationFrameCount();
    if (FConvertFlag.FLoopTimes > 0)
        return FittingFrameCount(FTiming.PassesFrames(std::int64_t{FConvertFlag.FLoopTimes} + 1));
    return FTotalFrames;
}

int TGif2Video::FFDrawFrame(QImage& dc, int n)
{
    if (n > VideoFrameCount() || FTotalFrames <= 0)
        return -1;
    // Let go of the last frame's share of the composition, so that drawing the
    // next GIF frame does not copy the whole picture first.
    const QImage& picture = FCompositor->Picture();
    if (dc.constBits() == picture.constBits())
        dc = QImage();
    const int k = FindSubImageIndex(n);
    if (k < FCompositor->Current())
        RestartComposition();
    while (FCompositor->Current() < k)
        DrawNextSubImage();
    if (picture.width() == FDrawWidth && picture.height() == FDrawHeight)
        dc = picture;
    else
        dc = picture.scaled(FDrawWidth, FDrawHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (FConfigFlag.FOnCustomDraw) {
        QPainter painter(&dc);
        FConfigFlag.FOnCustomDraw(&painter, FDrawWidth, FDrawHeight, n - 1, VideoFrameCount());
    }
    return 0;
}

void TGif2Video::RequireFrames() const
{
    for (int i = 0; i < FGif->Count(); ++i)
        if (!FGif->Images(i).EmptyRect())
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
    RequireFrames();
    // Repeating animations revisit frames: keep them decoded, within budget.
    FUseCache = VideoFrameCount() > FTotalFrames;
    if (FConvertFlag.FKeepOrigSize)
        SetOutputSize(FGif->Width(), FGif->Height());
    else
        SetOutputSize(FConvertFlag.FVideoConfig.Width, FConvertFlag.FVideoConfig.Height);
    ChooseDrawSize();
    DecodeFirstFrames();
}

// A video of another size than the GIF's is drawn at the GIF's size and
// scaled by the encoder kit on the YUV planes (bicubic): the colour conversion
// sees the GIF's pixels only, the scaler 1.5 bytes a pixel (3 for a larger
// video, which keeps every pixel's colour) instead of 4, and shrinking keeps
// more detail than Qt's smooth scaling. A size that only rounds
// the GIF's up to multiples of 4 keeps the stretch it always had, and so does
// a video with a drawing hook, which draws at the video's size.
void TGif2Video::ChooseDrawSize()
{
    const bool resized = FOutWidth != RoundUpTo4(FGif->Width()) || FOutHeight != RoundUpTo4(FGif->Height());
    if (resized && !FConfigFlag.FOnCustomDraw)
        SetDrawSize(FGif->Width(), FGif->Height());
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
    CreateGifObj();
    InitGifBackup();
    RequireFrames();
    const int count = FGif->Count();
    const int digits = DecimalDigits(count);
    // A frame that would replace a file goes to a part file, and all are put
    // in place only when the last is written; a frame under a new name is
    // removed unless the run ends well. So a cancelled run leaves no new
    // frames among those of an earlier run, which stay as they were. A
    // damaged frame keeps the frames written before it. Declared first, so
    // that the parts left are removed after the writes in flight have ended.
    std::vector<std::unique_ptr<TPartFile>> parts;
    // Declared before the writers, so that it outlives the writes in flight.
    const TGifFrameWriter writer(FConvertFlag.FImageFormat, FConvertFlag.FImageQuality, FConfigFlag.FOnCustomDraw, count);
    const QString ext = writer.Extension();
    // Encoding and writing overlap with composing the next frames; without a
    // drawing hook (which expects one call at a time) up to one file per core
    // is in flight.
    const size_t inFlight = FConfigFlag.FOnCustomDraw ? 0 : static_cast<size_t>(std::max(1, QThread::idealThreadCount()));
    // Declared before the writes: on an error it is destroyed last, so the
    // writes in flight finish before the job ends.
    std::optional<TWorkerPool> writers;
    if (inFlight > 0)
        writers.emplace(static_cast<int>(inFlight));
    TFrameWrites writes(count, inFlight, [this](const QString& line) { LogOut(line); },
                        [this](int percent) { PostProgressMessage(percent); });
    try {
        for (int i = 0; i < count; ++i) {
            if (FGif->Images(i).EmptyRect())
                continue;
            CheckCancel();
            const QString fileName =
                FConvertFlag.FOutputFile + FConvertFlag.FFilePrefix + QString::asprintf("%.*d", digits, i + 1) + ext;
            parts.push_back(std::make_unique<TPartFile>(fileName));
            writes.Add(i, SaveSubImageFile(i, *parts.back(), writer, writers ? &*writers : nullptr));
        }
        writes.Finish();
    } catch (const EVexoError&) {
        // A damaged frame or a failed write, not a cancel (which is no
        // EVexoError): the frames before it are put in place.
        writes.Settle();
        CommitParts(parts, writes.Written());
        throw;
    }
    CommitParts(parts, parts.size());
    PostSuccessMessage();
}

void TGif2Video::CommitParts(const std::vector<std::unique_ptr<TPartFile>>& parts, size_t count)
{
    for (size_t i = 0; i < count && i < parts.size(); ++i)
        parts[i]->Commit();
}

std::future<void> TGif2Video::SaveSubImageFile(int index, TPartFile& file, const TGifFrameWriter& writer,
                                               TWorkerPool* writers)
{
    ComposeFrame(index);
    // A frame whose name is new is written where it goes (one file created,
    // as a plain copy would), and only where a file of its name exists is
    // there a part to rename later, and a check that the file is not the
    // input (a look-up in a folder that may hold thousands of frames). Both
    // run with the write, beside the next frames.
    std::function<void()> write = [input = FConvertFlag.FInputFile, &file,
                                   encode = writer.Encoder(FCompositor->Picture(), FCompositor->Coverage(),
                                                           file.FinalFile(), index)] {
        const QByteArray bytes = encode();
        if (!file.WriteIfNew(bytes)) {
            RefuseOverwritingInput(input, file.FinalFile());
            WriteFileBytes(file.Path(), bytes, file.FinalFile());
        }
        file.Written();
    };
    if (writers)
        return writers->Submit(std::move(write));
    std::promise<void> done;
    write();
    done.set_value();
    return done.get_future();
}

QImage MakeCopySubBitmap(TGIFSubImage& subImage, bool)
{
    // The decoder's frames are RGB32 already; the copy shares them until written.
    return subImage.Bitmap();
}

QImage MakeSubImagePreviewBmp(TGIFImage& gif, int index, std::uint32_t backColor)
{
    TGifCompositor compositor(gif, ColorToRgb(backColor), false);
    if (gif.Count() > 0)
        compositor.ComposeTo(std::clamp(index, 0, gif.Count() - 1));
    return compositor.Picture();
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
