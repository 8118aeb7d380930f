/*
 * Turns pictures into one encoded video file through FFmpeg. Prepare is a chain in which later
 * steps use what earlier ones left: the muxer settles the default codec and the header flag, and
 * the opened encoder supplies the stream's parameters and the pixel format the scaler aims at.
 * Then come Open, Encode for each picture, Encode with nullptr to flush, and Finish, in that
 * order. A picture passes through Converted into the encoder, and WritePackets moves whatever
 * comes out into the muxer. Steps that can fail return false and leave a text with the file's name
 * in error.
 */
#include "VideoOutput.h"

#include "EncoderThreads.h"
#include "Ffvclutils.h"
#include "PartFile.h"

#include <QFile>
#include <QStringList>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Prefers yuv420p wherever the encoder lists it, and also when the encoder publishes no list.
// Otherwise the first listed format is taken, and PrepareScaler converts the pictures to it.
AVPixelFormat EncoderPixelFormat(const AVCodec* codec)
{
    if (!codec->pix_fmts)
        return AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
        if (*format == AV_PIX_FMT_YUV420P)
            return AV_PIX_FMT_YUV420P;
    return codec->pix_fmts[0];
}

bool IsMpegVideo(const AVCodec* codec)
{
    return codec->id == AV_CODEC_ID_MPEG1VIDEO || codec->id == AV_CODEC_ID_MPEG2VIDEO;
}

// MPEG-1 video names eight frame rates in its headers, MPEG-2 a few more
// fractions of them; other rates need the encoder's unofficial codes.
bool NeedsUnofficialRate(const AVCodec* codec, AVRational rate)
{
    // Without a list of rates there is nothing to compare with, so the rate counts as acceptable.
    if (!IsMpegVideo(codec) || !codec->supported_framerates)
        return false;
    // For MPEG-1 the search stops after eight entries, so a rate found further down the list still
    // counts as unofficial. For MPEG-2 it runs until the entry with a zero numerator that ends the
    // list. Rates are compared by value: 50/2 would match 25/1.
    const int official = codec->id == AV_CODEC_ID_MPEG1VIDEO ? 8 : std::numeric_limits<int>::max();
    for (int i = 0; i < official && codec->supported_framerates[i].num; ++i)
        if (av_cmp_q(codec->supported_framerates[i], rate) == 0)
            return false;
    return true;
}

// The VP8 and VP9 encoders' own default (the "good" deadline at speed 1)
// takes several times as long as speed 5 for a picture hardly anyone can tell
// apart: a desktop converter takes the fast end of "good". VP9 also splits the
// picture into up to four columns of tiles (fewer where it is narrow) and
// encodes rows of blocks in parallel, so every core works on one frame; VP8
// knows neither and ignores them.
void ChooseVpxSpeed(void* encoderOptions)
{
    // These are the encoder's private options, read when it is opened, so they have to be set
    // before avcodec_open2.
    av_opt_set(encoderOptions, "deadline", "good", 0);
    av_opt_set(encoderOptions, "cpu-used", "5", 0);
    av_opt_set(encoderOptions, "row-mt", "1", 0);
    // The value is an exponent of two: 2 asks for 1 << 2 = 4 columns.
    av_opt_set(encoderOptions, "tile-columns", "2", 0);
}

} // namespace

// FFmpeg passes system errors on as negative errno values, so the sign is turned back for the file
// system's wording: AVERROR(ENOSPC), -28 on Linux, becomes 28.
QString TVideoOutput::WriteFailure(const QString& stage, int errorCode) const
{
    return WriteRefusedByTheFileSystem(errorCode) ? TPartFile::WriteFailureText(FSettings.FileName, -errorCode)
                                                  : Failure(stage, errorCode);
}

// The stage has to read on into the file name, as in "Cannot encode frame 5 of 'a.mp4': ...". The
// three texts are filled in by one arg call, so a "%1" within a file name is not taken for a place
// to fill.
QString TVideoOutput::Failure(const QString& stage, int errorCode) const
{
    return QStringLiteral("%1 '%2': %3").arg(stage, FSettings.FileName, AvErrorText(errorCode));
}

bool TVideoOutput::Prepare(const TVideoOutputSettings& settings, QString& error)
{
    // Stored before anything can fail, because the error texts take the file name from FSettings.
    FSettings = settings;
    // Brings the rate to lowest terms, 50/2 to 25/1, since its inverse becomes the encoder's time
    // base.
    av_reduce(&FSettings.FrameRate.num, &FSettings.FrameRate.den, FSettings.FrameRate.num,
              FSettings.FrameRate.den, 1 << 30);
    FPacket.reset(av_packet_alloc());
    if (!FPacket) {
        error = Failure(QStringLiteral("Cannot prepare"), AVERROR(ENOMEM));
        return false;
    }
    // Stops at the first step that fails. The writability check needs the muxer's flags, and comes
    // before the encoder so that an unusable path is reported without opening one.
    return ChooseMuxer(error) && CheckWritable(error) && OpenEncoder(error) && AddStream(error) &&
           PrepareScaler(error);
}

bool TVideoOutput::ChooseMuxer(QString& error)
{
    const QString name = FSettings.Muxer.isEmpty() ? MuxerNameForFile(FSettings.FileName) : FSettings.Muxer;
    const QByteArray path = QFile::encodeName(FSettings.FileName);
    // With a name, neither path nor extension is passed, so an unknown name fails instead of
    // quietly giving another format.
    const AVOutputFormat* format = name.isEmpty() ? av_guess_format(nullptr, path.constData(), nullptr)
                                                  : av_guess_format(name.toUtf8().constData(), nullptr, nullptr);
    if (!format) {
        error = name.isEmpty()
                    ? QStringLiteral("Cannot find an output format for '%1'").arg(FSettings.FileName)
                    : QStringLiteral("Unknown output format '%1' for '%2'").arg(name, FSettings.FileName);
        return false;
    }
    AVFormatContext* ctx = nullptr;
    const int rc = avformat_alloc_output_context2(&ctx, format, nullptr, path.constData());
    // Ownership is taken before rc is looked at; on failure the library leaves ctx null.
    FOutput.reset(ctx);
    if (rc < 0) {
        error = Failure(QStringLiteral("Cannot create the output format '%1' for").arg(name), rc);
        return false;
    }
    PutIndexFirst(ctx);
    return true;
}

bool TVideoOutput::OpenEncoder(QString& error)
{
    const AVOutputFormat* muxer = FOutput->oformat;
    const AVCodec* codec = FSettings.Codec.isEmpty() ? avcodec_find_encoder(muxer->video_codec)
                                                     : avcodec_find_encoder_by_name(FSettings.Codec.toUtf8().constData());
    // The search by name also finds audio and subtitle encoders, hence the check of the type.
    if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) {
        error = FSettings.Codec.isEmpty()
                    ? QStringLiteral("No video encoder for the output format '%1' of '%2'")
                          .arg(QLatin1String(muxer->name), FSettings.FileName)
                    : QStringLiteral("Unknown video encoder '%1' for '%2'").arg(FSettings.Codec, FSettings.FileName);
        return false;
    }
    // Just a definite 0 refuses the codec. A negative answer means the muxer cannot tell, and the
    // attempt goes on.
    if (avformat_query_codec(muxer, codec->id, FF_COMPLIANCE_NORMAL) == 0) {
        error = QStringLiteral("The output format '%1' cannot hold '%2' video: '%3'")
                    .arg(QLatin1String(muxer->name), QLatin1String(codec->name), FSettings.FileName);
        return false;
    }
    FEncoder.reset(avcodec_alloc_context3(codec));
    if (!FEncoder) {
        error = Failure(QStringLiteral("Cannot prepare"), AVERROR(ENOMEM));
        return false;
    }
    ConfigureEncoder(codec);
    const int rc = avcodec_open2(FEncoder.get(), codec, nullptr);
    if (rc < 0) {
        error = Failure(QStringLiteral("Cannot open the video encoder '%1' for").arg(QLatin1String(codec->name)), rc);
        return false;
    }
    return true;
}

void TVideoOutput::ConfigureEncoder(const AVCodec* codec)
{
    AVCodecContext* ctx = FEncoder.get();
    ctx->width = FSettings.Width;
    ctx->height = FSettings.Height;
    ctx->framerate = FSettings.FrameRate;
    // One tick is one frame, 1/25 s at 25/1, which is why frame->pts can simply count pictures.
    ctx->time_base = av_inv_q(FSettings.FrameRate);
    ctx->sample_aspect_ratio = AVRational{1, 1};
    ctx->pix_fmt = EncoderPixelFormat(codec);
    // Pictures come from RGB through BT.601 limited range.
    ctx->colorspace = AVCOL_SPC_SMPTE170M;
    ctx->color_range = AVCOL_RANGE_MPEG;
    ctx->thread_count = EncoderThreadCount(codec->id, FSettings.Height);
    if (FSettings.BitRate > 0)
        ctx->bit_rate = FSettings.BitRate;
    // Such containers keep the codec's headers in their own header. The flag must be set before
    // the encoder is opened, so that it puts them in the extradata that AddStream copies.
    if (FOutput->oformat->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    // The test is on the codec, not the encoder's name, so a preset is handed to whichever H.264
    // encoder was chosen.
    if (codec->id == AV_CODEC_ID_H264 && !FSettings.Preset.isEmpty()) {
        const QString preset =
            FSettings.Preset == QLatin1String("libx264-default") ? QStringLiteral("medium") : FSettings.Preset;
        av_opt_set(ctx->priv_data, "preset", preset.toUtf8().constData(), 0);
    }
    if (codec->id == AV_CODEC_ID_VP9 || codec->id == AV_CODEC_ID_VP8)
        ChooseVpxSpeed(ctx->priv_data);
    if (NeedsUnofficialRate(codec, FSettings.FrameRate)) {
        // Without this the encoder refuses to start. Where no code fits, the
        // header names the nearest rate, but the program stream's time stamps
        // carry the real one, and players follow those.
        ctx->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    }
}

bool TVideoOutput::AddStream(QString& error)
{
    FStream = avformat_new_stream(FOutput.get(), nullptr);
    if (!FStream) {
        error = Failure(QStringLiteral("Cannot add a video stream to"), AVERROR(ENOMEM));
        return false;
    }
    // Needs the opened encoder, as opening is what fills in the extradata.
    const int rc = avcodec_parameters_from_context(FStream->codecpar, FEncoder.get());
    if (rc < 0) {
        error = Failure(QStringLiteral("Cannot add a video stream to"), rc);
        return false;
    }
    // This is a request: the muxer may put its own time base here when the header is written, so
    // WritePackets rescales.
    FStream->time_base = FEncoder->time_base;
    FStream->avg_frame_rate = FSettings.FrameRate;
    FStream->r_frame_rate = FSettings.FrameRate;
    // The encoder's buffer and rate limits tell MPEG muxers how to interleave.
    for (int i = 0; i < FEncoder->nb_coded_side_data; ++i) {
        const AVPacketSideData& side = FEncoder->coded_side_data[i];
        // The stream gets its own copy, as the encoder keeps and frees the original.
        uint8_t* copy = av_stream_new_side_data(FStream, side.type, side.size);
        if (!copy) {
            error = Failure(QStringLiteral("Cannot add a video stream to"), AVERROR(ENOMEM));
            return false;
        }
        memcpy(copy, side.data, side.size);
    }
    // Comes after the copying, so that buffer properties from the encoder are found and raised,
    // not added a second time.
    WidenProgramStreamBuffer();
    return true;
}

// The encoders run without a buffer model (plain average bit rate), so the
// program stream muxers would assume 230 KB and report every larger picture,
// such as a detailed key frame, as a buffer underflow error. They are told the
// largest buffer they can describe instead.
void TVideoOutput::WidenProgramStreamBuffer()
{
    static const QStringList programStreamMuxers = {QStringLiteral("mpeg"), QStringLiteral("vob"),
                                                    QStringLiteral("svcd"), QStringLiteral("dvd"),
                                                    QStringLiteral("vcd")};
    if (!programStreamMuxers.contains(QLatin1String(FOutput->oformat->name)))
        return;
    auto* props = reinterpret_cast<AVCPBProperties*>(av_stream_get_side_data(FStream, AV_PKT_DATA_CPB_PROPERTIES, nullptr));
    if (!props) {
        props = reinterpret_cast<AVCPBProperties*>(
            av_stream_new_side_data(FStream, AV_PKT_DATA_CPB_PROPERTIES, sizeof(AVCPBProperties)));
        // Not a failure of the job: the muxer then works with its own assumption about the buffer.
        if (!props)
            return;
        *props = AVCPBProperties{};
    }
    // The muxer adds 6 KB and stops at 8191 KB.
    constexpr int largestBufferBits = (8191 - 6) * 1024 * 8;
    // The size is in bits: 8185 * 1024 * 8 = 67051520, which fits an int. A larger value from the
    // encoder stays.
    if (props->buffer_size < largestBufferBits)
        props->buffer_size = largestBufferBits;
}

bool TVideoOutput::PrepareScaler(QString& error)
{
    const AVPixelFormat format = FEncoder->pix_fmt;
    // Leaves FScaler null, which Converted takes as the sign to pass pictures through untouched.
    if (format == FSettings.InputFormat && FSettings.InputWidth == FSettings.Width &&
        FSettings.InputHeight == FSettings.Height)
        return true;
    FScaler.reset(sws_getContext(FSettings.InputWidth, FSettings.InputHeight, FSettings.InputFormat,
                                 FSettings.Width, FSettings.Height, format, SWS_BICUBIC, nullptr, nullptr,
                                 nullptr));
    FScaled = AllocPicture(format, FSettings.Width, FSettings.Height);
    if (!FScaler || !FScaled) {
        error = QStringLiteral("Cannot convert %1x%2 %3 pictures to %4x%5 %6 for '%7'")
                    .arg(FSettings.InputWidth)
                    .arg(FSettings.InputHeight)
                    .arg(QLatin1String(av_get_pix_fmt_name(FSettings.InputFormat)))
                    .arg(FSettings.Width)
                    .arg(FSettings.Height)
                    .arg(QLatin1String(av_get_pix_fmt_name(format)), FSettings.FileName);
        return false;
    }
    return true;
}

// Opens the file the way writing will, but leaves an existing file as it is
// and removes a file it had to create.
bool TVideoOutput::CheckWritable(QString& error) const
{
    // Muxers with this flag do their own input and output, so there is no file to try.
    if (FOutput->oformat->flags & AVFMT_NOFILE)
        return true;
    const QByteArray path = QFile::encodeName(FSettings.FileName);
    struct stat info = {};
    // A stat that fails for another reason also counts as "does not exist"; the open below then
    // reports the actual cause, such as a missing folder.
    const bool exists = stat(path.constData(), &info) == 0;
    if (exists && !FSettings.Overwrite) {
        error = QStringLiteral("Cannot open output file '%1': %2").arg(FSettings.FileName, AvErrorText(AVERROR(EEXIST)));
        return false;
    }
    if (exists && S_ISDIR(info.st_mode)) {
        error = QStringLiteral("Cannot open output file '%1': %2").arg(FSettings.FileName, AvErrorText(AVERROR(EISDIR)));
        return false;
    }
    // No O_TRUNC, so existing content survives. O_EXCL ensures that a file removed below is one
    // created here, and O_NONBLOCK keeps a named pipe without a reader from blocking the call.
    const int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK | (exists ? 0 : O_CREAT | O_EXCL);
    const int fd = open(path.constData(), flags, 0666);
    if (fd < 0) {
        error = QStringLiteral("Cannot open output file '%1': %2").arg(FSettings.FileName, AvErrorText(AVERROR(errno)));
        return false;
    }
    close(fd);
    if (!exists)
        unlink(path.constData());
    return true;
}

bool TVideoOutput::Open(QString& error)
{
    const QByteArray path = QFile::encodeName(FSettings.FileName);
    if (!(FOutput->oformat->flags & AVFMT_NOFILE)) {
        // Here an existing file is emptied, unlike in CheckWritable.
        const int rc = avio_open(&FOutput->pb, path.constData(), AVIO_FLAG_WRITE);
        if (rc < 0) {
            error = Failure(QStringLiteral("Cannot open output file"), rc);
            return false;
        }
    }
    FFileOpen = true;
    const int rc = avformat_write_header(FOutput.get(), nullptr);
    if (rc < 0) {
        error = WriteFailure(QStringLiteral("Cannot write the header of"), rc);
        return false;
    }
    return true;
}

const AVFrame* TVideoOutput::Converted(const AVFrame* frame, QString& error)
{
    if (!FScaler)
        return frame;
    // The encoder may still hold a reference to the previous picture's buffer. This gives FScaled
    // a new one in that case; scaling into the shared one would alter a picture not yet encoded.
    int rc = av_frame_make_writable(FScaled.get());
    if (rc >= 0)
        rc = sws_scale(FScaler.get(), frame->data, frame->linesize, 0, FSettings.InputHeight, FScaled->data,
                       FScaled->linesize);
    if (rc < 0) {
        error = Failure(QStringLiteral("Cannot convert a picture for"), rc);
        return nullptr;
    }
    // Scaling fills just the pixels; the encoder needs the time stamp as well.
    FScaled->pts = frame->pts;
    return FScaled.get();
}

bool TVideoOutput::Encode(const AVFrame* frame, QString& error)
{
    const AVFrame* picture = frame ? Converted(frame, error) : nullptr;
    // A null picture tells the encoder to flush, so a failed conversion must not get that far.
    if (frame && !picture)
        return false;
    const int rc = avcodec_send_frame(FEncoder.get(), picture);
    if (rc < 0) {
        // pts starts at 0, people count from 1: pts 4 is reported as frame 5.
        error = frame ? Failure(QStringLiteral("Cannot encode frame %1 of").arg(frame->pts + 1), rc)
                      : Failure(QStringLiteral("Cannot finish encoding"), rc);
        return false;
    }
    // Emptying the encoder after each picture keeps it ready to accept the next one.
    return WritePackets(error);
}

bool TVideoOutput::WritePackets(QString& error)
{
    AVPacket* packet = FPacket.get();
    for (;;) {
        int rc = avcodec_receive_packet(FEncoder.get(), packet);
        // Both are normal ends: the encoder wants more pictures, or has been flushed. One call may
        // write no packet or several, since encoders hold pictures back.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            error = Failure(QStringLiteral("Cannot encode"), rc);
            return false;
        }
        // Every packet is one frame; without a duration mp4 and mov drop
        // the length of the last one.
        if (packet->duration <= 0)
            packet->duration = 1;
        // The duration set above is in encoder ticks, so it has to be there before this. From 1/25
        // to a stream time base of 1/12800, pts 3 becomes 1536 and duration 1 becomes 512.
        av_packet_rescale_ts(packet, FEncoder->time_base, FStream->time_base);
        packet->stream_index = FStream->index;
        // The muxer takes over the packet's data and leaves it blank, also on failure, so the same
        // packet serves the next round without an unref.
        rc = av_interleaved_write_frame(FOutput.get(), packet);
        if (rc < 0) {
            error = WriteFailure(QStringLiteral("Cannot write a video packet to"), rc);
            return false;
        }
        ++FPacketsWritten;
    }
}

// Expects the encoder to have been flushed with Encode(nullptr); pictures it still holds would be
// missing from the file.
bool TVideoOutput::Finish(QString& error)
{
    int rc = av_write_trailer(FOutput.get());
    if (rc < 0) {
        error = WriteFailure(QStringLiteral("Cannot write the trailer of"), rc);
        return false;
    }
    if (FFileOpen && !(FOutput->oformat->flags & AVFMT_NOFILE)) {
        // Closing writes out what is still buffered, so a full disk may show up only here. It also
        // sets pb to null.
        rc = avio_closep(&FOutput->pb);
        if (rc < 0) {
            error = WriteFailure(QStringLiteral("Cannot close"), rc);
            return false;
        }
    }
    FFileOpen = false;
    return true;
}
