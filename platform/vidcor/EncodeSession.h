#pragma once
// Runs one encoder task: pulls pictures from a frame-input adapter on the
// calling thread and encodes them on a thread of its own, so that drawing the
// next picture overlaps with encoding the last. Every event (frame requests,
// progress, the logger's handler) runs on the calling thread.
#include "FrameQueue.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class TFrameInputAdapter;
class TVideoOutput;

// The pictures the adapter fills.
struct TPictureShape
{
    AVPixelFormat Format;
    int Width;
    int Height;
};

class TEncodeSession
{
public:
    using TProgress = std::function<void(int framesWritten)>;

    TEncodeSession(TVideoOutput& output, TFrameInputAdapter& adapter, TPictureShape pictures, TProgress progress);
    TEncodeSession(const TEncodeSession&) = delete;
    TEncodeSession& operator=(const TEncodeSession&) = delete;

    // Creates the file, encodes until the adapter ends the input and writes
    // the trailer. An abandoned input stops the encoding thread at once and
    // fails with no error text of its own. An exception thrown by an event
    // stops the encoding thread and passes on; the file then stays as far as
    // it was written.
    bool Run(QString& error);

private:
    bool Feed(QString& error);
    TFramePtr NextPicture();
    void Recycle(TFramePtr picture);
    void EncodeLoop();
    void WaitForEncoder();
    void ReportProgress();
    void DeliverEvents();

    TVideoOutput& FOutput;
    TFrameInputAdapter& FAdapter;
    const TPictureShape FPictures;
    TProgress FProgress;
    int FReported = 0;

    TFrameQueue FQueue;
    // Pictures the encoder has let go of, filled again instead of new ones:
    // fresh buffers cost a page fault every few kilobytes.
    std::mutex FSpareLock;
    std::vector<TFramePtr> FSpare;
    std::mutex FStateLock;
    std::condition_variable FStateChanged;
    bool FEncoderDone = false;   // guarded by FStateLock, like the two below
    bool FEncoderFlushed = false;
    QString FEncoderError;
};
