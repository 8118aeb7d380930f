/*
 * Turns a task's parameter text into TFrameInputParams in three passes: split into fields, check
 * the field names, convert the values. The order matters, because the conversion looks fields up
 * with at() and relies on the name check having proved them present. The first failure ends the
 * chain, and its reason is wrapped in a message that quotes the whole text.
 */
#include "FrameInputParams.h"

#include <QStringList>

#include <limits>
#include <map>

namespace {
// Accepts 1 to maxValue. Zero and negative numbers fail the range test, and digits too many for a
// long long clear ok. The plus sign is refused by hand because toLongLong would take it.
bool ParseInt(const QString& text, long long maxValue, long long& value)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('+')))
        return false;
    value = trimmed.toLongLong(&ok);
    return ok && value > 0 && value <= maxValue;
}

// Needs exactly one separator: "30000/1001" gives 30000 and 1001, while "25" and "1/2/3" split
// into one and three parts and fail.
bool ParsePair(const QString& text, QChar separator, long long maxValue, long long& first,
               long long& second)
{
    const QStringList parts = text.split(separator);
    return parts.size() == 2 && ParseInt(parts[0], maxValue, first) && ParseInt(parts[1], maxValue, second);
}

// Splits "k=v;k=v" into a map; false on a field without "=", or one given twice.
bool SplitFields(const QString& text, std::map<QString, QString>& fields, QString& error)
{
    QStringList items = text.split(QLatin1Char(';'));
    // Drops one empty item, as left by a closing ";". With "a=1;;" a second one remains and fails
    // for want of "=". An empty text yields no fields and is refused later as missing 'a'.
    if (!items.isEmpty() && items.last().trimmed().isEmpty())
        items.removeLast();
    for (const QString& item : items) {
        // Only the first "=" separates, so a value may contain more of them.
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq < 0) {
            error = QStringLiteral("field '%1' has no value").arg(item.trimmed());
            return false;
        }
        const QString key = item.left(eq).trimmed();
        // emplace keeps the first value and reports false for a key already there.
        if (!fields.emplace(key, item.mid(eq + 1).trimmed()).second) {
            error = QStringLiteral("field '%1' is given twice").arg(key);
            return false;
        }
    }
    return true;
}

// Unknown names are reported before missing ones: "a=1;x=2" complains about 'x', not about the
// absent 'r'. Names are case-sensitive.
bool CheckFields(const std::map<QString, QString>& fields, QString& error)
{
    static const QStringList known = {QStringLiteral("a"),   QStringLiteral("r"), QStringLiteral("s"),
                                      QStringLiteral("bpp"), QStringLiteral("t"), QStringLiteral("pf")};
    for (const auto& [key, value] : fields)
        if (!known.contains(key)) {
            error = QStringLiteral("unknown field '%1'").arg(key);
            return false;
        }
    for (const QString& key : known)
        if (!fields.count(key)) {
            error = QStringLiteral("missing field '%1'").arg(key);
            return false;
        }
    return true;
}

bool ReadFields(const std::map<QString, QString>& fields, TFrameInputParams& params, QString& error)
{
    // Limits both parts of the frame rate so that the casts to int below lose nothing.
    constexpr long long maxInt = std::numeric_limits<int>::max();
    long long id = 0, num = 0, den = 0, width = 0, height = 0, bpp = 0;
    if (!ParseInt(fields.at(QStringLiteral("a")), std::numeric_limits<long long>::max(), id)) {
        error = QStringLiteral("bad adapter id '%1'").arg(fields.at(QStringLiteral("a")));
        return false;
    }
    if (!ParsePair(fields.at(QStringLiteral("r")), QLatin1Char('/'), maxInt, num, den)) {
        error = QStringLiteral("bad frame rate '%1'").arg(fields.at(QStringLiteral("r")));
        return false;
    }
    if (!ParsePair(fields.at(QStringLiteral("s")), QLatin1Char('*'), MAX_PICTURE_SIDE, width, height)) {
        error = QStringLiteral("bad picture size '%1' (sides 1 to %2)")
                    .arg(fields.at(QStringLiteral("s")))
                    .arg(MAX_PICTURE_SIDE);
        return false;
    }
    if (!ParseInt(fields.at(QStringLiteral("bpp")), 64, bpp)) {
        error = QStringLiteral("bad bits per pixel '%1'").arg(fields.at(QStringLiteral("bpp")));
        return false;
    }
    if (fields.at(QStringLiteral("t")) != QLatin1String("yuv")) {
        error = QStringLiteral("unsupported frame type '%1' (only yuv)").arg(fields.at(QStringLiteral("t")));
        return false;
    }
    const QString pixelFormat = fields.at(QStringLiteral("pf"));
    if (pixelFormat != QLatin1String("yuv420p") && pixelFormat != QLatin1String("yuv444p")) {
        error = QStringLiteral("unsupported pixel format '%1' (yuv420p or yuv444p)").arg(pixelFormat);
        return false;
    }
    // Written only once every field has passed, so a failure leaves params untouched.
    params.AdapterId = id;
    params.FrameRate = av_make_q(static_cast<int>(num), static_cast<int>(den));
    params.Width = static_cast<int>(width);
    params.Height = static_cast<int>(height);
    params.BitsPerPixel = static_cast<int>(bpp);
    // Only two names get this far, so anything but yuv444p is yuv420p; a further format needs a
    // change here as well as in the test above.
    params.PixelFormat = pixelFormat == QLatin1String("yuv444p") ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
    return true;
}
} // namespace

bool ParseFrameInputParams(const QString& text, TFrameInputParams& params, QString& error)
{
    std::map<QString, QString> fields;
    QString reason;
    if (!SplitFields(text, fields, reason) || !CheckFields(fields, reason) || !ReadFields(fields, params, reason)) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the quoted text
        // is not replaced.
        error = QStringLiteral("Invalid frame input parameters '%1': %2").arg(text, reason);
        return false;
    }
    return true;
}
