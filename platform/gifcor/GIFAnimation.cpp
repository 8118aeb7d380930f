#include "GIFAnimation.h"

#include "EngineError.h"
#include "GIFImage.h"
#include "GifCompositor.h"
#include "RasterUtils.h"
#include "WorkerPool.h"

#include <algorithm>
#include <utility>

namespace {

// Browsers show frames of a delay under this for DefaultDelay instead.
constexpr int MinDisplayDelay = 2;
constexpr int DefaultDelay = 10;
constexpr int MsPerDelayUnit = 10;

} // namespace

TGIFAnimation::TGIFAnimation(QObject* parent)
    : QObject(parent), FComposer(std::make_unique<TWorkerPool>(1, TWorkerPool::TPriority::Background))
{
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TGIFAnimation::Tick);
    FClock.start();
}

TGIFAnimation::~TGIFAnimation()
{
    FTimer.stop();
    if (FComposing.valid())
        FComposing.wait();
}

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

void TGIFAnimation::SetShowSize(const QSize& size)
{
    if (size == FShowSize)
        return;
    // The frame in the works reads the show size.
    WaitForComposer();
    FShowSize = size;
    SetSampleSize(2 * size);
}

QImage TGIFAnimation::PictureToShow(const QSize& showSize) const
{
    const QImage& picture = FCompositor->Picture();
    if (!showSize.isEmpty() && picture.size() == 2 * showSize)
        return ShrinkBy4Samples(picture, showSize);
    return picture.copy();
}

void TGIFAnimation::SetSampleSize(const QSize& size)
{
    if (size == FSampleSize)
        return;
    FSampleSize = size;
    if (!FGif)
        return;
    // The frame in the works was composed on the old grid: composed again.
    WaitForComposer();
    if (DropComposedFrame() && TimerWanted())
        FTimer.start(0);
    FCompositor = MakeCompositor(*FGif);
    if (FIndex >= 0) {
        // From where both this frame and the next come out right: a frame
        // restored to what was before it needs that for the next one.
        const int start = std::min(FindPriorFullImage(*FGif, FIndex), FindPriorFullImage(*FGif, FIndex + 1));
        for (int i = start; i <= FIndex; ++i)
            DrawFrame(i);
    }
    FShown = PictureToShow(FShowSize);
}

void TGIFAnimation::Clear()
{
    FTimer.stop();
    WaitForComposer();
    DropComposedFrame();
    FCompositor.reset();
    FGif.reset();
    FIndex = -1;
    FShown = QImage();
}

TGIFImage* TGIFAnimation::Image()
{
    WaitForComposer();
    return FGif.get();
}

const QImage& TGIFAnimation::CurrentFrame() const
{
    return FShown;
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
    if (animate) {
        Restart();
    } else {
        FTimer.stop();
        DropComposedFrame(); // the frame on show stays
    }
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
    WaitForComposer();
    DropComposedFrame();
    FIndex = -1;
    if (!FGif)
        return;
    FCompositor->Restart();
    FShown = PictureToShow(FShowSize);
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
    ComposeNextInBackground();
}

void TGIFAnimation::ComposeNextInBackground()
{
    // The frame in the works, once shown, asks for the next one itself.
    if (!FGif || FInTheWorks)
        return;
    FInTheWorks = true;
    const int index = FIndex + 1;
    // The picture travels with the message: the window's thread never reads
    // what this thread writes until it has waited for it.
    FComposing = FComposer->Submit([this, index, ticket = FTicket, showSize = FShowSize] {
        DrawFrame(index);
        QMetaObject::invokeMethod(
            this, [this, index, ticket, frame = PictureToShow(showSize)] { ShowComposedFrame(index, ticket, frame); },
            Qt::QueuedConnection);
    });
}

void TGIFAnimation::ShowComposedFrame(int index, int ticket, const QImage& frame)
{
    if (ticket != FTicket)
        return; // dropped meanwhile
    FInTheWorks = false;
    FIndex = index;
    FShown = frame;
    emit Paint();
    if (Count() > 1 && TimerWanted())
        ScheduleNext(DisplayDelayMs(FGif->Images(FIndex).DelayEx()));
}

void TGIFAnimation::WaitForComposer()
{
    if (FComposing.valid())
        FComposing.wait();
}

bool TGIFAnimation::DropComposedFrame()
{
    ++FTicket;
    return std::exchange(FInTheWorks, false);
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
    WaitForComposer();
    if (DropComposedFrame() && TimerWanted())
        FTimer.start(0); // the frame after this one comes in turn
    if (FCompositor->Current() == FIndex + 1) {
        // A frame dropped on its way to the screen is the next one.
        ++FIndex;
    } else {
        if (FIndex >= Count() - 1)
            Restart();
        ++FIndex;
        DrawFrame(FIndex);
    }
    FShown = PictureToShow(FShowSize);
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
    WaitForComposer();
    for (int i = 0; i < Count(); ++i)
        FGif->Images(i).FreeBitmap();
}
