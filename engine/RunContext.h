#pragma once
// What a converter knows of the run it works in: whether the run is being
// stopped, its job's place in the run, how to post the run's messages and how
// to have work done on the main thread. The worker thread hands one to each
// converter; a converter used on its own gets a standalone one.
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

struct TConfigFlagV;

class TRunContext
{
public:
    using TPost = std::function<void(unsigned msg, qintptr wParam, qintptr lParam, const QString& text)>;
    // Runs the function on the main thread and waits; false when the run was
    // stopped before it ran.
    using TOnMainThread = std::function<bool(const std::function<void()>&)>;

    // Job 1 of 1, never stopped, posting to the run record's target and
    // running main-thread work directly on the caller.
    static TRunContext Standalone(const TConfigFlagV& config);

    TRunContext(const std::atomic<bool>* stopFlag, int index, int count, TPost post, TOnMainThread onMainThread);

    bool StopRequested() const { return FStopFlag && FStopFlag->load(); }
    int Index() const { return FIndex; }
    int Count() const { return FCount; }
    void Post(unsigned msg, qintptr wParam, qintptr lParam, const QString& text = {}) const;
    bool OnMainThread(const std::function<void()>& fn) const;

private:
    const std::atomic<bool>* FStopFlag;
    int FIndex;
    int FCount;
    TPost FPost;
    TOnMainThread FOnMainThread;
};
