/*
 * Checks sizes and lengths against fixed limits, giving an empty string for a pass and otherwise a
 * text with the numbers. SizeFault tests the sides, then defers to MemoryFault; pixel and hour
 * amounts are worded through Above.
 */
#include "PictureLimits.h"

#include <QChar>

namespace {
QString SizeText(long long width, long long height)
{
    return QStringLiteral("%1 %2 %3 pixels").arg(width).arg(QChar(0x00D7)).arg(height);
}
} // namespace

QString TPictureLimits::MemoryFault(long long width, long long height)
{
    if (width * height <= MaxPixels)
        return {};
    return QStringLiteral("too large: %1 (%2 megapixels), at most %3 megapixels")
        .arg(SizeText(width, height))
        .arg(Above(static_cast<double>(width * height) / 1e6, static_cast<double>(MaxPixels) / 1e6))
        .arg(MaxPixels / 1'000'000);
}

QString TPictureLimits::SizeFault(long long width, long long height)
{
    if (width > MaxSide || height > MaxSide)
        return QStringLiteral("too large: %1, at most %2 on a side").arg(SizeText(width, height)).arg(MaxSide);
    return MemoryFault(width, height);
}

QString TPictureLimits::LengthFault(std::int64_t frames, int frameRate)
{
    // A rate of zero or less passes unjudged, which also avoids dividing by zero. Whole seconds
    // count: at 25 frames a second, 2,160,024 frames pass and 2,160,025 (86,401 s) do not.
    if (frameRate <= 0 || frames / frameRate <= MaxVideoSeconds)
        return {};
    const double hours = static_cast<double>(frames) / frameRate / 3600;
    return QStringLiteral("it would run %1 hours, at most %2 hours")
        .arg(Above(hours, static_cast<double>(MaxVideoSeconds) / 3600))
        .arg(MaxVideoSeconds / 3600);
}

QString TPictureLimits::Above(double value, double limit)
{
    for (int decimals = 0;; ++decimals) {
        const QString text = QString::number(value, 'f', decimals);
        // Compares the rounded text, not value: 64.01 gives "64", "64.0", then "64.01". Six
        // decimals end the loop even if the text still equals the limit.
        if (text.toDouble() > limit || decimals == 6)
            return text;
    }
}
