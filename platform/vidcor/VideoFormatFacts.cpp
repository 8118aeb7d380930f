/*
 * Fixed lookups keyed by the format number, independent of each other and without shared state. A
 * number that a lookup does not list is no error: it yields an empty string or 0.
 */
#include "VideoFormatFacts.h"

#include <map>

QString FormatAudioCodec(TVideoFormat format)
{
    switch (format) {
    case 6: return QStringLiteral("aac");  // no libfaac in Debian's FFmpeg
    case 14: return QStringLiteral("wmav2");
    case 15: return QStringLiteral("mp2");
    case 16:
    case 17: return QStringLiteral("ac3");
    case 25: return QStringLiteral("libvorbis");
    default: return {};
    }
}

int FormatForcedFrameRate(TVideoFormat format)
{
    switch (format) {
    case 16: return 25;  // MPEG-2 PAL
    case 17: return 30;  // MPEG NTSC
    default: return 0;
    }
}

QString FormatIconFile(TVideoFormat format)
{
    // Built once, on the first call. The lists differ in coverage: 15 has an audio codec above but
    // no icon here, so it gives an empty name, while 16 and 17 share one picture.
    static const std::map<int, const char*> files = {
        {4, "avi.png"},      {5, "flv.png"},       {6, "ipod.png"},    {7, "mkv.png"},     {8, "mov.png"},
        {9, "mp4.png"},      {10, "psp.png"},      {14, "wmv.png"},    {16, "mpeg2.png"},  {17, "mpeg2.png"},
        {20, "HD MP4.png"},  {21, "HD MPEG2.png"}, {22, "HD AVI.png"}, {23, "webm.png"},   {24, "HD MOV.png"},
        {25, "ogg.png"},     {26, "aac.png"},      {27, "ac3.png"},    {29, "mp3.png"},    {30, "wav.png"},
        {31, "wma.png"},     {32, "flac.png"},     {33, "ape.png"},    {34, "m4a.png"},
    };
    const auto found = files.find(static_cast<int>(format));
    return found == files.end() ? QString() : QString::fromUtf8(found->second);
}
