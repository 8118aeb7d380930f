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
    void Resume() { start(); }

    // Stops and waits; main-thread events keep flowing meanwhile so that a
    // worker blocked in Synchronize can finish.
    void TerminateAndWait();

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
