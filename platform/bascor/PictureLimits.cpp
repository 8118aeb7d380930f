/*
 * Checks picture sizes and video lengths against the class limits and words the refusal with the
 * actual numbers; an empty string means accepted.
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
    // Megapixels are rounded to the nearest: 67,108,864 pixels plus 500,000 gives 67.
    return QStringLiteral("too large: %1 (%2 megapixels), at most %3 megapixels")
        .arg(SizeText(width, height))
        .arg((width * height + 500'000) / 1'000'000)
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
    // A rate of zero or less passes as no fault and never reaches the division. Seconds are whole:
    // 2,160,024 frames at 25 give 86,400 and still pass.
    if (frameRate <= 0 || frames / frameRate <= MaxVideoSeconds)
        return {};
    const std::int64_t hours = frames / frameRate / 3600;
    return QStringLiteral("it would run %1 hours, at most %2 hours").arg(hours).arg(MaxVideoSeconds / 3600);
}
