#pragma once
// Owners of FFmpeg objects and the library's error text.
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <memory>

struct TCodecContextFree
{
    void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};
struct TFrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct TPacketFree
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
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

using TCodecContextPtr = std::unique_ptr<AVCodecContext, TCodecContextFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFree>;
using TScalerPtr = std::unique_ptr<SwsContext, TScalerFree>;
using TOutputContextPtr = std::unique_ptr<AVFormatContext, TOutputContextFree>;
using TInputContextPtr = std::unique_ptr<AVFormatContext, TInputContextFree>;

// FFmpeg's own words for an error code.
QString AvErrorText(int errorCode);

// A new frame with its own buffer; nullptr when memory runs out.
TFramePtr AllocPicture(AVPixelFormat format, int width, int height);
