// Every FFmpeg function the program calls, defined here with the library's own
// declaration and forwarded to the library TAvLibrary opens at run time. They
// are hidden, so they never stand in for the real functions outside this
// program's own code. A call to a function not listed here fails to link:
// add it in the same form.
#include "AvLibrary.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#pragma GCC visibility push(hidden)
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#pragma GCC visibility pop

// Defining a deprecated function counts as using it.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {
// Looks up one function by its exported name in the given library and returns its address. It
// either returns a usable address or does not return at all, which is why the forwarding functions
// made by AV_ENTRY call the result without a check. Each of them comes here from the initialiser
// of its own static, so a successful lookup happens once per function and not once per call.
void* Resolve(TAvLibrary::TLib lib, const char* name)
{
    // The lookup goes by text alone, so the compiler cannot tell whether lib really holds the
    // function called name. A wrong pairing builds and links without complaint and shows itself
    // only here, at the first call of that function.
    void* entry = TAvLibrary::Instance().Entry(lib, name);
    // There is no way to report the failure to the caller: the forwarding functions return
    // pointers, integers, unsigned version numbers or nothing, so no single value could mean "not
    // loaded" for them. Calling through a null pointer would crash too, but without saying which
    // function was wanted.
    if (!entry) {
        // Only reached when a caller went on after LoadAVLib had failed.
        std::fprintf(stderr, "Cannot call %s of the FFmpeg libraries: %s\n", name,
                     qPrintable(TAvLibrary::Instance().ErrorText()));
        // Ending the process here keeps the promise that Resolve never returns null. The message
        // above ends in a newline, so it has left stderr by now; abort() itself need not flush
        // open streams and runs no destructors.
        std::abort();
    }
    // Still an untyped address: the macro below casts it to the function's real type before
    // calling it.
    return entry;
}
} // namespace

// Defines one forwarding function. params and args bring their own parentheses, so that their
// commas stay inside one macro argument. For av_frame_unref, #name gives the lookup text
// "av_frame_unref" and decltype(&name) the pointer type, taken from the declaration in FFmpeg's
// header; a return type that disagrees with the header does not compile. The static is set at the
// first call, under C++'s thread-safe initialisation, and kept until the program ends. The
// libraries must therefore be open before that call and stay loaded afterwards, since the address
// is not looked up again.
#define AV_ENTRY(lib, ret, name, params, args)                                                          \
    extern "C" ret name params                                                                          \
    {                                                                                                   \
        static const auto entry = reinterpret_cast<decltype(&name)>(Resolve(TAvLibrary::lib, #name)); \
        return entry args;                                                                              \
    }

// The first argument names the library that exports the function, which its prefix does not always
// tell: av_codec_get_id belongs to Format, not Codec, and av_packet_alloc to Codec, not Util. args
// must repeat the names in params in the same order. The compiler catches a swap only when the
// types differ: exchanging ts_a and ts_b in av_compare_ts would build and turn the comparison
// round. Functions without parameters take () for both. Keep the parameter types as the FFmpeg
// headers declare them, because a different list makes a new overload or a conflicting declaration
// instead of a match.
AV_ENTRY(Util, AVAudioFifo *, av_audio_fifo_alloc, (enum AVSampleFormat sample_fmt, int channels, int nb_samples), (sample_fmt, channels, nb_samples))
AV_ENTRY(Util, void, av_audio_fifo_free, (AVAudioFifo *af), (af))
AV_ENTRY(Util, int, av_audio_fifo_read, (AVAudioFifo *af, void **data, int nb_samples), (af, data, nb_samples))
AV_ENTRY(Util, int, av_audio_fifo_size, (AVAudioFifo *af), (af))
AV_ENTRY(Util, int, av_audio_fifo_write, (AVAudioFifo *af, void **data, int nb_samples), (af, data, nb_samples))
AV_ENTRY(Util, int, av_channel_layout_compare, (const AVChannelLayout *chl, const AVChannelLayout *chl1), (chl, chl1))
AV_ENTRY(Util, int, av_channel_layout_copy, (AVChannelLayout *dst, const AVChannelLayout *src), (dst, src))
AV_ENTRY(Util, void, av_channel_layout_default, (AVChannelLayout *ch_layout, int nb_channels), (ch_layout, nb_channels))
AV_ENTRY(Util, void, av_channel_layout_uninit, (AVChannelLayout *channel_layout), (channel_layout))
AV_ENTRY(Format, enum AVCodecID, av_codec_get_id, (const struct AVCodecTag * const *tags, unsigned int tag), (tags, tag))
AV_ENTRY(Format, int, av_codec_get_tag2, (const struct AVCodecTag * const *tags, enum AVCodecID id, unsigned int *tag), (tags, id, tag))
AV_ENTRY(Util, int, av_compare_ts, (int64_t ts_a, AVRational tb_a, int64_t ts_b, AVRational tb_b), (ts_a, tb_a, ts_b, tb_b))
AV_ENTRY(Format, int, av_find_best_stream, (AVFormatContext *ic, enum AVMediaType type, int wanted_stream_nb, int related_stream, const AVCodec **decoder_ret, int flags), (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
AV_ENTRY(Util, AVFrame *, av_frame_alloc, (), ())
AV_ENTRY(Util, void, av_frame_free, (AVFrame **frame), (frame))
AV_ENTRY(Util, int, av_frame_get_buffer, (AVFrame *frame, int align), (frame, align))
AV_ENTRY(Util, int, av_frame_is_writable, (AVFrame *frame), (frame))
AV_ENTRY(Util, int, av_frame_make_writable, (AVFrame *frame), (frame))
AV_ENTRY(Util, void, av_frame_unref, (AVFrame *frame), (frame))
AV_ENTRY(Util, const char *, av_get_pix_fmt_name, (enum AVPixelFormat pix_fmt), (pix_fmt))
AV_ENTRY(Format, const AVOutputFormat *, av_guess_format, (const char *short_name, const char *filename, const char *mime_type), (short_name, filename, mime_type))
AV_ENTRY(Format, int, av_interleaved_write_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt))
AV_ENTRY(Util, int, av_log_format_line2, (void *ptr, int level, const char *fmt, va_list vl, char *line, int line_size, int *print_prefix), (ptr, level, fmt, vl, line, line_size, print_prefix))
AV_ENTRY(Util, void, av_log_set_callback, (void (*callback)(void*, int, const char*, va_list)), (callback))
AV_ENTRY(Util, int, av_opt_set, (void *obj, const char *name, const char *val, int search_flags), (obj, name, val, search_flags))
AV_ENTRY(Codec, AVPacket *, av_packet_alloc, (), ())
AV_ENTRY(Codec, void, av_packet_free, (AVPacket **pkt), (pkt))
AV_ENTRY(Codec, void, av_packet_rescale_ts, (AVPacket *pkt, AVRational tb_src, AVRational tb_dst), (pkt, tb_src, tb_dst))
AV_ENTRY(Codec, void, av_packet_unref, (AVPacket *pkt), (pkt))
AV_ENTRY(Format, int, av_read_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt))
AV_ENTRY(Util, int, av_reduce, (int *dst_num, int *dst_den, int64_t num, int64_t den, int64_t max), (dst_num, dst_den, num, den, max))
AV_ENTRY(Util, int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
AV_ENTRY(Format, uint8_t *, av_stream_get_side_data, (const AVStream *stream, enum AVPacketSideDataType type, size_t *size), (stream, type, size))
AV_ENTRY(Format, uint8_t *, av_stream_new_side_data, (AVStream *stream, enum AVPacketSideDataType type, size_t size), (stream, type, size))
AV_ENTRY(Util, int, av_strerror, (int errnum, char *errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size))
AV_ENTRY(Format, int, av_write_trailer, (AVFormatContext *s), (s))
AV_ENTRY(Codec, AVCodecContext *, avcodec_alloc_context3, (const AVCodec *codec), (codec))
AV_ENTRY(Codec, const AVCodecDescriptor *, avcodec_descriptor_get_by_name, (const char *name), (name))
AV_ENTRY(Codec, const AVCodec *, avcodec_find_encoder, (enum AVCodecID id), (id))
AV_ENTRY(Codec, const AVCodec *, avcodec_find_encoder_by_name, (const char *name), (name))
AV_ENTRY(Codec, void, avcodec_free_context, (AVCodecContext **avctx), (avctx))
AV_ENTRY(Codec, const char *, avcodec_get_name, (enum AVCodecID id), (id))
AV_ENTRY(Codec, int, avcodec_open2, (AVCodecContext *avctx, const AVCodec *codec, AVDictionary **options), (avctx, codec, options))
AV_ENTRY(Codec, int, avcodec_parameters_copy, (AVCodecParameters *dst, const AVCodecParameters *src), (dst, src))
AV_ENTRY(Codec, int, avcodec_parameters_from_context, (AVCodecParameters *par, const AVCodecContext *codec), (par, codec))
AV_ENTRY(Codec, int, avcodec_parameters_to_context, (AVCodecContext *codec, const AVCodecParameters *par), (codec, par))
AV_ENTRY(Codec, int, avcodec_receive_frame, (AVCodecContext *avctx, AVFrame *frame), (avctx, frame))
AV_ENTRY(Codec, int, avcodec_receive_packet, (AVCodecContext *avctx, AVPacket *avpkt), (avctx, avpkt))
AV_ENTRY(Codec, int, avcodec_send_frame, (AVCodecContext *avctx, const AVFrame *frame), (avctx, frame))
AV_ENTRY(Codec, int, avcodec_send_packet, (AVCodecContext *avctx, const AVPacket *avpkt), (avctx, avpkt))
AV_ENTRY(Codec, unsigned, avcodec_version, (), ())
AV_ENTRY(Format, AVFormatContext *, avformat_alloc_context, (), ())
AV_ENTRY(Format, int, avformat_alloc_output_context2, (AVFormatContext **ctx, const AVOutputFormat *oformat, const char *format_name, const char *filename), (ctx, oformat, format_name, filename))
AV_ENTRY(Format, void, avformat_close_input, (AVFormatContext **s), (s))
AV_ENTRY(Format, int, avformat_find_stream_info, (AVFormatContext *ic, AVDictionary **options), (ic, options))
AV_ENTRY(Format, void, avformat_free_context, (AVFormatContext *s), (s))
AV_ENTRY(Format, AVStream *, avformat_new_stream, (AVFormatContext *s, const AVCodec *c), (s, c))
AV_ENTRY(Format, int, avformat_open_input, (AVFormatContext **ps, const char *url, const AVInputFormat *fmt, AVDictionary **options), (ps, url, fmt, options))
AV_ENTRY(Format, int, avformat_query_codec, (const AVOutputFormat *ofmt, enum AVCodecID codec_id, int std_compliance), (ofmt, codec_id, std_compliance))
AV_ENTRY(Format, unsigned, avformat_version, (), ())
AV_ENTRY(Format, int, avformat_write_header, (AVFormatContext *s, AVDictionary **options), (s, options))
AV_ENTRY(Format, int, avio_closep, (AVIOContext **s), (s))
AV_ENTRY(Format, int, avio_open, (AVIOContext **s, const char *url, int flags), (s, url, flags))
AV_ENTRY(Util, unsigned, avutil_version, (), ())
AV_ENTRY(Resample, int, swr_alloc_set_opts2, (struct SwrContext **ps, AVChannelLayout *out_ch_layout, enum AVSampleFormat out_sample_fmt, int out_sample_rate, AVChannelLayout *in_ch_layout, enum AVSampleFormat in_sample_fmt, int in_sample_rate, int log_offset, void *log_ctx), (ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate, log_offset, log_ctx))
AV_ENTRY(Resample, int, swr_convert, (struct SwrContext *s, uint8_t **out, int out_count, const uint8_t **in, int in_count), (s, out, out_count, in, in_count))
AV_ENTRY(Resample, void, swr_free, (struct SwrContext **s), (s))
AV_ENTRY(Resample, int, swr_get_out_samples, (struct SwrContext *s, int in_samples), (s, in_samples))
AV_ENTRY(Resample, int, swr_init, (struct SwrContext *s), (s))
AV_ENTRY(Resample, unsigned, swresample_version, (), ())
AV_ENTRY(Scale, void, sws_freeContext, (struct SwsContext *swsContext), (swsContext))
AV_ENTRY(Scale, struct SwsContext *, sws_getCachedContext, (struct SwsContext *context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param), (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
AV_ENTRY(Scale, const int *, sws_getCoefficients, (int colorspace), (colorspace))
AV_ENTRY(Scale, struct SwsContext *, sws_getContext, (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param), (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
AV_ENTRY(Scale, int, sws_scale, (struct SwsContext *c, const uint8_t *const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH, uint8_t *const dst[], const int dstStride[]), (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))
AV_ENTRY(Scale, int, sws_setColorspaceDetails, (struct SwsContext *c, const int inv_table[4], int srcRange, const int table[4], int dstRange, int brightness, int contrast, int saturation), (c, inv_table, srcRange, table, dstRange, brightness, contrast, saturation))
AV_ENTRY(Util, void, av_log_default_callback, (void* avcl, int level, const char* fmt, va_list vl), (avcl, level, fmt, vl))
AV_ENTRY(Util, void, av_vlog, (void* avcl, int level, const char* fmt, va_list vl), (avcl, level, fmt, vl))
AV_ENTRY(Scale, unsigned, swscale_version, (), ())

extern "C" void av_log(void* avcl, int level, const char* fmt, ...)
{
    // Written by hand because AV_ENTRY cannot forward "...": C++ has no way to name the unnamed
    // arguments in a second call. They are gathered into a va_list and given to av_vlog, the
    // library's variant that takes one. That call lands in the forwarding function defined above,
    // so av_log needs no lookup of its own but depends just as much on the libraries being open.
    va_list vl;
    // va_start has to name the last parameter before the "...", so this line changes along with
    // the signature.
    va_start(vl, fmt);
    // av_vlog may read arguments out of vl, which leaves its value indeterminate; a second use
    // would need a va_copy made before this call.
    av_vlog(avcl, level, fmt, vl);
    // Each va_start needs its va_end in the same function, so an early return must not be put
    // between them.
    va_end(vl);
}
