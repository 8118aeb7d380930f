#pragma once
// Owners of the FFmpeg objects every encoder needs: a codec context, a frame
// and a packet.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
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

using TCodecContextPtr = std::unique_ptr<AVCodecContext, TCodecContextFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFree>;
