#pragma once
// How a task's settings are read from typed text and shown as text, the
// choices offered for them and the ranges they must keep. The settings panel,
// both settings dialogs and the command line all go through these, so a value
// typed in any of them means the same everywhere.
#include "GPImage.h"

#include <QString>
#include <QStringList>

// ---- choice lists, in the order of their stored indices ----

QStringList ImageFormatChoices();   // "Bitmap", "JPEG", "PNG"
QStringList ImageQualityChoices();  // "100", "90", "85", "80", "70", "60"
QStringList VideoQualityChoices();  // "Low", "Middle", "High", "Custom"
QStringList SizeModeChoices();      // "1/4 Original size" ... "Custom"

// ---- picture quality ----

inline constexpr int MAX_IMAGE_QUALITY = 100;
inline constexpr int DEFAULT_IMAGE_QUALITY = 100;

// Any number into 0..100 (the stored field is one byte, which would wrap 300
// to 44).
int ClampImageQuality(int quality);
// The typed quality: a whole number (blanks around it allowed) clamped into
// 0..100; fallback when the text is no number.
int ImageQualityFromText(const QString& text, int fallback = DEFAULT_IMAGE_QUALITY);
// Only JPEG pictures have a quality; bitmaps and PNG are lossless.
bool ImageFormatHasQuality(TGPImageType format);

// ---- numbers ----

// The number in text (surrounding blanks allowed); fallback when there is none
// or it does not fit an int.
int NumberOrDefault(const QString& text, int fallback);
// A count, size or margin that cannot be negative: negative numbers become 0.
int CountFromText(const QString& text);
// A typed width or height as the bit-rate estimate takes it: rounded up to a
// multiple of 4 (the encoder pads to it); non-numeric 0.
int SizeForEstimate(const QString& text);

// ---- bit rates ----

// kbit/s typed into bit/s stored: non-numeric or negative 0, too large capped
// at the largest int.
int KbpsTextToBps(const QString& text);
// bit/s stored to the kbit/s shown (truncated).
QString BpsToKbpsText(int bps);

// ---- speed ----

// Playback speed typed as a percentage ("150%", "150", "150.0" all give 1.5);
// empty, the keep-original text or unreadable numbers give 1.0.
double SpeedFromText(const QString& text, const QString& keepOriginalText);
// True for the speeds shown as the keep-original text (1.0, and 0 = unset).
bool IsOriginalSpeed(double speed);
// "20%" for 0.2: the speed as a whole percentage.
QString SpeedPercentText(double speed);

// ---- ranges of typed values ----

struct TValueRange
{
    int Least;
    int Most;
    bool Holds(int value) const { return value >= Least && value <= Most; }
};

// Output width and height: what the encoder accepts.
TValueRange PictureSideRange();
// Replay times of a looped output.
TValueRange ReplayTimesRange();
// Playback speed, in percent.
TValueRange SpeedPercentRange();

// "Width must be a whole number from 1 to 16384." for a value outside range;
// unit follows each bound ("%" for the speed).
QString RangeMessage(const QString& what, TValueRange range, const QString& unit = QString());
