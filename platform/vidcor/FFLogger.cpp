#include "FFLogger.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>

namespace {
// Lines logged by the handler itself are dropped instead of dead-locking.
thread_local bool t_inHandler = false;

// More held lines than this are dropped, except errors, which always count.
constexpr std::size_t MAX_HELD_LINES = 10000;

class THandlerScope
{
public:
    THandlerScope() { t_inHandler = true; }
    ~THandlerScope() { t_inHandler = false; }
    THandlerScope(const THandlerScope&) = delete;
    THandlerScope& operator=(const THandlerScope&) = delete;
};

void LogHook(void* avcl, int level, const char* fmt, va_list vl)
{
    level &= 0xff;  // the upper bits may carry a colour
    if (TFFLogger::LevelOf(level) < 0)
        return;
    // A message may arrive in pieces; the prefix belongs to the first piece.
    thread_local int printPrefix = 1;
    char line[1024];
    va_list args;
    va_copy(args, vl);
    av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &printPrefix);
    va_end(args);
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty())
        return;
    // An exception must not travel through FFmpeg's C frames.
    try {
        FF_Logger()->Dispatch(avcl, level, text);
    } catch (...) {
    }
}
} // namespace

int TFFLogger::LevelOf(int avLevel)
{
    if (avLevel <= AV_LOG_ERROR)
        return 0;
    if (avLevel <= AV_LOG_WARNING)
        return 1;
    if (avLevel <= AV_LOG_INFO)
        return 2;
    return -1;
}

void TFFLogger::SetOnLog(TLogHandler handler)
{
    // Waiting for a running handler is what makes clearing safe; the handler
    // replacing itself must not wait for itself.
    std::unique_lock<std::mutex> call(FCallLock, std::defer_lock);
    if (!t_inHandler)
        call.lock();
    std::lock_guard<std::mutex> guard(FLock);
    FOnLog = std::move(handler);
}

void TFFLogger::ClearOnLog()
{
    SetOnLog(nullptr);
}

void TFFLogger::Dispatch(void* sender, int avLevel, const QString& text)
{
    const int level = LevelOf(avLevel);
    if (level < 0)
        return;
    {
        std::lock_guard<std::mutex> guard(FLock);
        if (FHolding && std::this_thread::get_id() != FOwner) {
            if (FHeld.size() < MAX_HELD_LINES || level == 0)
                FHeld.push_back({sender, level, text});
            return;
        }
    }
    CallHandler(sender, level, text);
}

void TFFLogger::CallHandler(void* sender, int level, const QString& text)
{
    if (t_inHandler)
        return;
    std::lock_guard<std::mutex> call(FCallLock);
    TLogHandler handler;
    int number = 0;
    {
        std::lock_guard<std::mutex> guard(FLock);
        handler = FOnLog;
        number = ++FNumber;
    }
    if (!handler)
        return;
    THandlerScope scope;
    handler(sender, number, level, text);
}

void TFFLogger::HoldForeignLines(std::thread::id owner)
{
    std::lock_guard<std::mutex> guard(FLock);
    FHolding = true;
    FOwner = owner;
    FHeld.clear();
}

void TFFLogger::DeliverHeld()
{
    std::vector<THeldLine> lines;
    {
        std::lock_guard<std::mutex> guard(FLock);
        lines.swap(FHeld);
    }
    for (const THeldLine& line : lines)
        CallHandler(line.Sender, line.Level, line.Text);
}

void TFFLogger::StopHolding()
{
    std::lock_guard<std::mutex> guard(FLock);
    FHolding = false;
    FHeld.clear();
}

TFFLogger* FF_Logger()
{
    // Never destroyed: FFmpeg threads may still log while the process ends.
    static TFFLogger* const logger = new TFFLogger;
    return logger;
}

void FFLoggerNeeded()
{
    static std::once_flag hooked;
    std::call_once(hooked, [] {
        FF_Logger();
        av_log_set_callback(LogHook);
    });
}
