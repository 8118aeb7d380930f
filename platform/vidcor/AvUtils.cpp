#include "AvUtils.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

void TOutputContextFree::operator()(AVFormatContext* ctx) const
{
    if (ctx && !(ctx->oformat->flags & AVFMT_NOFILE))
        avio_closep(&ctx->pb);
    avformat_free_context(ctx);
}

QString AvErrorText(int errorCode)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(errorCode, text, sizeof text);
    return QString::fromUtf8(text);
}

bool WriteRefusedByTheFileSystem(int errorCode)
{
    switch (-errorCode) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EROFS:
    case EACCES:
    case EPERM:
        return true;
    default:
        return false;
    }
}

void PutIndexFirst(AVFormatContext* output)
{
    // The muxer moves its index to the front when the trailer is written, by
    // reading the file back; ours are always plain local files.
    if (output->priv_data)
        av_opt_set(output->priv_data, "movflags", "+faststart", 0);
}

TFramePtr AllocPicture(AVPixelFormat format, int width, int height)
{
    TFramePtr frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    return frame;
}
