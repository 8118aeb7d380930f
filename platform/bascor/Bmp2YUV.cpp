#include "Bmp2YUV.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace {
struct SwsDeleter
{
    void operator()(SwsContext* ctx) const { sws_freeContext(ctx); }
};

AVPixelFormat SourceFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB888:
        return AV_PIX_FMT_RGB24;
    case QImage::Format_BGR888:
        return AV_PIX_FMT_BGR24;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // 0xAARRGGBB words, stored little-endian as B, G, R, A.
        return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
    default:
        return AV_PIX_FMT_NONE;
    }
}

// One cached scaler per thread: a worker converts frames of one size in a row.
thread_local std::unique_ptr<SwsContext, SwsDeleter> t_scaler;
} // namespace

bool Bmp2YUV(const QImage& bmp, AVFrame* frame)
{
    const AVPixelFormat srcFormat = SourceFormat(bmp.format());
    if (!frame || srcFormat == AV_PIX_FMT_NONE || frame->format != AV_PIX_FMT_YUV420P ||
        bmp.width() != frame->width || bmp.height() != frame->height)
        return false;
    SwsContext* ctx = sws_getCachedContext(t_scaler.release(), bmp.width(), bmp.height(), srcFormat,
                                           frame->width, frame->height, AV_PIX_FMT_YUV420P,
                                           SWS_BILINEAR, nullptr, nullptr, nullptr);
    t_scaler.reset(ctx);
    if (!ctx)
        return false;
    const int* coeffs = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(ctx, coeffs, 1, coeffs, 0, 0, 1 << 16, 1 << 16);
    const uint8_t* srcData[4] = {bmp.constBits(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {static_cast<int>(bmp.bytesPerLine()), 0, 0, 0};
    sws_scale(ctx, srcData, srcStride, 0, bmp.height(), frame->data, frame->linesize);
    return true;
}
