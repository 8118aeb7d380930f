#pragma once
// The encoder kit's single logger: FFmpeg's log output, with error and worse
// reported as level 0. The handler may be set and cleared at any time and is
// called on whichever thread FFmpeg logs from.
#include <QString>

#include <functional>
#include <mutex>

class TFFLogger
{
public:
    // (sender, sender number, level, text); level 0 = error or worse.
    using TLogHandler = std::function<void(void* sender, int number, int level, const QString& text)>;

    void SetOnLog(TLogHandler handler);
    void ClearOnLog();

    // Called by the av_log hook.
    void Dispatch(void* sender, int avLevel, const QString& text);

private:
    std::mutex FLock;
    TLogHandler FOnLog;
    int FNumber = 0;
};

// Creates the logger and hooks av_log_set_callback on the first call.
void FFLoggerNeeded();
TFFLogger* FF_Logger();
