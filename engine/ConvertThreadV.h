#pragma once
// The worker thread of one conversion run: walks the jobs in order, asks before
// overwriting, runs one converter per job and reports by posted messages
// (RunMessages.h), ending every run with one finish message.
#include "ConvertTypes.h"
#include "SafeThread.h"

#include <QString>

#include <vector>

class TBaseImage2Video;

class TConvertThreadV : public TSafeThread
{
public:
    // Every record is copied; the caller may free its own at once. Created
    // suspended: call Resume().
    TConvertThreadV(const std::vector<const TConvertFlagV*>& jobs, const TConfigFlagV& configFlag);
    ~TConvertThreadV() override;

    void Cancel() { Terminate(); }

    int JobCount() const { return static_cast<int>(FConvertFlags.size()); }

protected:
    void SafeExecute() override;
    void DoThreadError(const QString& msg) override;

private:
    enum class TJobOutcome { Done, Skipped, Failed, Stopped };

    TJobOutcome RunJobSafely(int index);
    TJobOutcome RunJob(int index);
    // False when the answer ends the run.
    static bool OutputExists(const TConvertFlagV& job);
    static QString ShownOutputFile(const TConvertFlagV& job);
    bool AskOverwrite(const TConvertFlagV& job);
    std::unique_ptr<TBaseImage2Video> MakeConverter(int index);
    void Post(unsigned msg, qintptr wParam, qintptr lParam, const QString& text = {}) const;
    void PostFailure(int index, const QString& text) const;
    void LogOut(const QString& text) const;

    std::vector<TConvertFlagV> FConvertFlags;
    TOverwriteFlag FOverwriteFlag = owOverwrite;
    TConfigFlagV FConfigFlag;
};
