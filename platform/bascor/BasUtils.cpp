#include "BasUtils.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

int TotalProgress(int percent, int passIndex, int passCount)
{
    if (passCount <= 0)
        passCount = 1;
    percent = std::clamp(percent, 0, 100);
    passIndex = std::clamp(passIndex, 0, passCount - 1);
    return static_cast<int>((passIndex * 100 + percent) / passCount);
}

long long RoundHalfEven(double value)
{
    return static_cast<long long>(std::nearbyint(value));
}

QString CreateNewGUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool ForceDirectories(const QString& dir)
{
    return !dir.isEmpty() && QDir().mkpath(dir);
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
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
