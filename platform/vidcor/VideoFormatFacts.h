#pragma once
// What the catalogue knows of each output format beyond its name, extension
// and encoder lists: the audio codec its container asks for, the one frame
// rate some formats allow, and the icon the windows show for it.
#include "Ffvclutils.h"

#include <QString>

// The audio codec the format's container asks for; empty when the job's audio
// encoder decides.
QString FormatAudioCodec(TVideoFormat format);
// The one frame rate a format's streams allow (MPEG-2 PAL 25, MPEG NTSC 30);
// 0 when any rate will do.
int FormatForcedFrameRate(TVideoFormat format);
// The name of the format's icon among the program's "resource/Video/"
// pictures; empty for a format without one.
QString FormatIconFile(TVideoFormat format);
