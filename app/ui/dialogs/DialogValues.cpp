/*
 * Converts between the texts typed in the settings dialogs and the values stored. Unreadable input
 * yields a fallback instead of an error, and the numeric limits are applied before narrowing or
 * multiplying, so results do not overflow.
 */
#include "DialogValues.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr int MAX_IMAGE_QUALITY = 100;
constexpr double PERCENT = 100.0;
}

int NumberOrDefault(const QString& text, int fallback)
{
    // " 42 " gives 42, while "12.5" or a number beyond int gives the fallback.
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
    // 1921 becomes 1924 and 1920 stays. The sum is done in long long because adding 3 near INT_MAX
    // would overflow an int.
    const long long padded = (static_cast<long long>(NumberOrDefault(text, 0)) + 3) / 4 * 4;
    return static_cast<int>(std::min<long long>(padded, INT_MAX / 4 * 4));
}

int KbpsTextToBps(const QString& text)
{
    bool ok = false;
    const long long kbps = text.trimmed().toLongLong(&ok);
    if (!ok || kbps <= 0)
        return 0;
    // Capped before multiplying, so the largest result is 2147483000.
    return static_cast<int>(std::min<long long>(kbps, INT_MAX / 1000) * 1000);
}

QString BpsToKbpsText(int bps)
{
    return QString::number(bps / 1000);
}

int ImageQualityFromText(const QString& text)
{
    return std::clamp(NumberOrDefault(text, MAX_IMAGE_QUALITY), 0, MAX_IMAGE_QUALITY);
}

double SpeedFromText(const QString& text, const QString& keepOriginalText)
{
    QString body = text.trimmed();
    if (body.isEmpty() || body.compare(keepOriginalText, Qt::CaseInsensitive) == 0)
        return 1.0;
    if (body.endsWith(QLatin1Char('%')))
        body.chop(1);
    bool ok = false;
    // Trimmed again because "150 %" leaves a blank once the sign is removed.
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
    // Rounding matters: 0.29 * 100 comes out just below 29 and would be cut to 28.
    return QString::number(std::round(speed * PERCENT), 'f', 0) + QLatin1Char('%');
}

std::uint32_t QColorToStoredColor(const QColor& color)
{
    const QRgb rgb = color.rgb();
    return static_cast<std::uint32_t>(qRed(rgb)) | static_cast<std::uint32_t>(qGreen(rgb)) << 8 |
           static_cast<std::uint32_t>(qBlue(rgb)) << 16;
}
