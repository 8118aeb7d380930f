/*
 * Encodes pictures on a second thread while the calling thread produces them. Run opens the
 * output, starts the encoding thread, and feeds it through a bounded queue, where a null picture
 * marks the end and asks the encoder to flush. Encoded pictures return through a locked spare list
 * to be filled again. Log lines and progress are delivered on the calling thread, between pictures
 * and while it waits for the encoder. Nothing resets the state at the end, so a session serves one
 * run.
 */
#include "EncodeSession.h"

#include "FFLogger.h"
#include "FrameInputAdapter.h"
#include "VideoOutput.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
// The pictures waiting for the encoder. The producer sometimes stops for a
// while (a GIF's frames are decoded in batches), so the queue should cover a
// few megabytes of small pictures; large ones need no more than a few.
constexpr std::size_t QUEUE_BYTES = 4 * 1024 * 1024;
constexpr std::size_t QUEUE_MIN_PICTURES = 3;
constexpr std::size_t QUEUE_MAX_PICTURES = 32;

std::size_t QueueCapacity(const TPictureShape& pictures)
{
    // Bytes a pixel, counted in halves: 4:2:0 holds 1.5, 4:4:4 three.
    const std::size_t halfBytesPerPixel = pictures.Format == AV_PIX_FMT_YUV444P ? 6 : 3;
    const std::size_t pictureBytes = static_cast<std::size_t>(std::max(1, pictures.Width)) *
                                     static_cast<std::size_t>(std::max(1, pictures.Height)) * halfBytesPerPixel / 2;
    // A 640x480 4:2:0 picture takes 460,800 bytes, so 9 fit; 1920x1080 gives 1, raised to 3, and
    // 320x240 gives 36, cut to 32. The floor of one pixel a side keeps the divisor at 1 or more.
    return std::clamp(QUEUE_BYTES / pictureBytes, QUEUE_MIN_PICTURES, QUEUE_MAX_PICTURES);
}

// Log lines of other threads wait for the calling thread while a task runs.
class TLogHold
{
public:
    TLogHold() { FF_Logger()->HoldForeignLines(std::this_thread::get_id()); }
    ~TLogHold() { FF_Logger()->StopHolding(); }
    TLogHold(const TLogHold&) = delete;
    TLogHold& operator=(const TLogHold&) = delete;
};

// Stops and joins the encoding thread however the calling thread leaves.
class TThreadJoin
{
public:
    TThreadJoin(TFrameQueue& queue, std::thread& thread) : FQueue(queue), FThread(thread) {}
    // Does nothing once Run has joined the thread itself. On an exception it must join, since
    // destroying a joinable std::thread ends the program; aborting first keeps the join from
    // waiting on a queue nobody fills any more.
    ~TThreadJoin()
    {
        if (FThread.joinable()) {
            FQueue.Abort();
            FThread.join();
        }
    }
    TThreadJoin(const TThreadJoin&) = delete;
    TThreadJoin& operator=(const TThreadJoin&) = delete;

private:
    TFrameQueue& FQueue;
    std::thread& FThread;
};
} // namespace

TEncodeSession::TEncodeSession(TVideoOutput& output, TFrameInputAdapter& adapter, TPictureShape pictures,
                               TProgress progress)
    : FOutput(output), FAdapter(adapter), FPictures(pictures), FProgress(std::move(progress)),
      FQueue(QueueCapacity(pictures))
{
}

bool TEncodeSession::Run(QString& error)
{
    // Declared before the thread's guard, so it is destroyed after it: lines stay held until the
    // encoding thread is gone.
    TLogHold hold;
    if (!FOutput.Open(error))
        return false;
    if (FAdapter.OnReadHeader)
        FAdapter.OnReadHeader(&FAdapter);

    std::thread encoder(&TEncodeSession::EncodeLoop, this);
    TThreadJoin join(FQueue, encoder);
    const bool inputOk = Feed(error);
    if (FAdapter.OnReadClose)
        FAdapter.OnReadClose(&FAdapter);
    // After failed input no end marker is pushed, so the encoder cannot count as flushed and
    // Finish is not reached.
    if (!inputOk || !FQueue.Push(nullptr))
        FQueue.Abort();
    WaitForEncoder();
    encoder.join();
    // Picks up what the encoder logged or wrote after the last delivery in the wait.
    DeliverEvents();

    // Tested before the encoder's result, so that the encoder's error does not replace the one
    // from the input.
    if (!inputOk)
        return false;
    if (!FEncoderFlushed) {
        error = FEncoderError;
        return false;
    }
    return FOutput.Finish(error);
}

bool TEncodeSession::Feed(QString& error)
{
    for (int number = 1;; ++number) {
        TFramePtr picture = NextPicture();
        if (!picture) {
            error = QStringLiteral("Cannot allocate a %1x%2 picture for '%3'")
                        .arg(FPictures.Width)
                        .arg(FPictures.Height)
                        .arg(FOutput.FileName());
            return false;
        }
        const int result = FAdapter.OnReadFrame ? FAdapter.OnReadFrame(&FAdapter, picture.get(), TFrameInfo{number})
                                                : TFrameInputAdapter::EndOfInput;
        if (result == TFrameInputAdapter::Abandon)
            return false;  // the adapter knows why and says so itself
        // Any other nonzero result ends the input normally, and the pictures already queued are
        // still encoded.
        if (result != 0)
            return true;
        picture->pts = number - 1;
        // A refused picture means the encoder has stopped; its error tells why.
        if (!FQueue.Push(std::move(picture)))
            return true;
        DeliverEvents();
    }
}

TFramePtr TEncodeSession::NextPicture()
{
    {
        std::lock_guard<std::mutex> lock(FSpareLock);
        if (!FSpare.empty()) {
            // Nothing clears a reused picture: it still holds its old pixels until the adapter
            // overwrites them.
            TFramePtr picture = std::move(FSpare.back());
            FSpare.pop_back();
            return picture;
        }
    }
    return AllocPicture(FPictures.Format, FPictures.Width, FPictures.Height);
}

void TEncodeSession::Recycle(TFramePtr picture)
{
    // Encoders that keep pictures for reordering still hold a reference.
    if (!picture || !av_frame_is_writable(picture.get()))
        return;
    std::lock_guard<std::mutex> lock(FSpareLock);
    if (FSpare.size() < FQueue.Capacity() + 1)
        FSpare.push_back(std::move(picture));
}

void TEncodeSession::EncodeLoop()
{
    bool flushed = false;
    QString error;
    // An exception that left the thread's function would end the program, so it becomes the error
    // text instead.
    try {
        TFramePtr frame;
        while (FQueue.Pop(frame)) {
            // Noted before the frame is moved away below, after which it would always look null.
            const bool last = !frame;
            const bool ok = FOutput.Encode(frame.get(), error);
            Recycle(std::move(frame));
            {
                std::lock_guard<std::mutex> lock(FStateLock);
                FStateChanged.notify_all();
            }
            if (!ok)
                break;
            if (last) {
                flushed = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        error = QStringLiteral("Encoding '%1' failed: %2").arg(FOutput.FileName(), QString::fromLocal8Bit(e.what()));
    }
    // Makes the producer's next Push fail, so Feed stops instead of waiting for room.
    if (!flushed)
        FQueue.Abort();
    std::lock_guard<std::mutex> lock(FStateLock);
    FEncoderDone = true;
    FEncoderFlushed = flushed;
    FEncoderError = error;
    FStateChanged.notify_all();
}

void TEncodeSession::WaitForEncoder()
{
    std::unique_lock<std::mutex> lock(FStateLock);
    while (!FEncoderDone) {
        // The timeout lets progress through during a long flush, which signals nothing until it
        // returns. The lock is dropped for the delivery so that callbacks never hold up the
        // encoding thread.
        FStateChanged.wait_for(lock, std::chrono::milliseconds(50));
        lock.unlock();
        DeliverEvents();
        lock.lock();
    }
}

void TEncodeSession::ReportProgress()
{
    const int written = FOutput.PacketsWritten();
    // Catches up one call at a time: with 4 reported and 7 written, the callback gets 5, 6 and 7.
    while (FReported < written) {
        ++FReported;
        if (FProgress)
            FProgress(FReported);
    }
}

void TEncodeSession::DeliverEvents()
{
    FF_Logger()->DeliverHeld();
    ReportProgress();
}
