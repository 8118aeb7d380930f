#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 MB = 1024LL * 1024LL;

QString KindOfSpecialFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("not a regular file (a FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("not a regular file (a socket)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("not a regular file (a device)");
    return QStringLiteral("not a regular file");
}

QString ErrnoText(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("no such file");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EISDIR:
        return QStringLiteral("a folder, not a file");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

void SetReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

// A descriptor on a regular file within the kind's size, or -1. O_NONBLOCK
// makes a FIFO open at once instead of waiting for a writer; it is taken off
// again for the regular file, where it means nothing anyway.
int OpenDescriptor(const QString& fileName, TReadKind kind, QString* reason)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; what it is says more than errno.
        struct stat info {};
        const bool special = ::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode);
        SetReason(reason, special ? KindOfSpecialFile(info.st_mode) : ErrnoText(error));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        SetReason(reason, KindOfSpecialFile(info.st_mode));
        ::close(fd);
        return -1;
    }
    const qint64 limit = TRegularFile::MaxSize(kind);
    if (info.st_size > limit) {
        // Exact bytes where the rounded size would read as the limit itself.
        const QString size = TRegularFile::SizeText(info.st_size) == TRegularFile::SizeText(limit)
                                 ? QStringLiteral("%1 bytes").arg(info.st_size)
                                 : TRegularFile::SizeText(info.st_size);
        SetReason(reason, QStringLiteral("too large: %1, at most %2").arg(size, TRegularFile::SizeText(limit)));
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

qint64 TRegularFile::MaxSize(TReadKind kind)
{
    switch (kind) {
    case TReadKind::Config:
    case TReadKind::Language:
        return 4 * MB;  // a few kilobytes in use
    case TReadKind::Skin:
    case TReadKind::Logo:
        return 64 * MB;
    case TReadKind::Music:
        return 1024 * MB;
    case TReadKind::Picture:
        return 512 * MB;
    case TReadKind::Gif:
        return 2048 * MB;
    }
    // Reached only by a value outside the enumeration; a limit of 0 lets just empty files through.
    return 0;
}

bool TRegularFile::Open(QFile& file, const QString& fileName, TReadKind kind, QString* reason)
{
    const int fd = OpenDescriptor(fileName, kind, reason);
    if (fd < 0)
        return false;
    file.setFileName(fileName);
    // AutoCloseHandle makes the QFile the owner of the descriptor, but only once open succeeds; on
    // failure it is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        SetReason(reason, file.errorString());
        ::close(fd);
        return false;
    }
    return true;
}

bool TRegularFile::ReadAll(const QString& fileName, TReadKind kind, QByteArray& bytes, QString* reason)
{
    QFile file;
    if (!Open(file, fileName, kind, reason))
        return false;
    // A file that grew since it was measured is read only up to the bound.
    bytes = file.read(MaxSize(kind));
    // An empty result can mean an empty file or a failed read; error() tells them apart. On
    // failure bytes has already been overwritten.
    if (file.error() != QFileDevice::NoError) {
        SetReason(reason, file.errorString());
        return false;
    }
    return true;
}

QString TRegularFile::Check(const QString& fileName, TReadKind kind)
{
    QString reason;
    const int fd = OpenDescriptor(fileName, kind, &reason);
    if (fd >= 0)
        ::close(fd);
    return reason;
}

// Divides by powers of 1024 and keeps three significant digits without trailing zeros: 1536 gives
// "1.5 KB", 4194304 gives "4 MB".
QString TRegularFile::SizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < MB)
        return QStringLiteral("%1 KB").arg(QString::number(bytes / 1024.0, 'g', 3));
    if (bytes < 1024 * MB)
        return QStringLiteral("%1 MB").arg(QString::number(static_cast<double>(bytes) / MB, 'g', 3));
    return QStringLiteral("%1 GB").arg(QString::number(static_cast<double>(bytes) / (1024 * MB), 'g', 3));
}
