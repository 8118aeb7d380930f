#pragma once
// The picture files of a GIF's frames while they are written, oldest first.
// Each is reported written in frame order (a log line, and the progress where
// its percentage changes). After a failure only the files before the failed
// one count as written: the writes after it are waited for, not counted.
#include <QString>

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <utility>

class TFrameWrites
{
public:
    using TLogLine = std::function<void(const QString&)>;
    using TProgress = std::function<void(int percent)>;

    TFrameWrites(int frameCount, std::size_t mostInFlight, TLogLine log, TProgress progress);

    // Adds the write of frame index, then waits for the oldest writes while
    // more than the most in flight are; raises the first failure among them.
    void Add(int index, std::future<void> done);
    // Waits for every write; raises the first failure.
    void Finish();
    // After a failure, wherever it was raised: waits for the writes still in
    // flight, counting those before a failed write.
    void Settle();
    // How many files, from the first on, are written whole.
    std::size_t Written() const { return FWritten; }

private:
    void ReportOldest();

    const int FFrameCount;
    const std::size_t FMostInFlight;
    TLogLine FLog;
    TProgress FProgress;
    std::deque<std::pair<int, std::future<void>>> FWriting;
    std::size_t FWritten = 0;
    int FLastPercent = -1;
    bool FFailed = false;
};
