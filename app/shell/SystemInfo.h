#pragma once
// System facts for the log header, in the words the log has always used.
#include <QLocale>
#include <QSize>
#include <QString>

// Windows language identifier (LCID) of a locale: 1033 US English, 2057
// British English, 2052 simplified Chinese ...; 1033 for anything unknown.
int WindowsLanguageId(const QLocale& locale);

// Product name and kernel version, e.g. "Debian GNU/Linux 12 (bookworm)
// (6.1.0-18-amd64) 64 bit".
QString OSDescription();

// Size in pixels and logical DPI of the primary screen; 0 without a screen.
QSize PrimaryScreenSize();
int PrimaryScreenDPI();
