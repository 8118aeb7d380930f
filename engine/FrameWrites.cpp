/*
 * Keeps pending writes as a queue of futures and takes them from the front, so a slow early frame
 * holds back the reports of later ones. Add caps the queue and Finish drains it; after an error
 * Settle drains the rest, using the flag set by ReportOldest to know when to stop counting.
 */
#include "FrameWrites.h"

#include "BasUtils.h"
#include "EngineError.h"

TFrameWrites::TFrameWrites(int frameCount, std::size_t mostInFlight, TLogLine log, TProgress progress)
    : FFrameCount(frameCount), FMostInFlight(mostInFlight), FLog(std::move(log)), FProgress(std::move(progress))
{
}

void TFrameWrites::Add(int index, std::future<void> done)
{
    FWriting.emplace_back(index, std::move(done));
    // A limit of 0 makes Add wait for its own write.
    while (FWriting.size() > FMostInFlight)
        ReportOldest();
}

void TFrameWrites::Finish()
{
    while (!FWriting.empty())
        ReportOldest();
}

void TFrameWrites::Settle()
{
    while (!FWriting.empty()) {
        if (FFailed) {
            FWriting.front().second.wait();
            FWriting.pop_front();
            continue;
        }
        try {
            ReportOldest();
        } catch (const EVexoError&) {
            // A later failure among them: the first one is reported.
        }
    }
}

void TFrameWrites::ReportOldest()
{
    auto [index, done] = std::move(FWriting.front());
    FWriting.pop_front();
    try {
        done.get();
    } catch (const EVexoError&) {
        FFailed = true;
        throw;
    }
    ++FWritten;
    FLog(QString::asprintf("SaveSubImageFile over: Index %d", index));
    const int percent = static_cast<int>(RoundHalfEven((index + 1) * 100.0 / FFrameCount));
    // Of 300 frames, indices 1 and 2 both round to 1 percent, so the second is not posted.
    if (percent != std::exchange(FLastPercent, percent))
        FProgress(percent);
}
