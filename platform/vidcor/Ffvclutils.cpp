/*
 * Keeps what the kit knows about each container format in constant tables and answers lookups on
 * them, and converts between duration texts and time counts. One table gives extension, name and
 * muxer and is indexed directly by the format ordinal; the other gives encoder lists, rates and
 * bitrate limits and is searched, with a fallback entry for ordinals it lacks. TVideoOutputInfo
 * stores just an ordinal and looks up its answers at each call. The names in the encoder lists
 * become FFmpeg codec names through two further tables. The one piece of state that changes is the
 * process-wide mutex at the end.
 */
#include "Ffvclutils.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
// The null muxer marks the gap: MuxerNameForFile skips such entries, and the empty texts keep
// VideoFormatCaption from handling null strings.
constexpr TVideoFormatInfo Unused(TVideoFormat format)
{
    return {format, "", "", nullptr};
}

constexpr std::array<TVideoFormatInfo, VF_COUNT> BuildFormatTable()
{
    // Each ordinal gets its placeholder first, so that Format equals the index even in the gaps;
    // the assignments below then replace the ones in use and must keep number and index equal.
    std::array<TVideoFormatInfo, VF_COUNT> table{};
    for (int i = 0; i < VF_COUNT; ++i)
        table[i] = Unused(static_cast<TVideoFormat>(i));
    table[4] = {4, ".avi", "AVI", "avi"};
    table[5] = {5, ".flv", "FLV", "flv"};
    table[6] = {6, ".3gp", "3GP", "3gp"};
    table[7] = {7, ".mkv", "MKV", "matroska"};
    table[8] = {8, ".mov", "MOV", "mov"};
    table[9] = {9, ".mp4", "MP4", "mp4"};
    // Shares ".mp4" with ordinal 9, as 15 shares ".mpg" with 17. A lookup by extension gives 9 and
    // 17, so 10 and 15 are reached by ordinal alone.
    table[10] = {10, ".mp4", "PSP MP4", "psp"};
    table[14] = {14, ".wmv", "WMV", "asf"};
    table[15] = {15, ".mpg", "MPEG-1", "mpeg"};
    table[16] = {16, ".vob", "DVD MPEG-2", "vob"};
    table[17] = {17, ".mpg", "MPEG-2", "mpeg"};
    table[20] = {20, ".m4v", "M4V", "ipod"};
    table[21] = {21, ".asf", "ASF", "asf"};
    table[22] = {22, ".3g2", "3G2", "3g2"};
    table[23] = {23, ".webm", "WebM", "webm"};
    table[24] = {24, ".ts", "MPEG-TS", "mpegts"};
    table[25] = {25, ".ogv", "OGG Video", "ogg"};
    table[26] = {26, ".m2ts", "M2TS", "mpegts"};
    table[27] = {27, ".f4v", "F4V", "f4v"};
    table[28] = {28, ".swf", "SWF", "swf"};
    table[29] = {29, ".divx", "DivX AVI", "avi"};
    table[30] = {30, ".nut", "NUT", "nut"};
    table[31] = {31, ".h264", "Raw H.264", "h264"};
    table[32] = {32, ".m1v", "Raw MPEG-1", "mpeg1video"};
    table[33] = {33, ".m2v", "Raw MPEG-2", "mpeg2video"};
    table[34] = {34, ".y4m", "YUV4MPEG", "yuv4mpegpipe"};
    return table;
}

// Encoder lists and audio defaults of one format. The first name of each list
// is the default.
struct TFormatChoices
{
    TVideoFormat Format;
    // Lists are separated by ";" and each name needs an entry in VIDEO_CODES or AUDIO_CODES,
    // otherwise the display name itself would be passed on as a codec name.
    const char* VideoEncoders;
    const char* AudioEncoders;
    const char* FrameRates;
    const char* DefFPS;
    int MaxVideoBitrate;  // bit/s; what the container or its players accept
    // Share of the common bits per pixel the default encoder needs for the
    // same look: VP9 keeps flat drawings and gradients clean on about 60%.
    double RateShare = 1.0;
};

constexpr const char* COMMON_FPS = "10;12;15;20;24;25;30;50;60";
// MPEG-1 video knows only these rates; MPEG-2 adds fractions of them.
constexpr const char* MPEG_FPS = "24;25;30;50;60";
constexpr int HIGH_RATE = 50000000;

// DVD video may not exceed 9.8 Mbit/s together with its audio.
constexpr int DVD_RATE = 8000000;

// The VF_NONE entry must stay last, because ChoicesOf falls back to the last element. The array
// size must match the number of entries: a larger one would put a zeroed element there, with null
// lists and a bitrate limit of 0.
constexpr std::array<TFormatChoices, 27> FORMAT_CHOICES = {{
    {4, "MPEG-4;Xvid;H.264", "MP3;MP2", COMMON_FPS, "25", HIGH_RATE},
    {5, "FLV1", "MP3", COMMON_FPS, "25", 20000000},
    {6, "H.264;MPEG-4", "AAC", COMMON_FPS, "25", 20000000},
    {7, "H.264;MPEG-4", "Vorbis;AAC", COMMON_FPS, "25", HIGH_RATE},
    {8, "H.264;MPEG-4", "AAC", COMMON_FPS, "25", HIGH_RATE},
    {9, "H.264;MPEG-4", "AAC", COMMON_FPS, "25", HIGH_RATE},
    {10, "Default", "AAC", "25;30", "25", 4000000},
    {14, "WMV8;MS MPEG-4", "WMA", COMMON_FPS, "25", 20000000},
    {15, "MPEG-1", "MP2", MPEG_FPS, "25", 10000000},
    {16, "MPEG-2", "AC-3", "25", "25", DVD_RATE},
    {17, "MPEG-2;MPEG-1", "AC-3", MPEG_FPS, "30", 15000000},
    {20, "H.264", "AAC", COMMON_FPS, "25", HIGH_RATE},
    {21, "WMV8;MS MPEG-4", "WMA", COMMON_FPS, "25", 20000000},
    {22, "H.264;MPEG-4", "AAC", COMMON_FPS, "25", 20000000},
    {23, "VP9;VP8", "Opus;Vorbis", COMMON_FPS, "25", HIGH_RATE, 0.6},
    {24, "H.264;MPEG-2", "AC-3;MP2", COMMON_FPS, "25", HIGH_RATE},
    {25, "Theora", "Vorbis", COMMON_FPS, "25", HIGH_RATE},
    {26, "H.264;MPEG-2", "AC-3;MP2", COMMON_FPS, "25", HIGH_RATE},
    {27, "H.264", "AAC", COMMON_FPS, "25", HIGH_RATE},
    {28, "FLV1", "MP3", COMMON_FPS, "25", 20000000},
    {29, "Xvid;MPEG-4", "MP3", COMMON_FPS, "25", HIGH_RATE},
    {30, "H.264;MPEG-4", "Vorbis", COMMON_FPS, "25", HIGH_RATE},
    {31, "H.264", "", COMMON_FPS, "25", HIGH_RATE},
    {32, "MPEG-1", "", MPEG_FPS, "25", 10000000},
    {33, "MPEG-2", "", MPEG_FPS, "25", 15000000},
    {34, "Raw", "", COMMON_FPS, "25", HIGH_RATE},
    {VF_NONE, "", "", "", "25", HIGH_RATE},
}};

// Cannot fail: an ordinal without an entry, such as 11, gets the VF_NONE choices, which have empty
// lists and 25 fps.
const TFormatChoices& ChoicesOf(TVideoFormat format)
{
    for (const TFormatChoices& choices : FORMAT_CHOICES)
        if (choices.Format == format)
            return choices;
    return FORMAT_CHOICES.back();
}

// "VP9;VP8" gives "VP9"; an empty list gives an empty string, which callers see as "no encoder".
QString FirstItem(const char* list)
{
    return QString::fromLatin1(list).section(QLatin1Char(';'), 0, 0);
}

struct TNameCode
{
    const char* Name;
    const char* Code;
};

// "Default" has an empty code on purpose: an empty VideoCodec in the output options leaves the
// choice to the container.
constexpr TNameCode VIDEO_CODES[] = {
    {"H.264", "libx264"},     {"MPEG-4", "mpeg4"},        {"Xvid", "libxvid"},
    {"WMV8", "wmv2"},         {"MS MPEG-4", "msmpeg4v2"}, {"FLV1", "flv"},
    {"MPEG-2", "mpeg2video"}, {"MPEG-1", "mpeg1video"},   {"VP8", "libvpx"},
    {"VP9", "libvpx-vp9"},    {"Theora", "libtheora"},    {"Raw", "rawvideo"},
    {"Default", ""},
};

constexpr TNameCode AUDIO_CODES[] = {
    {"MP3", "libmp3lame"}, {"MP2", "mp2"},          {"AAC", "aac"},       {"WMA", "wmav2"},
    {"AC-3", "ac3"},       {"Vorbis", "libvorbis"}, {"Opus", "libopus"},
};

// Case does not matter, so "h.264" also gives "libx264". A name that matches no entry comes back
// unchanged rather than as an error.
template <std::size_t N>
QString CodeOf(const TNameCode (&table)[N], const QString& name)
{
    for (const TNameCode& entry : table)
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.Code);
    return name;
}

// Not recursive: a thread that already holds it must not lock it again.
std::mutex g_ffvclLock;
} // namespace

// The builder is constexpr, so the table is filled before any dynamic initialisation and other
// static objects may read it while they are constructed.
const std::array<TVideoFormatInfo, VF_COUNT> ALL_VFS = BuildFormatTable();

QString VideoFormatCaption(TVideoFormat format)
{
    // The ordinal type holds 0 to 255 but the table ends at 38, so the index needs this check.
    // Ordinal 9 gives "MP4 (*.mp4)".
    if (format >= VF_COUNT)
        return QString();
    const TVideoFormatInfo& info = ALL_VFS[format];
    return QStringLiteral("%1 (*%2)").arg(QLatin1String(info.Name), QLatin1String(info.Ext));
}

TVideoFormat VideoFormatFromExtension(const QString& ext)
{
    struct TExtFormat
    {
        const char* Ext;
        TVideoFormat Format;
    };
    static constexpr TExtFormat known[] = {{".avi", 4}, {".mp4", 9}, {".wmv", 14}, {".mkv", 7},
                                           {".flv", 5}, {".mov", 8}, {".mpg", 17}, {".webm", VF_WEBM}};
    // The dot is optional: "MP4" becomes ".MP4" and matches 9 without regard to case. An empty
    // text becomes ".", which matches nothing.
    const QString dotted = ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext;
    for (const TExtFormat& entry : known)
        if (dotted.compare(QLatin1String(entry.Ext), Qt::CaseInsensitive) == 0)
            return entry.Format;
    return VF_NONE;
}

TVideoOutputInfo::TVideoOutputInfo(TVideoFormat format) : FFormat(format) {}

void TVideoOutputInfo::SetVideoFormat(TVideoFormat format)
{
    FFormat = format;
}

QString TVideoOutputInfo::DefFPS() const
{
    return QString::fromLatin1(ChoicesOf(FFormat).DefFPS);
}

QString TVideoOutputInfo::DefVideoEncoder() const
{
    return FirstItem(ChoicesOf(FFormat).VideoEncoders);
}

QString TVideoOutputInfo::DefAudioEncoder() const
{
    return FirstItem(ChoicesOf(FFormat).AudioEncoders);
}

QString TVideoOutputInfo::AvailableFPS() const
{
    return QString::fromLatin1(ChoicesOf(FFormat).FrameRates);
}

QString TVideoOutputInfo::AvailableVideoEncoder() const
{
    return QString::fromLatin1(ChoicesOf(FFormat).VideoEncoders);
}

QString TVideoOutputInfo::AvailableAudioEncoder() const
{
    return QString::fromLatin1(ChoicesOf(FFormat).AudioEncoders);
}

int TVideoOutputInfo::DefChannelCount() const
{
    return 2;
}

// AC-3 on DVDs and Opus know no 44.1 kHz; Opus sounds as good at 96 kbit/s as
// the older encoders at 128.
int TVideoOutputInfo::DefAudioSampleRate() const
{
    // Formats without audio encoders have an empty name here and get the general 44100.
    const QString encoder = DefAudioEncoder();
    return encoder == QLatin1String("AC-3") || encoder == QLatin1String("Opus") ? 48000 : 44100;
}

int TVideoOutputInfo::DefAudioBitrate() const
{
    const QString encoder = DefAudioEncoder();
    if (encoder == QLatin1String("AC-3"))
        return 192000;
    return encoder == QLatin1String("Opus") ? 96000 : 128000;
}

// bit/s = width * height * fps * bits per pixel and frame, where the bits per
// pixel and frame are 0.05 (Low), 0.1 (Middle and Custom) or 0.2 (High): about
// 2.3 Mbit/s for 1280x720 at 25 fps on Middle; formats whose encoder packs
// better take their share of that (WebM: 1.4 Mbit/s). The result is rounded to
// whole kbit/s and kept between 100 kbit/s and what the format allows; a
// picture or rate of zero gives 0.
int TVideoOutputInfo::VBitrate(int width, int height, int fps, TVQuality quality) const
{
    if (width <= 0 || height <= 0 || fps <= 0)
        return 0;
    // Indexed by TVQuality, so the order must follow the enum; a value beyond vqCustom is treated
    // as Middle.
    static constexpr double bitsPerPixel[] = {0.05, 0.1, 0.2, 0.1};
    const double factor = quality <= vqCustom ? bitsPerPixel[quality] : bitsPerPixel[vqMiddle];
    constexpr double minRate = 100000;
    const TFormatChoices& choices = ChoicesOf(FFormat);
    const double maxRate = choices.MaxVideoBitrate;
    // Converting width first makes the whole product a double, so large pictures cannot overflow
    // int. 1280x720 at 25 fps on Middle gives 2304000, and times 0.6 for WebM 1382400, which is
    // rounded to 1382000. 320x240 at 10 fps on Low gives 38400 and is raised to 100000.
    const double rate = std::clamp(double(width) * height * fps * factor * choices.RateShare, minRate, maxRate);
    // Rounding after the clamp cannot leave the range, because both limits are whole multiples of
    // 1000; keep new table limits so.
    return static_cast<int>(std::lround(rate / 1000) * 1000);
}

QString VideoEncoderCode(const QString& name)
{
    return CodeOf(VIDEO_CODES, name);
}

QString AudioEncoderCode(const QString& name)
{
    return CodeOf(AUDIO_CODES, name);
}

namespace {
// Integer arithmetic keeps the scale exact; both callers clamp digits to 0..6 first, so the result
// divides Unit_Nano without remainder.
std::int64_t PowerOfTen(int digits)
{
    std::int64_t value = 1;
    for (int i = 0; i < digits; ++i)
        value *= 10;
    return value;
}

// Digits of one field with the blanks of the edit mask removed; -1 when the
// field holds anything else or is too long to be a time.
std::int64_t FieldValue(QString field, int maxDigits)
{
    field.remove(QLatin1Char(' '));
    if (field.isEmpty())
        return 0;
    if (field.size() > maxDigits)
        return -1;
    // Only ASCII digits pass, so signs and a second dot are refused too.
    for (QChar c : field)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return field.toLongLong();
}
} // namespace

// Unreadable text gives 0, the same as a true zero duration. "01:02:03.5" with 3 digits gives 3723
// seconds and 500 decimals of 1000 units each, thus 3723500000.
std::int64_t StrToPTS(const QString& text, int digits)
{
    digits = std::clamp(digits, 0, 6);
    const QString body = text.trimmed();
    const int dot = body.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? body : body.left(dot);
    QString fraction = dot < 0 ? QString() : body.mid(dot + 1);
    const QStringList parts = whole.split(QLatin1Char(':'));
    if (parts.size() > 3)
        return 0;

    std::int64_t seconds = 0;
    // Fields count from the right: "90" is 90 seconds and "2:05" is 125. Minutes and seconds above
    // 59 are accepted and simply add up. At six digits a field, the total stays far inside 64
    // bits.
    for (const QString& part : parts) {
        const std::int64_t value = FieldValue(part, 6);
        if (value < 0)
            return 0;
        seconds = seconds * 60 + value;
    }
    // Decimals beyond the wanted precision are dropped; missing ones are zeros.
    fraction.remove(QLatin1Char(' '));
    fraction = fraction.left(digits).leftJustified(digits, QLatin1Char('0'));
    // With digits 0 the fraction is empty and counts as nothing.
    const std::int64_t decimals = digits == 0 ? 0 : FieldValue(fraction, digits);
    // The second check covers the decimals that were cut off, so "1.234x" with 3 digits is refused
    // although "234" is readable. Its value is not used, just its sign.
    if (decimals < 0 || (dot >= 0 && FieldValue(body.mid(dot + 1), 64) < 0))
        return 0;
    return seconds * Unit_Nano + decimals * (Unit_Nano / PowerOfTen(digits));
}

QString FormatPTS(std::int64_t value, int digits)
{
    // Above 6 digits unitsPerStep would become 0 and the division below would fail.
    digits = std::clamp(digits, 0, 6);
    const std::int64_t unitsPerStep = Unit_Nano / PowerOfTen(digits);
    // Rounded to the shown precision before splitting, so that 59.9996 s reads
    // "00:01:00.000" and not "00:00:60.000".
    const std::int64_t steps = value <= 0 ? 0 : (value + unitsPerStep / 2) / unitsPerStep;
    const std::int64_t stepsPerSecond = PowerOfTen(digits);
    const std::int64_t totalSeconds = steps / stepsPerSecond;
    // Two digits are the minimum width, so 100 hours and more simply make the text longer.
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(totalSeconds / 3600, 2, 10, QLatin1Char('0'))
                       .arg(totalSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(totalSeconds % 60, 2, 10, QLatin1Char('0'));
    if (digits > 0)
        text += QStringLiteral(".%1").arg(steps % stepsPerSecond, digits, 10, QLatin1Char('0'));
    return text;
}

// Each call needs one FF_Unlock_FFVCL on the same thread, on every way out including exceptions,
// or the next caller waits forever.
void FF_Lock_FFVCL()
{
    g_ffvclLock.lock();
}

void FF_Unlock_FFVCL()
{
    g_ffvclLock.unlock();
}

QString MuxerNameForFile(const QString& fileName)
{
    const QString ext = QLatin1Char('.') + QFileInfo(fileName).suffix().toLower();
    // Asked first so that shared extensions get their preferred format: ".mpg" is settled here as
    // 17. ".vob" is not known there and is found by the scan below, as 16.
    const TVideoFormat format = VideoFormatFromExtension(ext);
    if (format != VF_NONE)
        return QString::fromLatin1(ALL_VFS[format].Muxer);
    // Without a suffix ext is just ".", which no entry has, so the result stays empty.
    for (const TVideoFormatInfo& info : ALL_VFS)
        if (info.Muxer && ext == QLatin1String(info.Ext))
            return QString::fromLatin1(info.Muxer);
    return QString();
}
