#pragma once
// Receives the messages of the runs the program starts and turns those of the
// run it follows into typed signals; messages of any other run (a cancelled
// one still draining) are dropped. The window's run part and the command-line
// run both listen here: no one else decodes the engine's message words.
#include <QObject>
#include <QString>

class TRunReceiver : public QObject
{
    Q_OBJECT

public:
    explicit TRunReceiver(QObject* parent = nullptr);

    // From now on only messages of this run pass; its counts start at 0.
    void Follow(quint64 run);
    quint64 Followed() const { return FRun; }
    // True between Follow and the followed run's Finished.
    bool Following() const { return FFollowing; }

signals:
    // index and count: the job's place in the run; percent of that job.
    void Progress(int index, int count, int percent);
    void JobSucceeded(int index, int count);
    void JobFailed(int index, const QString& text);
    void JobSkipped(int index, int count);
    // The last message of a run. cancelled: it was stopped before its end,
    // by the user's cancel or the overwrite question's "Stop".
    void Finished(int completed, int skipped, int failed, bool cancelled);

protected:
    bool event(QEvent* e) override;

private:
    void Dispatch(unsigned msg, qintptr wParam, qintptr lParam, const QString& text);

    quint64 FRun = 0;
    bool FFollowing = false;
    int FSkipped = 0;
    int FFailed = 0;
    bool FCancelled = false;
};
