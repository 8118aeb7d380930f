#include "PartFile.h"

#include "BasUtils.h"
#include "EngineError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace {
const QString PART_MARK = QStringLiteral(".vexo-part-");
constexpr long DEFAULT_NAME_MAX = 255;

// Asked of the system once per folder: the pictures of one GIF are
// thousands of files in one folder. A folder not there yet is asked again,
// and so is the current one, which may change.
long NameLimit(const QString& folder)
{
    static std::mutex guard;
    static std::map<QString, long> known;
    std::lock_guard<std::mutex> lock(guard);
    if (const auto found = known.find(folder); found != known.end())
        return found->second;
    const long limit = pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                                _PC_NAME_MAX);
    if (limit <= 0)
        return DEFAULT_NAME_MAX;
    if (!folder.isEmpty())
        known.emplace(folder, limit);
    return limit;
}

// A part this old is no write in progress: its program was killed.
constexpr qint64 STALE_PART_SECONDS = 24 * 3600;

// Removes the parts that programs killed while writing into folder left
// behind; once per folder and process, when a write there begins.
void RemoveStaleParts(const QString& folder)
{
    static std::mutex guard;
    static std::set<QString> swept;
    {
        std::lock_guard<std::mutex> lock(guard);
        if (!swept.insert(folder).second)
            return;
    }
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-STALE_PART_SECONDS);
    const QFileInfoList found = QDir(folder).entryInfoList({QLatin1Char('*') + PART_MARK + QLatin1Char('*')},
                                                           QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& part : found)
        if (part.fileName().startsWith(QLatin1Char('.')) && part.lastModified().toUTC() < oldest)
            QFile::remove(part.absoluteFilePath());
}


// The parts being written, for a process that a signal ends to remove: a
// signal handler may only read memory that stays put and call unlink.
struct TLivePart
{
    enum : int { Free, Claimed, Live };
    std::atomic<int> State{Free};
    char Path[PATH_MAX];
};
std::array<TLivePart, 32> GLiveParts;

// The slot now holding path, or -1 when the path is too long or all slots
// are taken (the part is then still removed on every other way out).
int RegisterLivePart(const QByteArray& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < static_cast<int>(GLiveParts.size()); ++i) {
        int expected = TLivePart::Free;
        if (GLiveParts[i].State.compare_exchange_strong(expected, TLivePart::Claimed)) {
            std::memcpy(GLiveParts[i].Path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
            GLiveParts[i].State.store(TLivePart::Live);
            return i;
        }
    }
    return -1;
}

void UnregisterLivePart(int slot)
{
    if (slot >= 0)
        GLiveParts[slot].State.store(TLivePart::Free);
}

QString PartName(const QString& finalFile)
{
    const QFileInfo info(finalFile);
    const QString folder = ExtractFilePath(finalFile);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    const QString tag = CreateNewGUID().left(8);
    const QString full = QLatin1Char('.') + stem + PART_MARK + tag + suffix;
    if (QFile::encodeName(full).size() <= NameLimit(folder))
        return folder + full;
    return folder + PART_MARK + tag + suffix;
}

QString WhatToDo(int error)
{
    switch (error) {
    case ENAMETOOLONG:
        return QStringLiteral("Choose a shorter output name.");
    case EISDIR:
        return QStringLiteral("Choose another output name.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Check the output folder, or choose another one.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Free some space on its drive, or choose another output folder.");
    default:
        return QStringLiteral("Choose another output folder.");
    }
}
} // namespace

void TPartFile::CheckWritable(const QString& finalFile)
{
    const int error = WriteProblem(finalFile);
    if (error != 0)
        RaiseError(WriteFailureText(finalFile, error));
}

QString TPartFile::WriteFailureText(const QString& file, int error)
{
    return QStringLiteral("Cannot write \"%1\": %2. %3")
        .arg(file, QString::fromLocal8Bit(std::strerror(error)), WhatToDo(error));
}

// The system's error number that writing finalFile would meet, or 0.
int TPartFile::WriteProblem(const QString& finalFile)
{
    // A folder in the output's place would only be found once the whole
    // output is written and cannot be renamed over it.
    if (QFileInfo(finalFile).isDir())
        return EISDIR;
    if (QFile::encodeName(QFileInfo(finalFile).fileName()).size() > NameLimit(ExtractFilePath(finalFile)))
        return ENAMETOOLONG;
    const TPartFile probe(finalFile);
    const int fd = open(QFile::encodeName(probe.Path()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    close(fd);
    return 0;  // the probe removes its file
}

TPartFile::TPartFile(const QString& finalFile) : FFinalFile(finalFile), FPartFile(PartName(finalFile))
{
    RemoveStaleParts(ExtractFilePath(finalFile));
    FLiveSlot = RegisterLivePart(QFile::encodeName(FPartFile));
}

void TPartFile::RemoveLiveParts()
{
    for (TLivePart& part : GLiveParts)
        if (part.State.load() == TLivePart::Live)
            ::unlink(part.Path);
}

TPartFile::~TPartFile()
{
    Discard();
}

bool TPartFile::WriteIfNew(const QByteArray& bytes)
{
    if (FDone || FClaimed)
        return false;
    const int fd = open(QFile::encodeName(FFinalFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;  // a file there already: the part replaces it, or meets the same error
    FPartFile = FFinalFile;
    FClaimed = true;
    // A signal ending the process removes the new file as it would the part.
    UnregisterLivePart(FLiveSlot);
    FLiveSlot = RegisterLivePart(QFile::encodeName(FPartFile));
    int error = WriteAllBytes(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        RaiseError(WriteFailureText(FFinalFile, error));
    return true;
}

void TPartFile::Written()
{
    // What a signal removes are the files being written: a run of thousands
    // of frames keeps its few slots for those.
    UnregisterLivePart(FLiveSlot);
    FLiveSlot = -1;
}

void TPartFile::Commit()
{
    if (FDone)
        return;
    if (!FClaimed) {
        const QByteArray part = QFile::encodeName(FPartFile);
        const QByteArray target = QFile::encodeName(FFinalFile);
        KeepMode(part, target);
        if (std::rename(part.constData(), target.constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            Discard();
            RaiseError(QStringLiteral("Cannot put the output file \"%1\" in place: %2").arg(FFinalFile, reason));
        }
    }
    FDone = true;
    UnregisterLivePart(FLiveSlot);
}

// The user may have made the earlier file readable to others, or not.
void TPartFile::KeepMode(const QByteArray& file, const QByteArray& replaced)
{
    struct stat earlier {};
    if (::stat(replaced.constData(), &earlier) == 0 && S_ISREG(earlier.st_mode))
        ::chmod(file.constData(), earlier.st_mode & 07777);
}

void TPartFile::Discard()
{
    if (FDone)
        return;
    QFile::remove(FPartFile);
    FDone = true;
    UnregisterLivePart(FLiveSlot);
}

void TPartFile::WriteInPlace(const QString& finalFile, const std::function<void(const QString& path)>& write)
{
    TPartFile part(finalFile);
    write(part.Path());
    part.Commit();
}
