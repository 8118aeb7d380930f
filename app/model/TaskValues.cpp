/*
 * Converts typed settings text into numbers and stored numbers back into text. The readers trim
 * the text and put a default in place of anything unreadable, so a caller gets a usable number and
 * no error. Picture quality, counts and bit rates are forced into their limits, whereas the range
 * functions only hand out limits, which the caller tests and passes to RangeMessage. Nothing is
 * remembered between calls.
 */
#include "TaskValues.h"

#include "CvTask.h"
#include "FrameInputParams.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr double PERCENT = 100.0;
// A GIF replayed a thousand times is already hours of video.
constexpr int MAX_REPLAY_TIMES = 1000;
// From one hundredth to ten times the GIF's own speed.
constexpr int MIN_SPEED_PERCENT = 1;
constexpr int MAX_SPEED_PERCENT = 1000;
} // namespace

QStringList ImageFormatChoices()
{
    return {QStringLiteral("Bitmap"), QStringLiteral("JPEG"), QStringLiteral("PNG")};
}

QStringList ImageQualityChoices()
{
    return {QStringLiteral("100"), QStringLiteral("90"), QStringLiteral("85"),
            QStringLiteral("80"),  QStringLiteral("70"), QStringLiteral("60")};
}

QStringList VideoQualityChoices()
{
    return {QStringLiteral("Low"), QStringLiteral("Middle"), QStringLiteral("High"), QStringLiteral("Custom")};
}

QStringList SizeModeChoices()
{
    QStringList choices;
    for (const char* label : SIZE_MODE_LABELS)
        choices << QString::fromUtf8(label);
    return choices;
}

int ClampImageQuality(int quality)
{
    return std::clamp(quality, 0, MAX_IMAGE_QUALITY);
}

int ImageQualityFromText(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Only a parsed number is clamped: "250" gives 100 and "-5" gives 0. "9.5" is no whole number
    // and gives the fallback, which is returned as it came.
    return ok ? ClampImageQuality(value) : fallback;
}

bool ImageFormatHasQuality(TGPImageType format)
{
    return format == gpitJpeg;
}

int NumberOrDefault(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

int CountFromText(const QString& text)
{
    return std::max(NumberOrDefault(text, 0), 0);
}

int SizeForEstimate(const QString& text)
{
    // Widened before 3 is added, because a typed 2147483647 would overflow an int. 101 becomes 104
    // / 4 * 4 = 104, and 100 becomes 103 / 4 * 4 = 100.
    const long long padded = (static_cast<long long>(NumberOrDefault(text, 0)) + 3) / 4 * 4;
    // The cap is itself a multiple of 4, so a capped size keeps the rounding.
    return static_cast<int>(std::min<long long>(padded, INT_MAX / 4 * 4));
}

int KbpsTextToBps(const QString& text)
{
    bool ok = false;
    const long long kbps = text.trimmed().toLongLong(&ok);
    if (!ok || kbps <= 0)
        return 0;
    // Capped before the multiplication, at 2147483 kbit/s, so the result is at most 2147483000 and
    // fits an int.
    return static_cast<int>(std::min<long long>(kbps, INT_MAX / 1000) * 1000);
}

QString BpsToKbpsText(int bps)
{
    return QString::number(bps / 1000);
}

double SpeedFromText(const QString& text, const QString& keepOriginalText)
{
    QString body = text.trimmed();
    if (body.isEmpty() || body.compare(keepOriginalText, Qt::CaseInsensitive) == 0)
        return 1.0;
    if (body.endsWith(QLatin1Char('%')))
        body.chop(1);
    bool ok = false;
    const double percent = body.trimmed().toDouble(&ok);
    return (ok && std::isfinite(percent) ? percent : PERCENT) / PERCENT;
}

bool IsOriginalSpeed(double speed)
{
    // Equal but for the rounding of the division by 100.
    constexpr double epsilon = 1e-12;
    return std::abs(speed - 1.0) < epsilon || std::abs(speed) < epsilon;
}

QString SpeedPercentText(double speed)
{
    // Rounded, not cut off: 0.29 * 100 is slightly below 29 as a double and must still show "29%".
    return QString::number(std::round(speed * PERCENT), 'f', 0) + QLatin1Char('%');
}

TValueRange PictureSideRange()
{
    return {1, MAX_PICTURE_SIDE};
}

TValueRange ReplayTimesRange()
{
    return {0, MAX_REPLAY_TIMES};
}

TValueRange SpeedPercentRange()
{
    return {MIN_SPEED_PERCENT, MAX_SPEED_PERCENT};
}

QString RangeMessage(const QString& what, TValueRange range, const QString& unit)
{
    // The unit is filled in last and at both places of %4, so "%" gives "from 1% to 1000%".
    return QStringLiteral("%1 must be a whole number from %2%4 to %3%4.").arg(what).arg(range.Least).arg(range.Most).arg(unit);
}
