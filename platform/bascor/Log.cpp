#include "Log.h"

#include "BasUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Opens path for writing only when it is (or becomes) a regular file: a FIFO
// or device in its place would block the writer, and every other writer
// waiting on the lock with it. -1 otherwise.
int OpenRegularForWriting(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Holds an flock for the lifetime of the guard; no lock when the file can't open.
class FileLockGuard
{
public:
    explicit FileLockGuard(const QByteArray& path)
        : FFd(OpenRegularForWriting(path, O_RDWR))
    {
        if (FFd >= 0)
            ::flock(FFd, LOCK_EX);
    }
    ~FileLockGuard()
    {
        if (FFd >= 0) {
            ::flock(FFd, LOCK_UN);
            ::close(FFd);
        }
    }
    FileLockGuard(const FileLockGuard&) = delete;
    FileLockGuard& operator=(const FileLockGuard&) = delete;

private:
    int FFd;
};

} // namespace

TLog::TLog(const QString& fileName, const QString& mutexName) : FFileName(fileName)
{
    const QFileInfo info(fileName);
    QDir().mkpath(info.absolutePath());
    FLockFileName = info.absolutePath() + "/." + mutexName + ".lock";
}

TLog::~TLog() = default;

void TLog::LogTimeMsg(const QString& text)
{
    const QByteArray line =
        (QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz") + "  " + text + "\n").toUtf8();
    std::lock_guard<std::mutex> guard(FMutex);
    FileLockGuard crossProcess(QFile::encodeName(FLockFileName));
    const int fd = OpenRegularForWriting(QFile::encodeName(FFileName), O_WRONLY | O_APPEND);
    if (fd < 0)
        return;
    WriteAllBytes(fd, line);  // a line that cannot be written is lost, not fatal
    ::close(fd);
}
