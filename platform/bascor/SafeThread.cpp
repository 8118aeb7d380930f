/*
 * Runs a worker's job behind an exception guard, stops it on request and lets it call into the
 * main thread. Stopping is cooperative: a flag is set, and the caller waits until the work notices
 * it and returns.
 */
#include "SafeThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

TSafeThread::TSafeThread() = default;

// The derived part is already destroyed here, so a derived class whose work uses its own members
// must stop the thread in its own destructor.
TSafeThread::~TSafeThread()
{
    TerminateAndWait();
}

void TSafeThread::TerminateAndWait()
{
    Terminate();
    if (QThread::currentThread() == this)
        return;
    wait();
}

void TSafeThread::TerminateAndWaitServingEvents()
{
    Terminate();
    if (QThread::currentThread() == this)
        return;
    // wait returns false after 20 ms if the thread still runs, so events get a turn between waits.
    while (!wait(20))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSafeThread::run()
{
    Execute();
}

void TSafeThread::Execute()
{
    try {
        SafeExecute();
    } catch (const std::exception& e) {
        DoThreadError(QString::fromUtf8(e.what()));
    } catch (...) {
        DoThreadError(QStringLiteral("Unknown error"));
    }
}

void TSafeThread::DoThreadError(const QString&)
{
}

namespace {
// Shared between the worker and the main-thread call, so that either side may
// give up or finish without the other touching freed state.
struct SyncCall
{
    std::mutex Lock;
    std::condition_variable Done;
    // Goes from Waiting to Running to Finished, or from Waiting to Abandoned; changed only under
    // Lock.
    enum { Waiting, Running, Finished, Abandoned } State = Waiting;
    std::exception_ptr Error;
};
} // namespace

bool TSafeThread::Synchronize(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Queuing here would deadlock: the main thread would wait for itself.
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return true;
    }
    auto call = std::make_shared<SyncCall>();
    QMetaObject::invokeMethod(app, [call, fn] {
        {
            std::lock_guard<std::mutex> guard(call->Lock);
            if (call->State == SyncCall::Abandoned)
                return;
            call->State = SyncCall::Running;
        }
        try {
            fn();
        } catch (...) {
            call->Error = std::current_exception();
        }
        std::lock_guard<std::mutex> guard(call->Lock);
        call->State = SyncCall::Finished;
        call->Done.notify_all();
    }, Qt::QueuedConnection);

    std::unique_lock<std::mutex> guard(call->Lock);
    while (call->State != SyncCall::Finished) {
        // Terminate does not signal Done, so the wait wakes every 20 ms to look at the flag.
        call->Done.wait_for(guard, std::chrono::milliseconds(20));
        // Once fn runs it must be waited for, since it may use the caller's locals.
        if (call->State == SyncCall::Waiting && Terminated()) {
            call->State = SyncCall::Abandoned;
            return false;
        }
    }
    if (call->Error)
        std::rethrow_exception(call->Error);
    return true;
}
