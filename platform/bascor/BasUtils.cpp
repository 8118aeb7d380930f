/*
 * Holds helpers for progress and rounding, folder creation, path text and raw file writing. Paths
 * become bytes through QFile::encodeName before a system call sees them. Folder creation and
 * WriteAllBytes hand the failure back as a text or an errno, while WriteFileBytes turns it into a
 * raised error. No state is kept between calls.
 */
#include "BasUtils.h"

#include "EngineError.h"
#include "PartFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

int TotalProgress(int percent, int passIndex, int passCount)
{
    if (passCount <= 0)
        passCount = 1;
    percent = std::clamp(percent, 0, 100);
    passIndex = std::clamp(passIndex, 0, passCount - 1);
    // passIndex counts from 0: 50 percent of pass 1 of 2 gives (100 + 50) / 2 = 75.
    return static_cast<int>((passIndex * 100 + percent) / passCount);
}

long long RoundHalfEven(double value)
{
    // nearbyint follows the thread's rounding mode, by default to nearest even: 2.5 gives 2, 3.5
    // gives 4.
    return static_cast<long long>(std::nearbyint(value));
}

QString CreateNewGUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool ForceDirectories(const QString& dir)
{
    // MakeFoldersFault finds no fault with an empty name, so that case is refused here.
    return !dir.isEmpty() && MakeFoldersFault(dir).isEmpty();
}

namespace {
QString CannotMakeText(const QByteArray& folder, int error)
{
    return QStringLiteral("The folder \"%1\" cannot be made: %2.").arg(QFile::decodeName(folder), qt_error_string(error));
}

// Folder by folder from the top, on the path's own bytes, so that the one in
// the way is named rather than the file whose folder is missing. A link to a
// folder not made yet stands for a name that is not UTF-8 (a folder to write
// into, given on the command line); with throughLinks the folder it names is
// made too, in its own bytes.
QString MakeFolderBytesFault(const QByteArray& path, bool throughLinks)
{
    // The search starts at 1 to skip the root's slash: "/a/b" is tried as "/a", then whole once no
    // slash is left.
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray folder = slash < 0 ? path : path.left(slash);
        if (::mkdir(folder.constData(), 0777) != 0) {
            const int error = errno;
            // Making first and asking afterwards means that a folder another process makes
            // meanwhile is no failure.
            if (error != EEXIST)
                return CannotMakeText(folder, error);
            struct stat info = {};
            if (::stat(folder.constData(), &info) == 0) {
                if (!S_ISDIR(info.st_mode))
                    return QStringLiteral("\"%1\" is a file, not a folder.").arg(QFile::decodeName(folder));
            } else if (throughLinks) {
                QByteArray target(PATH_MAX, '\0');
                const ssize_t length = ::readlink(folder.constData(), target.data(), target.size());
                if (length <= 0)
                    return CannotMakeText(folder, errno);
                target.truncate(length);
                // A relative target counts from the link's own folder: "/a/l" pointing to "b"
                // gives "/a/b".
                if (!target.startsWith('/'))
                    target = folder.left(folder.lastIndexOf('/') + 1) + target;
                // Passing false limits the recursion to one level, so links naming each other
                // cannot keep it going.
                if (const QString fault = MakeFolderBytesFault(target, false); !fault.isEmpty())
                    return fault;
            }
        }
        if (slash < 0)
            return {};
    }
}
} // namespace

QString MakeFoldersFault(const QString& dir)
{
    if (dir.isEmpty() || QFileInfo(dir).isDir())
        return {};
    return MakeFolderBytesFault(QFile::encodeName(QDir::cleanPath(dir)), true);
}

QString ExtractFilePath(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf('/');
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

QString AddDirChar(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool SameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           ::stat(QFile::encodeName(a).constData(), &first) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

int WriteAllBytes(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        // A signal interrupted the call before any byte was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and would repeat forever, so it is reported as a full
        // disk.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        p += n;
        left -= n;
    }
    return 0;
}

void WriteFileBytes(const QString& path, const QByteArray& bytes, const QString& shownName)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int error = fd < 0 ? errno : WriteAllBytes(fd, bytes);
    // close can be the first to report a failed write; an earlier error is kept, being the cause.
    if (fd >= 0 && ::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        RaiseError(TPartFile::WriteFailureText(shownName, error));
}
