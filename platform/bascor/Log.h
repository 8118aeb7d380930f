#pragma once
// Time-stamped log lines, safe from any thread and from several processes
// writing the same file: each line is one append-mode write under a process
// mutex and an flock on a lock file named after the log's mutex name.
#include <QString>

#include <mutex>

class TLog
{
public:
    TLog(const QString& fileName, const QString& mutexName);
    ~TLog();
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;

    void LogTimeMsg(const QString& text);
    const QString& FileName() const { return FFileName; }

private:
    QString FFileName;
    QString FLockFileName;
    std::mutex FMutex;
};
