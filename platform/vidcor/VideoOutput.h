#pragma once
// One output file with one video stream: chooses the muxer, sets up the
// encoder, and encodes and muxes pictures. Creates no file until Open.
#include "AvUtils.h"

#include <QString>

#include <atomic>
#include <cstdint>

struct TVideoOutputSettings
{
    QString FileName;
    QString Muxer;          // libavformat muxer name; empty = from the file's extension
    int InputWidth = 0;     // size of the pictures handed to Encode
    int InputHeight = 0;
    AVPixelFormat InputFormat = AV_PIX_FMT_YUV420P;  // yuv420p or yuv444p
    AVRational FrameRate{25, 1};
    int Width = 0;          // encoded size
    int Height = 0;
    QString Codec;          // encoder name; empty = the muxer's default
    QString Preset;         // x264 preset; "libx264-default" = "medium"
    std::int64_t BitRate = 0;  // bit/s; 0 = the encoder's default
    bool Overwrite = false;    // replace an existing file
};

class TVideoOutput
{
public:
    TVideoOutput() = default;
    TVideoOutput(const TVideoOutput&) = delete;
    TVideoOutput& operator=(const TVideoOutput&) = delete;

    // Chooses the muxer, opens the encoder and checks that the file can be
    // written, without creating or changing it. Error texts name the stage,
    // the file and FFmpeg's words.
    bool Prepare(const TVideoOutputSettings& settings, QString& error);
    // Creates (or replaces) the file and writes the header.
    bool Open(QString& error);
    // Encodes one picture of the input size, or flushes the encoder with
    // nullptr, and muxes every packet that comes out. frame->pts counts frames.
    bool Encode(const AVFrame* frame, QString& error);
    // Writes the trailer and closes the file.
    bool Finish(QString& error);

    int PacketsWritten() const { return FPacketsWritten; }
    const QString& FileName() const { return FSettings.FileName; }
    const AVCodecContext* Encoder() const { return FEncoder.get(); }
    const AVOutputFormat* Muxer() const { return FOutput ? FOutput->oformat : nullptr; }

private:
    bool ChooseMuxer(QString& error);
    bool OpenEncoder(QString& error);
    void ConfigureEncoder(const AVCodec* codec);
    bool AddStream(QString& error);
    void WidenProgramStreamBuffer();
    bool PrepareScaler(QString& error);
    bool CheckWritable(QString& error) const;
    const AVFrame* Converted(const AVFrame* frame, QString& error);
    bool WritePackets(QString& error);
    QString Failure(const QString& stage, int errorCode) const;
    // As Failure, in the user's words when the file system refused the write.
    QString WriteFailure(const QString& stage, int errorCode) const;

    TVideoOutputSettings FSettings;
    TOutputContextPtr FOutput;
    TCodecContextPtr FEncoder;
    AVStream* FStream = nullptr;  // owned by FOutput
    TScalerPtr FScaler;
    TFramePtr FScaled;
    TPacketPtr FPacket;
    bool FFileOpen = false;
    std::atomic<int> FPacketsWritten{0};
};
