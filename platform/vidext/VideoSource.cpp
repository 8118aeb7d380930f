/*
 * Finds the video stream and measures the span of its timestamps by reading the whole file, then
 * opens it again so that the copy begins at the first packet. The stream index found in the first
 * opening serves the second too.
 */
#include "VideoSource.h"

#include "MergeFailure.h"
#include "MergeInput.h"

#include <algorithm>
#include <limits>

namespace {

// For packets without a duration of their own.
int64_t FallbackFrameDuration(const AVStream* stream)
{
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    // At 25 frames a second and a time base of 1/90000 this gives 3600; a coarse base still gives
    // 1.
    return std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), stream->time_base));
}

} // namespace

void TVideoSource::Open()
{
    FInput = OpenMergeInput(FFile, QStringLiteral("video file"));
    FIndex = av_find_best_stream(FInput.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (FIndex < 0)
        RaiseMergeError(QStringLiteral("no video stream in the video file"), FFile);
    FFrameDuration = FallbackFrameDuration(Stream());
    ScanSpan();
    FInput = OpenMergeInput(FFile, QStringLiteral("video file"));
}

void TVideoSource::ScanSpan()
{
    TPacketPtr packet(MergeChecked(av_packet_alloc(), QStringLiteral("cannot read the video file"), FFile));
    // Crossed limits let the first timestamp set both ends; if none comes, the final check raises,
    // so Duration() is above zero once Open has returned.
    FStart = std::numeric_limits<int64_t>::max();
    FEnd = std::numeric_limits<int64_t>::min();
    int ret;
    while ((ret = av_read_frame(FInput.get(), packet.get())) >= 0) {
        const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (packet->stream_index == FIndex && ts != AV_NOPTS_VALUE) {
            FStart = std::min(FStart, ts);
            FEnd = std::max(FEnd, ts + (packet->duration > 0 ? packet->duration : FFrameDuration));
        }
        av_packet_unref(packet.get());
    }
    if (ret != AVERROR_EOF)
        RaiseMergeError(QStringLiteral("cannot read the video file"), FFile, ret);
    if (FEnd <= FStart)
        RaiseMergeError(QStringLiteral("no video frames in the video file"), FFile);
}
