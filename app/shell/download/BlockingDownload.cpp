#include "BlockingDownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

// Runs the request in a local event loop, on the calling thread.
extern "C" Q_DECL_EXPORT bool VexoBlockingDownload(const QString& url, int timeoutMs, qint64 maxSize,
                                                   QByteArray& body)
{
    // Checked here, where the compiler sees both, so that the loader's type
    // and this function cannot part.
    [[maybe_unused]] constexpr TBlockingDownloadFunction sameType = &VexoBlockingDownload;
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QNetworkReply* watched = reply.get();
    QObject::connect(watched, &QNetworkReply::downloadProgress, watched, [watched, maxSize](qint64 received, qint64) {
        if (received > maxSize)
            watched->abort();
    });
    if (!reply->isFinished())
        loop.exec();
    if (reply->error() != QNetworkReply::NoError)
        return false;
    body = reply->readAll();
    return true;
}
