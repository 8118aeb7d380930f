#pragma once
// Owners of FFmpeg objects and the library's error text.
#include "AvOwners.h"

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <memory>

struct TScalerFree
{
    void operator()(SwsContext* ctx) const { sws_freeContext(ctx); }
};
// An output context: closes its file (when one was opened) and frees it.
struct TOutputContextFree
{
    void operator()(AVFormatContext* ctx) const;
};
// An input context opened with avformat_open_input.
struct TInputContextFree
{
    void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};

using TScalerPtr = std::unique_ptr<SwsContext, TScalerFree>;
using TOutputContextPtr = std::unique_ptr<AVFormatContext, TOutputContextFree>;
using TInputContextPtr = std::unique_ptr<AVFormatContext, TInputContextFree>;

// FFmpeg's own words for an error code.
QString AvErrorText(int errorCode);

// A write failed with errorCode because the file system turned it down (a
// full disk, a read-only or failing drive): the user's to mend, unlike a
// muxer's refusal of its data.
bool WriteRefusedByTheFileSystem(int errorCode);

// Asks a muxer of the QuickTime family (mp4, mov, psp) to write its index
// before the media data, so that a player can start while the file is still
// downloading; other muxers have no such choice and are left as they are.
// Called before the header is written.
void PutIndexFirst(AVFormatContext* output);

// A new frame with its own buffer; nullptr when memory runs out.
TFramePtr AllocPicture(AVPixelFormat format, int width, int height);
