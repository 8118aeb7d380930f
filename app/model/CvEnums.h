#pragma once
// Identifier names under which the configuration and the tasks store the
// image type, video quality, video format and frame timing ordinals of the
// engine (TGPImageType, TVQuality, TVideoFormat, TFrameTiming). The names are part of the file
// format: never rename or reorder them.
#include <QObject>

namespace cvenum {
Q_NAMESPACE

enum class TImageFormatName : quint8 { ifBitmap = 0, ifJPEG = 1, ifPNG = 2 };
Q_ENUM_NS(TImageFormatName)

enum class TVQualityName : quint8 { vqLow = 0, vqMiddle = 1, vqHigh = 2, vqCustom = 3 };
Q_ENUM_NS(TVQualityName)

// Every ordinal of the catalogue has a name, so any format value round-trips.
enum class TVideoFormatName : quint8 {
    vfFormat0 = 0,
    vfFormat1 = 1,
    vfFormat2 = 2,
    vfFormat3 = 3,
    vfAVI = 4,
    vfFLV = 5,
    vfFormat6 = 6,
    vfMKV = 7,
    vfMOV = 8,
    vfMP4 = 9,
    vfPSP = 10,
    vfFormat11 = 11,
    vfFormat12 = 12,
    vfFormat13 = 13,
    vfWMV = 14,
    vfFormat15 = 15,
    vfMPEG2 = 16,
    vfMPG = 17,
    vfFormat18 = 18,
    vfFormat19 = 19,
    vfFormat20 = 20,
    vfFormat21 = 21,
    vfFormat22 = 22,
    vfFormat23 = 23,
    vfFormat24 = 24,
    vfFormat25 = 25,
    vfFormat26 = 26,
    vfFormat27 = 27,
    vfFormat28 = 28,
    vfFormat29 = 29,
    vfFormat30 = 30,
    vfFormat31 = 31,
    vfFormat32 = 32,
    vfFormat33 = 33,
    vfFormat34 = 34,
    vfFormat35 = 35,
    vfFormat36 = 36,
    vfFormat37 = 37,
    vfNone = 38
};
Q_ENUM_NS(TVideoFormatName)

enum class TFrameTimingName : quint8 { ftKeepGifLength = 0, ftRoundEachFrame = 1 };
Q_ENUM_NS(TFrameTimingName)

} // namespace cvenum
