#pragma once
// Supplies raw pictures to an encoder task. The task's parameter text names the
// adapter ("a=<id>"); the encoder pulls frames through the frame event until it
// returns EndOfInput (the file is finished) or Abandon (it is not).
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
    // Fill buffer (the task's pixel format and size) and return 0; return EndOfInput
    // after the last picture, or Abandon to stop at once: the encoder then
    // neither empties its look-ahead nor finishes the file, and the run fails
    // with no error text (a cancelled or failed job, whose file is thrown away
    // anyway, and whose reason the adapter's owner keeps).
    static constexpr int EndOfInput = -1;
    static constexpr int Abandon = -2;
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
