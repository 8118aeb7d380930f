#pragma once
// A small encoder kit on libavformat/libavcodec: one task reads frames from a
// frame-input adapter and writes one output file.
#include <QString>

#include <functional>
#include <memory>

struct TInputOptions
{
    QString ForceFormat;  // "frameinput"
};

struct TOutputOptions
{
    QString FrameSize;     // "WxH"; empty = the input's size
    QString Muxer;         // libavformat muxer name; empty = from the file's extension
    QString VideoCodec;    // FFmpeg encoder name; empty = the container's default
    QString AudioCodec;    // only used when the task has audio (never for frame input)
    QString VideoPreset;   // "libx264-default" = x264's "medium"
    int VideoBitrate = 0;  // bit/s; 0 = the encoder's default
    bool DisableAudio = false;     // first switch: no audio stream (frame input never has one)
    bool OverwriteOutput = false;  // second switch: replace an existing file; without it an
                                   // existing file makes SetOutputFile fail
};

void InitInputOptions(TInputOptions& options);
void InitOutputOptions(TOutputOptions& options);

struct TProgressInfo
{
    int FramesWritten = 0;
};

struct TEndInfo
{
    bool Success = false;
    QString ErrorText;
};

// Opens the FFmpeg libraries (a copy in libDir first) and checks that their
// major versions are those built against; the reason of a failure is logged.
bool LoadAVLib(const QString& libDir);

class TFFEncoder
{
public:
    TFFEncoder();
    ~TFFEncoder();
    TFFEncoder(const TFFEncoder&) = delete;
    TFFEncoder& operator=(const TFFEncoder&) = delete;

    void ClearTasks();
    // Returns the task index, negative on error (see LastErrorText).
    int AddTask(const QString& parameterText, const TInputOptions& options);
    bool SetOutputFile(int taskIndex, const QString& fileName, const TOutputOptions& options);
    void RemoveTask(int taskIndex);
    // Runs the tasks in order and forgets them; the events arrive on the
    // calling thread, OnTerminate once at the end. flags: 0 (no others exist).
    // The output file is created here, not in SetOutputFile. An exception
    // thrown by an event handler stops the run and passes on to the caller.
    void Start(int flags);
    QString LastErrorText() const;

    std::function<void(TFFEncoder* sender, const TProgressInfo& info)> OnProgress;
    std::function<void(TFFEncoder* sender, const TEndInfo& info)> OnTerminate;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

// The kit's synchronisation switch. The engine turns it off: events then run on
// the thread that calls Start, which is the only mode this kit implements.
extern bool GEnabledSynchronize;
