#include "BasUtils.h"

#include <QDir>
#include <QUuid>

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
