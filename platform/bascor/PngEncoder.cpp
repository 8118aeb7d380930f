#include "PngEncoder.h"

#include "AvOwners.h"

namespace {
// An open encoder per thread, reused while the picture size and settings stay
// the same: opening one costs more than encoding a small picture.
struct TPngSession
{
    TCodecContextPtr Context;
    int Width = 0;
    int Height = 0;
    AVPixelFormat Format = AV_PIX_FMT_NONE;
    int Level = -1;

    AVCodecContext* Open(int width, int height, AVPixelFormat format, int level)
    {
        if (Context && Width == width && Height == height && Format == format && Level == level)
            return Context.get();
        Context.reset();
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
        if (!codec)
            return nullptr;
        TCodecContextPtr ctx(avcodec_alloc_context3(codec));
        if (!ctx)
            return nullptr;
        ctx->width = width;
        ctx->height = height;
        ctx->pix_fmt = format;
        ctx->time_base = AVRational{1, 25};
        ctx->compression_level = level;
        if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
            return nullptr;
        Context = std::move(ctx);
        Width = width;
        Height = height;
        Format = format;
        Level = level;
        return Context.get();
    }
};
} // namespace

QByteArray EncodePng(const QImage& image, int compressionLevel)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull())
        return {};
    thread_local TPngSession session;
    AVCodecContext* ctx = session.Open(pixels.width(), pixels.height(), alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24,
                                       compressionLevel);
    TFramePtr frame(av_frame_alloc());
    TPacketPtr packet(av_packet_alloc());
    if (!ctx || !frame || !packet)
        return {};
    frame->format = ctx->pix_fmt;
    frame->width = ctx->width;
    frame->height = ctx->height;
    // The encoder only reads the picture: it can point at the image's rows.
    frame->data[0] = const_cast<uint8_t*>(pixels.constBits());
    frame->linesize[0] = static_cast<int>(pixels.bytesPerLine());
    if (avcodec_send_frame(ctx, frame.get()) < 0 || avcodec_receive_packet(ctx, packet.get()) < 0) {
        session.Context.reset(); // its state is unknown now
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(packet->data), packet->size);
}
