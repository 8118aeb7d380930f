#include "StopSignals.h"

#include "PartFile.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the live object's pipe; -1 when none.
std::atomic<int> GWriteEnd = -1;
// Set by the first stop signal; a second one ends the process at once.
std::atomic<bool> GStopping = false;

// The user insists: the outputs being written go, and the signal's own
// action ends the process once the handler returns.
void EndAtOnce(int signalNumber)
{
    TPartFile::RemoveLiveParts();
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signalNumber, &fallback, nullptr);
    raise(signalNumber);
}

void OnStopSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (GStopping.exchange(true)) {
        EndAtOnce(signalNumber);
    } else if (const int fd = GWriteEnd.load(); fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

// A signal the process was started to ignore (nohup, a background job of a
// script) stays ignored.
void Catch(int signalNumber, struct sigaction& previous)
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, &previous);
    if (previous.sa_handler == SIG_IGN)
        sigaction(signalNumber, &previous, nullptr);
}

} // namespace

TStopSignals::TStopSignals(QObject* parent) : QObject(parent)
{
    if (pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        FPipe[0] = FPipe[1] = -1;
        return;
    }
    GStopping.store(false);
    GWriteEnd.store(FPipe[1]);
    Catch(SIGINT, FPreviousInt);
    Catch(SIGTERM, FPreviousTerm);
    Catch(SIGHUP, FPreviousHup);
    FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &TStopSignals::ReadPipe);
}

TStopSignals::~TStopSignals()
{
    if (FPipe[0] < 0)
        return;
    sigaction(SIGINT, &FPreviousInt, nullptr);
    sigaction(SIGTERM, &FPreviousTerm, nullptr);
    sigaction(SIGHUP, &FPreviousHup, nullptr);
    GWriteEnd.store(-1);
    FNotifier.reset();
    close(FPipe[0]);
    close(FPipe[1]);
}

void TStopSignals::ReadPipe()
{
    unsigned char byte = 0;
    while (read(FPipe[0], &byte, 1) == 1)
        emit Received(byte);
}
