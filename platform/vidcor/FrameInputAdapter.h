#pragma once
// Supplies raw pictures to an encoder task. The task's parameter text names the
// adapter ("a=<id>"); the encoder pulls frames through the frame event until it
// returns -1.
#include <functional>

struct AVFrame;

struct TFrameInfo
{
    int FrameNumber = 0;  // 1-based number of the wanted frame
};

class TFrameInputAdapter
{
public:
    using TNotify = std::function<void(TFrameInputAdapter* sender)>;
    // Fill buffer (yuv420p, the task's size) and return 0, or -1 to end the input.
    using TReadFrame = std::function<int(TFrameInputAdapter* sender, AVFrame* buffer, const TFrameInfo& info)>;

    TFrameInputAdapter();
    ~TFrameInputAdapter();
    TFrameInputAdapter(const TFrameInputAdapter&) = delete;
    TFrameInputAdapter& operator=(const TFrameInputAdapter&) = delete;

    // The identifier for the parameter text.
    long long Id() const;
    // The live adapter with that identifier, or nullptr.
    static TFrameInputAdapter* FromId(long long id);

    TNotify OnReadHeader;
    TNotify OnReadClose;
    TReadFrame OnReadFrame;

private:
    long long FId;
};

// Makes the "frameinput" input format known; safe to call repeatedly.
void register_frameinput();
bool IsFrameInputRegistered();
