#pragma once
// The encoder kit's single logger: FFmpeg's log output, with error and worse
// reported as level 0. The handler may be set and cleared at any time; once
// ClearOnLog returns, the old handler is no longer running anywhere.
//
// Normally the handler runs on whichever thread FFmpeg logs from. While an
// encoder runs, lines logged on other threads (the kit's encoding thread,
// x264's workers) are held and handed over on the thread that drives the
// encoder, so that the handler only ever sees that thread during a run.
#include <QString>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TFFLogger
{
public:
    // (sender, sender number, level, text); level 0 = error or worse, 1 =
    // warning, 2 = information. The sender is the FFmpeg object that logged
    // (or the kit's encoder), only as an identity: it may be gone by the time a
    // held line arrives. The number counts the lines dispatched so far.
    using TLogHandler = std::function<void(void* sender, int number, int level, const QString& text)>;

    void SetOnLog(TLogHandler handler);
    void ClearOnLog();

    // Called by the av_log hook and by the kit itself with an AV_LOG_* level;
    // levels below information are not dispatched.
    void Dispatch(void* sender, int avLevel, const QString& text);

    // Level of the handler for an AV_LOG_* level; -1 = not dispatched.
    static int LevelOf(int avLevel);

    // Lines from threads other than owner are held until DeliverHeld.
    void HoldForeignLines(std::thread::id owner);
    // Hands the held lines to the handler; call on the owner thread.
    void DeliverHeld();
    // Ends holding; lines still held are dropped.
    void StopHolding();

private:
    struct THeldLine
    {
        void* Sender;
        int Level;
        QString Text;
    };

    void CallHandler(void* sender, int level, const QString& text);

    std::mutex FLock;       // guards everything below
    std::mutex FCallLock;   // held while the handler runs
    TLogHandler FOnLog;
    int FNumber = 0;
    bool FHolding = false;
    std::thread::id FOwner;
    std::vector<THeldLine> FHeld;
};

// Creates the logger and hooks av_log_set_callback on the first call.
void FFLoggerNeeded();
TFFLogger* FF_Logger();
