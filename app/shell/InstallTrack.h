#pragma once
// Once per installation, tells the maker's server that the program was
// installed and run, and asks the partner status that picks the set of web
// addresses the program shows. Runs at the lowest priority; its outcome only
// changes the configuration's InstallTracked and PartnerStatus, which reach
// the file when the configuration is saved at program end.
#include "SafeThread.h"

#include <QByteArray>
#include <QString>

class TInstallTrackThread : public TSafeThread
{
public:
    // The tracking and partner-status addresses (the build's product
    // settings in the program). An empty address is never requested.
    TInstallTrackThread(const QString& trackUrl, const QString& partnerUrl);
    // Waits until the current request has ended.
    ~TInstallTrackThread() override;

protected:
    void SafeExecute() override;

private:
    void SendInstallTrack() const;
    void FetchPartnerStatus() const;

    QString FTrackUrl;
    QString FPartnerUrl;
};

// The number in a partner-status answer: blanks and control characters
// around it are dropped; anything that is not a decimal integer gives 0.
int PartnerStatusFromText(const QByteArray& text);
