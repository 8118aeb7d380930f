#pragma once
// An animated GIF picture for a window: plays the file with its own frame
// delays and keeps the frame on show as one composed picture.
//
// Frames are composed one after the other onto a single screen-sized canvas
// by the converter's own compositor, each decoded straight onto it when its
// turn comes, so memory stays at the canvas, one frame's colour indices and,
// for a restore-to-previous frame, the block it covers, however long the file
// is. One single-shot timer waits for each frame's delay; it does not run
// while the animation is off or suspended.
//
// While playing, each frame is decoded and composed on a thread of low
// priority (TWorkerPool's background priority) and shown once done: the
// window's thread stays free, and a conversion running beside the preview
// gets most of the processors (the preview then falls behind its timing
// rather than slowing the conversion much).
// Everything else happens on the calling thread, after the frame in the works
// is done.
//
//     TGIFAnimation gif;
//     connect(&gif, &TGIFAnimation::Paint, [&] { show(gif.CurrentFrame()); });
//     gif.SetAnimate(true);
//     gif.LoadFromFile(path);   // the first frame follows from the event loop
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <future>
#include <memory>

class TGIFImage;
class TGifCompositor;
class TWorkerPool;

class TGIFAnimation : public QObject
{
    Q_OBJECT

public:
    explicit TGIFAnimation(QObject* parent = nullptr);
    ~TGIFAnimation() override;

    // Raises EVexoError naming the file and the fault; the animation is then
    // empty. With Animate on, playing starts from the first frame.
    void LoadFromFile(const QString& fileName);
    // Drops the file and the canvas.
    void Clear();
    bool Empty() const { return !FGif; }
    // The loaded file for drawing single frames; nullptr when empty.
    TGIFImage* Image();
    int Count() const;

    bool Animate() const { return FAnimate; }
    // Switching on starts again from the first frame, which is painted from
    // the event loop; switching off stops at the frame on show.
    void SetAnimate(bool animate);
    // While suspended (the picture cannot be seen) the timer does not run;
    // resuming goes on with the next frame.
    void SetSuspended(bool suspended);
    bool Suspended() const { return FSuspended; }

    // Composes at the centres of a grid of size over the screen (TSampleGrid)
    // instead of at every pixel, when the screen is at least that large in
    // both directions: for a window that shows the frames shrunk through such
    // a grid, at a fraction of the cost and memory. An empty size, the
    // default, composes every pixel. The frame on show is composed again.
    void SetSampleSize(const QSize& size);
    // For a picture of size on screen: composes on a grid of twice that size
    // (as SetSampleSize) and shrinks each frame to size through its four
    // samples a pixel on the composing thread, so that the window's thread
    // gets the picture it shows. Where the screen is smaller than the grid,
    // the frames stay whole, at the screen's size. An empty size composes
    // every pixel.
    void SetShowSize(const QSize& size);

    // The frame on show, composed, at the logical screen size (or the sample
    // grid's, or the show size): the background before the first frame, null
    // when empty.
    const QImage& CurrentFrame() const;
    // Index of the frame on show, -1 before the first one.
    int CurrentIndex() const { return FIndex; }
    // The colour behind the frames: the file's background colour as
    // 0x00BBGGRR, black when empty.
    std::uint32_t GetBackgroundColorEx() const;

    // Composes the next frame (the first after the last) and returns its
    // index, without waiting for a delay or raising the events.
    int StepForward();
    // Releases every decoded frame, for instance after drawing single frames
    // through Image().
    void ReleaseDecodedFrames();

    // How long a frame with this delay (hundredths of a second) is shown, in
    // milliseconds: delays under 2 show for 10 hundredths, as browsers do.
    static int DisplayDelayMs(int delay);

signals:
    // A frame was composed and is now CurrentFrame().
    void Paint();
    // The last frame's delay ended and the first frame comes next.
    void Loop();

private:
    void Restart();
    void Tick();
    void ScheduleNext(int delayMs);
    void DrawFrame(int index);
    // Starts composing the next frame in the background; Paint follows.
    void ComposeNextInBackground();
    // Shows a frame composed in the background, unless dropped meanwhile.
    void ShowComposedFrame(int index, int ticket, const QImage& frame);
    void WaitForComposer();
    // Forgets the frame in the works (the composition may then stand one
    // frame ahead of the one on show); true when there was one.
    bool DropComposedFrame();
    std::unique_ptr<TGifCompositor> MakeCompositor(TGIFImage& gif) const;
    // The composition as it is shown: shrunk to showSize where it was
    // sampled on a grid of twice that, else a copy.
    QImage PictureToShow(const QSize& showSize) const;
    bool TimerWanted() const;

    std::unique_ptr<TGIFImage> FGif;
    std::unique_ptr<TGifCompositor> FCompositor; // with FGif
    int FIndex = -1;
    // A copy of the composition when it was shown: the canvas itself may be
    // on the background thread.
    QImage FShown;
    std::unique_ptr<TWorkerPool> FComposer;
    std::future<void> FComposing;
    // Whether a frame is in the works, and the ticket that its picture
    // must bring back to be shown.
    bool FInTheWorks = false;
    int FTicket = 0;
    QSize FSampleSize;
    QSize FShowSize;
    bool FAnimate = false;
    bool FSuspended = false;
    QTimer FTimer;
    // When the next frame is due, so that slow frames do not add up to drift.
    QElapsedTimer FClock;
    qint64 FDueMs = 0;
};
