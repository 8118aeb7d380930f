#pragma once
// The worker thread of one conversion run: walks the jobs in order, asks before
// overwriting, runs one converter per job and reports by posted messages.
#include "ConvertTypes.h"
#include "SafeThread.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class TGIFSubImage;
class TByteMask;

class TConvertThreadV : public TSafeThread
{
public:
    // Every record is copied; the caller may free its own at once. Created
    // suspended: call Resume().
    TConvertThreadV(const std::vector<const TConvertFlagV*>& jobs, const TConfigFlagV& configFlag);
    ~TConvertThreadV() override;

    void Cancel() { Terminate(); }

    int Index() const { return FIndex; }
    int JobCount() const { return static_cast<int>(FConvertFlags.size()); }
    // Stays valid until the thread object is freed.
    QString ErrorText() const;

    // Builds the bitmaps of a run of frames and copies their transparency
    // masks (nullptr for a frame without transparency) on the main thread,
    // where the decoders of the graphics layer live, in one trip (see
    // DecodeSubImages). Raises "User Cancel" when the run is being stopped.
    std::vector<std::unique_ptr<TByteMask>> CallSynDecodeSubImages(const std::vector<TGIFSubImage*>& subImages);

protected:
    void SafeExecute() override;
    void DoThreadError(const QString& msg) override;

private:
    bool AskOverwrite(const TConvertFlagV& job);
    // Returns false when the run stops at this job.
    bool RunJob(const TConvertFlagV& job);
    void SetErrorText(const QString& text);
    void PostErrMessage();
    void LogOut(const QString& text) const;

    std::vector<TConvertFlagV> FConvertFlags;
    TOverwriteFlag FOverwriteFlag = owOverwrite;
    TConfigFlagV FConfigFlag;
    int FIndex = 0;
    mutable std::mutex FErrorLock;
    QString FErrorText;
};
