#include "PartFile.h"

#include "BasUtils.h"
#include "EngineError.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const QString PART_MARK = QStringLiteral(".vexo-part-");
constexpr long DEFAULT_NAME_MAX = 255;

long NameLimit(const QString& folder)
{
    const long limit = pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                                _PC_NAME_MAX);
    return limit > 0 ? limit : DEFAULT_NAME_MAX;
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
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Check the output folder, or choose another one.");
    default:
        return QStringLiteral("Choose another output folder.");
    }
}
} // namespace

void TPartFile::CheckWritable(const QString& finalFile)
{
    const TPartFile probe(finalFile);
    int error = ENAMETOOLONG;
    if (QFile::encodeName(QFileInfo(finalFile).fileName()).size() <= NameLimit(ExtractFilePath(finalFile))) {
        const int fd =
            open(QFile::encodeName(probe.Path()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return;  // the probe removes it
        }
        error = errno;
    }
    RaiseError(QStringLiteral("Cannot write \"%1\": %2. %3")
                   .arg(finalFile, QString::fromLocal8Bit(std::strerror(error)), WhatToDo(error)));
}

TPartFile::TPartFile(const QString& finalFile) : FFinalFile(finalFile), FPartFile(PartName(finalFile))
{
}

TPartFile::~TPartFile()
{
    Discard();
}

void TPartFile::Commit()
{
    if (FDone)
        return;
    if (std::rename(QFile::encodeName(FPartFile).constData(), QFile::encodeName(FFinalFile).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        Discard();
        RaiseError(QStringLiteral("Cannot put the output file \"%1\" in place: %2").arg(FFinalFile, reason));
    }
    FDone = true;
}

void TPartFile::Discard()
{
    if (FDone)
        return;
    QFile::remove(FPartFile);
    FDone = true;
}

void TPartFile::WriteInPlace(const QString& finalFile, const std::function<void(const QString& path)>& write)
{
    TPartFile part(finalFile);
    write(part.Path());
    part.Commit();
}
