#pragma once
// One interactive instance per user: the first holds a lock file named
// "MX_Vexo_EXE" in the user's runtime folder and listens on a local socket
// beside it; a later one finds the lock taken, sends the running instance
// message 1125 (or the files it was asked to add) through the socket and ends.
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;
class TLocalLineServer;

inline constexpr unsigned WM_OTHER_INSTANCE = 1125;

class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    // folder: where the lock and the socket live, ending with "/"; empty means
    // the user's runtime folder (XDG_RUNTIME_DIR).
    explicit TSingleInstance(const QString& folder = QString());
    ~TSingleInstance() override;

    // True when this process now holds the instance lock (and listens for
    // messages); false when another live process holds it.
    bool IsFirstInstance();
    // Sends msg with both parameters to the instance holding the lock; false
    // when none answers.
    bool PostToRunningInstance(unsigned msg, qintptr wParam = 0, qintptr lParam = 0) const;
    // Hands files to add to the instance holding the lock; false when none
    // answers.
    bool PostFilesToRunningInstance(const QStringList& files) const;

    QString LockFileName() const;
    QString ServerName() const;
    // Why the lock could not be taken, and how to fix it, when this instance
    // runs without it; empty otherwise.
    const QString& LockProblem() const { return FLockProblem; }

signals:
    // A message from a later instance.
    void MessageReceived(unsigned msg, qintptr wParam, qintptr lParam);
    // Files a later instance was started to add.
    void FilesReceived(const QStringList& files);

private:
    void ReadMessage(const QByteArray& line);
    bool Send(const QByteArray& line) const;
    bool HeldByRunningWindow(const QLockFile& lock) const;
    void ClearStaleLock(QLockFile& lock) const;
    QString LockProblemText(int error) const;

    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
    std::unique_ptr<TLocalLineServer> FServer;
    QString FLockProblem;
};
