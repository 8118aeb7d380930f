#pragma once
// How the settings dialogs read typed texts into stored values and show
// stored values as texts. Kept apart from the widgets so the rules read (and
// test) on their own.
#include <QColor>
#include <QString>

#include <cstdint>

// The number in text (surrounding blanks allowed); fallback when there is none
// or it does not fit an int.
int NumberOrDefault(const QString& text, int fallback);
// A count, size or margin that cannot be negative: negative numbers become 0.
int CountFromText(const QString& text);
// A typed width or height as the bit-rate estimate takes it: rounded up to a
// multiple of 4 (the encoder pads to it); non-numeric 0.
int SizeForEstimate(const QString& text);
// kbit/s typed into bit/s stored: non-numeric or negative 0, too large capped
// at the largest int.
int KbpsTextToBps(const QString& text);
// bit/s stored to the kbit/s shown (truncated).
QString BpsToKbpsText(int bps);
// Picture quality 0..100: unreadable 100, anything outside the range clamped
// (the stored field is one byte, which would wrap 300 to 44).
int ImageQualityFromText(const QString& text);

// Playback speed typed as a percentage ("150%", "150", "150.0" all give 1.5);
// empty, the keep-original text or unreadable numbers give 1.0.
double SpeedFromText(const QString& text, const QString& keepOriginalText);
// True for the speeds shown as the keep-original text (1.0, and 0 = unset).
bool IsOriginalSpeed(double speed);
// "20%" for 0.2: the speed as a whole percentage.
QString SpeedPercentText(double speed);

// Colours are stored as 0x00BBGGRR.
std::uint32_t QColorToStoredColor(const QColor& color);
