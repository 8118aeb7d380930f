#include "InstallTrack.h"

#include "App.h"
#include "BlockingDownload.h"
#include "CvConfig.h"

#include <QCoreApplication>
#include <QLibrary>

#include <optional>

namespace {

// The window waits for this thread when it closes, so no request may hang.
constexpr int TRANSFER_TIMEOUT_MS = 20000;
// The partner status is a short number; a larger answer is not one.
constexpr qint64 MAX_ANSWER_SIZE = 65536;

// Loaded once, when the first request is made; null (and logged) when the
// library beside the program is missing or broken.
TBlockingDownloadFunction DownloadFunction()
{
    static const TBlockingDownloadFunction function = [] {
        QLibrary library(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                         + QLatin1String(VEXO_DOWNLOAD_LIBRARY));
        auto found = reinterpret_cast<TBlockingDownloadFunction>(library.resolve(BlockingDownloadSymbol));
        if (!found)
            WriteLog(QStringLiteral("install track: no web requests: ") + library.errorString());
        return found;
    }();
    return function;
}

// The answer's body, or nothing when the request failed (no connection, an
// HTTP error status, a timeout, an oversized answer).
std::optional<QByteArray> BlockingDownload(const QString& url)
{
    const TBlockingDownloadFunction download = DownloadFunction();
    QByteArray body;
    if (!download || !download(url, TRANSFER_TIMEOUT_MS, MAX_ANSWER_SIZE, body))
        return std::nullopt;
    return body;
}

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

int PartnerStatusFromText(const QByteArray& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    bool ok = false;
    const int status = text.mid(first, last - first).toInt(&ok, 10);
    return ok ? status : 0;
}

TInstallTrackThread::TInstallTrackThread(const QString& trackUrl, const QString& partnerUrl)
    : FTrackUrl(trackUrl), FPartnerUrl(partnerUrl)
{
}

// The wait belongs here, not only in the base: the thread runs this class's
// code until it ends.
TInstallTrackThread::~TInstallTrackThread()
{
    TerminateAndWaitServingEvents();
}

void TInstallTrackThread::SafeExecute()
{
    QThread::currentThread()->setPriority(QThread::LowestPriority);
    WriteLog(QStringLiteral("install track"));
    TCvConfig* config = CvConfig();
    if (!config)
        return;
    if (!config->InstallTracked() && !FTrackUrl.isEmpty()) {
        SendInstallTrack();
        config->SetInstallTracked(true);
    }
    if (config->PartnerStatusUnknown() && !FPartnerUrl.isEmpty())
        FetchPartnerStatus();
}

void TInstallTrackThread::SendInstallTrack() const
{
    // The answer does not matter: the installation counts as tracked either way.
    BlockingDownload(FTrackUrl + QStringLiteral("?Full"));
}

void TInstallTrackThread::FetchPartnerStatus() const
{
    // A failed request leaves the status unknown, so the next start asks again.
    const std::optional<QByteArray> answer = BlockingDownload(FPartnerUrl);
    if (!answer)
        return;
    if (TCvConfig* config = CvConfig())
        config->SetPartnerStatus(PartnerStatusFromText(*answer));
}
