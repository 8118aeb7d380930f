#pragma once
// Fetching one web address, blocking, in a library of its own: the program
// loads it, and with it Qt Network and its libraries, only when it makes a
// request, so that its starts do without them.
#include <QByteArray>
#include <QString>

// Puts the answer's body into body; false when the request failed (no
// connection, an HTTP error status, no answer within timeoutMs, an answer
// larger than maxSize). The build names the library's file to its loader
// (VEXO_DOWNLOAD_LIBRARY).
using TBlockingDownloadFunction = bool (*)(const QString& url, int timeoutMs, qint64 maxSize, QByteArray& body);

inline constexpr char BlockingDownloadSymbol[] = "VexoBlockingDownload";

extern "C" bool VexoBlockingDownload(const QString& url, int timeoutMs, qint64 maxSize, QByteArray& body);
