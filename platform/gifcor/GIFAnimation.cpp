#include "GIFAnimation.h"

#include "EngineError.h"
#include "GIFImage.h"
#include "GifCompositor.h"
#include "RasterUtils.h"

#include <algorithm>

namespace {

// Browsers show frames of a delay under this for DefaultDelay instead.
constexpr int MinDisplayDelay = 2;
constexpr int DefaultDelay = 10;
constexpr int MsPerDelayUnit = 10;

} // namespace

TGIFAnimation::TGIFAnimation(QObject* parent) : QObject(parent)
{
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TGIFAnimation::Tick);
    FClock.start();
}

TGIFAnimation::~TGIFAnimation() = default;

void TGIFAnimation::LoadFromFile(const QString& fileName)
{
    Clear();
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromFile(fileName);
    FCompositor = MakeCompositor(*gif);
    FGif = std::move(gif);
    Restart();
}

std::unique_ptr<TGifCompositor> TGIFAnimation::MakeCompositor(TGIFImage& gif) const
{
    const QRgb background = ColorToRgb(gif.GetBackgroundColorEx());
    const QSize screen(gif.Width(), gif.Height());
    if (FSampleSize.isEmpty() || FSampleSize.width() > screen.width() || FSampleSize.height() > screen.height())
        return std::make_unique<TGifCompositor>(gif, background, false);
    return std::make_unique<TGifCompositor>(gif, background, TSampleGrid(screen, FSampleSize));
}

void TGIFAnimation::SetSampleSize(const QSize& size)
{
    if (size == FSampleSize)
        return;
    FSampleSize = size;
    if (!FGif)
        return;
    FCompositor = MakeCompositor(*FGif);
    if (FIndex < 0)
        return;
    for (int i = FindPriorFullImage(*FGif, FIndex); i <= FIndex; ++i)
        DrawFrame(i);
}

void TGIFAnimation::Clear()
{
    FTimer.stop();
    FCompositor.reset();
    FGif.reset();
    FIndex = -1;
}

const QImage& TGIFAnimation::CurrentFrame() const
{
    static const QImage none;
    return FCompositor ? FCompositor->Picture() : none;
}

int TGIFAnimation::Count() const
{
    return FGif ? FGif->Count() : 0;
}

std::uint32_t TGIFAnimation::GetBackgroundColorEx() const
{
    return FGif ? FGif->GetBackgroundColorEx() : 0;
}

int TGIFAnimation::DisplayDelayMs(int delay)
{
    return (delay < MinDisplayDelay ? DefaultDelay : delay) * MsPerDelayUnit;
}

void TGIFAnimation::SetAnimate(bool animate)
{
    FAnimate = animate;
    if (animate)
        Restart();
    else
        FTimer.stop();
}

void TGIFAnimation::SetSuspended(bool suspended)
{
    if (FSuspended == suspended)
        return;
    FSuspended = suspended;
    if (suspended) {
        FTimer.stop();
    } else if (TimerWanted()) {
        FDueMs = FClock.elapsed();
        FTimer.start(0);
    }
}

bool TGIFAnimation::TimerWanted() const
{
    return FAnimate && !FSuspended && FGif;
}

void TGIFAnimation::Restart()
{
    FTimer.stop();
    FIndex = -1;
    if (!FGif)
        return;
    FCompositor->Restart();
    if (TimerWanted()) {
        FDueMs = FClock.elapsed();
        FTimer.start(0);
    }
}

void TGIFAnimation::Tick()
{
    const int count = Count();
    if (FIndex == count - 1 && count > 1) {
        // The whole pass has been shown. The first frame waits for the next
        // turn of the event loop, so that a handler of Loop that stops the
        // animation (directly or through a posted message) leaves the last
        // frame on show.
        Restart();
        emit Loop();
        return;
    }
    StepForward();
    emit Paint();
    if (count > 1 && TimerWanted())
        ScheduleNext(DisplayDelayMs(FGif->Images(FIndex).DelayEx()));
}

void TGIFAnimation::ScheduleNext(int delayMs)
{
    const qint64 now = FClock.elapsed();
    FDueMs += delayMs;
    // After a long stall (a busy machine) the rhythm starts anew instead of
    // racing through the frames it missed.
    if (FDueMs < now - delayMs)
        FDueMs = now + delayMs;
    FTimer.start(static_cast<int>(std::max<qint64>(0, FDueMs - now)));
}

int TGIFAnimation::StepForward()
{
    if (!FGif)
        return -1;
    if (FIndex >= Count() - 1)
        Restart();
    ++FIndex;
    DrawFrame(FIndex);
    return FIndex;
}

void TGIFAnimation::DrawFrame(int index)
{
    try {
        FCompositor->DecodeAndCompose(index);
    } catch (const EVexoError&) {
        // A damaged frame is left out; the frames around it still play.
    }
}

void TGIFAnimation::ReleaseDecodedFrames()
{
    for (int i = 0; i < Count(); ++i)
        FGif->Images(i).FreeBitmap();
}
