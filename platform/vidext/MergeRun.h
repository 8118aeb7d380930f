#pragma once
// One merge from start to end: the first-pass video stream is copied, the
// music is decoded, resampled and encoded with the job's audio settings, and
// the result, written beside the output file and put in its place when
// complete, ends with the video.
#include "AudioVideoMerge.h"
#include "AvUtils.h"
#include "MusicSource.h"
#include "PartFile.h"
#include "VideoSource.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <memory>

// Owners of the objects that only the merge uses; the others are the kit's.
struct TResamplerFree
{
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};
struct TAudioFifoFree
{
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
using TResamplerPtr = std::unique_ptr<SwrContext, TResamplerFree>;
using TAudioFifoPtr = std::unique_ptr<AVAudioFifo, TAudioFifoFree>;

class TMergeRun
{
public:
    explicit TMergeRun(const TAVMergeOption& option);
    TMergeRun(const TMergeRun&) = delete;
    TMergeRun& operator=(const TMergeRun&) = delete;

    // Writes the output file; raises EVexoError naming the stage and the file.
    // What the progress handler throws passes through as it is.
    void Run();
    // The run was ended by what the progress handler threw, the caller's own
    // stop, not by a failure of the merge.
    bool StoppedByHandler() const { return FStoppedByHandler; }

private:
    void Log(const QString& text) const;
    void CheckOptions() const;

    // --- set-up -------------------------------------------------------------

    void CreateOutput();
    void AddVideoStream();
    void AddAudioStream();
    void ConfigureEncoder(const AVCodec* codec);
    void WriteHeader();
    void WriteTrailer();

    // --- the interleaved copy and encode ------------------------------------

    // Feeds the muxer from whichever stream is behind, so that its
    // interleaving queue stays short.
    void CopyAndEncode();
    int64_t AudioPos() const { return FSamplesSent + FAudioShift; }

    int CurrentPercent() const;

    // The handler may throw to stop the run; everything here is owned, so
    // the exception simply unwinds.
    void ReportProgress(int percent);
    void CopyVideoPacket();

    // Sends one encoder frame of music, the last one cut at the video's end;
    // flushes the encoder once there is no more.
    void EncodeAudioFrame();
    void FillFifo(int wanted);

    // Converts decoded music (nullptr drains the resampler) into the fifo.
    void Resample(const AVFrame* in);

    // (Re)creates the resampler for the decoder's current output.
    void PrepareResampler(const AVFrame& in);
    void SendAudioFrame(int count);
    void SendToEncoder(const AVFrame* frame);

    // Encoders without small last frames pad the last one with silence; its
    // duration is cut so that the audio ends with the video.
    void WriteAudioPacket(AVPacket* packet);
    void WritePacket(AVPacket* packet);

    const TAVMergeOption& FOption;
    const TVideoOutputConfig& FConfig;
    const QString& FOutputFile;

    TVideoSource FVideo;
    TMusicSource FMusic;
    // Declared before the output so that it is removed after the output is closed.
    TPartFile FPartial;
    TOutputContextPtr FOutput;
    AVStream* FVideoOut = nullptr;
    AVStream* FAudioOut = nullptr;
    TCodecContextPtr FEncoder;
    TResamplerPtr FResampler;
    TAudioFifoPtr FFifo;
    TFramePtr FFrame;
    TPacketPtr FPacket;
    int FFrameSize = 0;
    int64_t FAudioEnd = 0;        // samples, where the video ends
    int64_t FAudioShift = 0;      // samples the audio packets are moved by
    int64_t FNextVideoDts = AV_NOPTS_VALUE;  // input time base, before the shift
    int64_t FAudioPacketEnd = 0;  // the same in the audio stream's time base
    int64_t FSamplesSent = 0;
    int64_t FVideoPos = 0;        // latest copied video time, input time base
    int FResampledFormat = -1;
    int FResampledRate = 0;
    int FResampledChannels = 0;
    int FLastPercent = -1;
    bool FVideoDone = false;
    bool FAudioDone = false;
    bool FMusicEnded = false;
    bool FStoppedByHandler = false;
};
