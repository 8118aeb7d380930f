#pragma once
// Thread base: Execute runs SafeExecute inside an exception guard and hands the
// message of anything that escapes to DoThreadError. Synchronize runs a function
// on the main thread and waits for it.
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class TSafeThread : public QThread
{
public:
    TSafeThread();
    ~TSafeThread() override;

    // Asks the thread to stop; the work polls Terminated() at its next step.
    void Terminate() { FTerminated.store(true); }
    bool Terminated() const { return FTerminated.load(); }
    // The flag itself, for work that polls it without knowing the thread.
    const std::atomic<bool>& TerminatedFlag() const { return FTerminated; }
    void Resume() { start(); }

    // Stops and waits. No events are handled meanwhile: a worker waiting in
    // Synchronize for a call that has not started gives it up at once.
    void TerminateAndWait();
    // The same for a thread whose work may wait for objects living on the
    // main thread (a request answered there): the main thread's events other
    // than the user's input keep flowing meanwhile.
    void TerminateAndWaitServingEvents();

    // Runs fn on the main thread and waits for it. From the main thread it runs
    // fn directly. Returns false when the thread was asked to stop before fn
    // started; fn then never runs.
    bool Synchronize(const std::function<void()>& fn);

protected:
    void run() final;
    virtual void Execute();
    virtual void SafeExecute() = 0;
    virtual void DoThreadError(const QString& msg);

private:
    std::atomic<bool> FTerminated{false};
};
