/*
 * Checks how FFmpeg's log lines reach the handler set on FF_Logger(). TLogCapture sets a handler
 * that collects lines, the tests then call av_log from the owning or another thread, and the
 * collected level, text and thread show what arrived and where. The logger is shared by the whole
 * process, so each test has to leave it without a handler.
 */
#include "FFLogger.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {
struct TSeen
{
    int Level;
    QString Text;
    // The thread the handler ran on, which need not be the one that logged the line.
    std::thread::id Thread;
};

// Points the kit's logger at a list for the life of the object.
class TLogCapture
{
public:
    TLogCapture()
    {
        // Comes first, so that lines given to av_log reach FF_Logger().
        FFLoggerNeeded();
        FF_Logger()->SetOnLog([this](void*, int, int level, const QString& text) {
            Lines.push_back({level, text, std::this_thread::get_id()});
        });
    }
    ~TLogCapture() { FF_Logger()->ClearOnLog(); }
    // The handler holds this object's address, and a copy's destructor would clear the handler of
    // the original.
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    // Has no lock: the tests join a worker before they read the list.
    std::vector<TSeen> Lines;
};
} // namespace

TEST(FFLogger, MapsFFmpegLevels)
{
    struct TCase
    {
        int AvLevel;
        int Level;
    };
    // Level 0 stands for errors, 1 for warnings, 2 for information, and -1 for lines to be
    // dropped.
    const TCase cases[] = {{AV_LOG_PANIC, 0},   {AV_LOG_FATAL, 0},  {AV_LOG_ERROR, 0},
                           {AV_LOG_WARNING, 1}, {AV_LOG_INFO, 2},   {AV_LOG_VERBOSE, -1},
                           {AV_LOG_DEBUG, -1},  {AV_LOG_TRACE, -1}};
    for (const TCase& c : cases)
        EXPECT_EQ(TFFLogger::LevelOf(c.AvLevel), c.Level) << c.AvLevel;
}

TEST(FFLogger, HookFormatsLinesAndDropsChatter)
{
    TLogCapture capture;
    av_log(nullptr, AV_LOG_ERROR, "broken %d\n", 7);
    av_log(nullptr, AV_LOG_WARNING, "careful\n");
    av_log(nullptr, AV_LOG_DEBUG, "details nobody reads\n");
    // The debug line is missing, so two of the three arrive.
    ASSERT_EQ(capture.Lines.size(), 2u);
    EXPECT_EQ(capture.Lines[0].Level, 0);
    // The arguments are filled in and the line break at the end is cut off.
    EXPECT_EQ(capture.Lines[0].Text, QStringLiteral("broken 7"));
    EXPECT_EQ(capture.Lines[1].Level, 1);

    FF_Logger()->ClearOnLog();
    av_log(nullptr, AV_LOG_ERROR, "after clearing\n");
    EXPECT_EQ(capture.Lines.size(), 2u);
}

TEST(FFLogger, HeldLinesOfOtherThreadsArriveOnTheOwner)
{
    TLogCapture capture;
    // From here on, lines of threads other than this one are kept back.
    FF_Logger()->HoldForeignLines(std::this_thread::get_id());
    std::thread other([] { av_log(nullptr, AV_LOG_ERROR, "from a worker\n"); });
    other.join();
    av_log(nullptr, AV_LOG_WARNING, "from the owner\n");
    // The worker logged first and has finished, yet just the owner's line is here.
    ASSERT_EQ(capture.Lines.size(), 1u);
    EXPECT_EQ(capture.Lines[0].Text, QStringLiteral("from the owner"));

    // Runs the handler on the calling thread, which is why the worker's line then carries the
    // owner's thread id.
    FF_Logger()->DeliverHeld();
    FF_Logger()->StopHolding();
    ASSERT_EQ(capture.Lines.size(), 2u);
    EXPECT_EQ(capture.Lines[1].Level, 0);
    EXPECT_EQ(capture.Lines[1].Text, QStringLiteral("from a worker"));
    EXPECT_EQ(capture.Lines[1].Thread, std::this_thread::get_id());

    // Not holding: a worker's line goes straight to the handler.
    std::thread direct([] { av_log(nullptr, AV_LOG_ERROR, "direct\n"); });
    direct.join();
    ASSERT_EQ(capture.Lines.size(), 3u);
    EXPECT_NE(capture.Lines[2].Thread, std::this_thread::get_id());
}

TEST(FFLogger, HandlerMayLogAndClearItself)
{
    FFLoggerNeeded();
    int calls = 0;
    // The handler is called again from within itself and is removed while it still runs; the
    // logger has to bear both without a deadlock or a destroyed callable.
    FF_Logger()->SetOnLog([&calls](void*, int, int, const QString&) {
        ++calls;
        av_log(nullptr, AV_LOG_ERROR, "logged by the handler\n");
        FF_Logger()->ClearOnLog();
    });
    av_log(nullptr, AV_LOG_ERROR, "first\n");
    av_log(nullptr, AV_LOG_ERROR, "second\n");
    // The nested line does not come back to the handler, and "second" finds none set.
    EXPECT_EQ(calls, 1);
}
