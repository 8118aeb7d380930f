#pragma once
// The parameter text of a frame-input task:
// "a=<adapter id>;r=<num>/<den>;s=<width>*<height>;bpp=<bits>;t=yuv;pf=<yuv420p|yuv444p>".
#include "PictureLimits.h"

#include <QString>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

struct TFrameInputParams
{
    long long AdapterId = 0;
    AVRational FrameRate{0, 1};
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    AVPixelFormat PixelFormat = AV_PIX_FMT_YUV420P;  // of the pictures the adapter fills
};

// Largest picture side the kit accepts; larger texts are refused before any
// buffer is sized from them.
inline constexpr int MAX_PICTURE_SIDE = TPictureLimits::MaxSide;

// Every field exactly once, nothing else; blanks around fields and values and
// one trailing ";" are allowed. On failure returns false and says why.
bool ParseFrameInputParams(const QString& text, TFrameInputParams& params, QString& error);
