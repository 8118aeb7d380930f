#include "Log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Holds an flock for the lifetime of the guard; no lock when the file can't open.
class FileLockGuard
{
public:
    explicit FileLockGuard(const QByteArray& path)
        : FFd(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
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

void WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}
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
    const int fd = ::open(QFile::encodeName(FFileName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    WriteAll(fd, line);
    ::close(fd);
}
