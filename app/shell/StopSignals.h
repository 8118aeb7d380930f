#pragma once
// SIGINT, SIGTERM and SIGHUP (a closed terminal) as a Qt signal on the main
// thread, while an object of this class lives. The handler only writes the
// signal's number into a pipe (all it may safely do); a socket notifier reads
// it in the event loop. A second such signal ends the process at once, as
// users expect of a second Ctrl+C, after removing the outputs being written.
#include <QObject>

#include <csignal>
#include <memory>

class QSocketNotifier;

class TStopSignals : public QObject
{
    Q_OBJECT

public:
    explicit TStopSignals(QObject* parent = nullptr);
    ~TStopSignals() override;

    // The exit status of a process that stops because of signalNumber.
    static int ExitStatusFor(int signalNumber) { return 128 + signalNumber; }

signals:
    void Received(int signalNumber);

private:
    void ReadPipe();

    int FPipe[2] = {-1, -1};
    struct sigaction FPreviousInt = {};
    struct sigaction FPreviousTerm = {};
    struct sigaction FPreviousHup = {};
    std::unique_ptr<QSocketNotifier> FNotifier;
};
