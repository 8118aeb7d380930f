#pragma once
// The music of a merge: decoded frame by frame, started again from its
// beginning when looping. Damaged packets are skipped as players do; music
// that yields no sound at all is an error.
#include "AvUtils.h"

#include <QString>

#include <cstdint>
#include <functional>

class TMusicSource
{
public:
    using TSink = std::function<void(const AVFrame&)>;

    TMusicSource(const QString& file, bool loop) : FFile(file), FLoop(loop) {}

    // Opens the file and its decoder, again at every pass when looping.
    void Open();

    const AVCodecContext* Decoder() const { return FDecoder.get(); }

    // Decodes the next packet into sink; false once the music has ended.
    bool DecodeMore(const TSink& sink);

private:
    void RefuseOddSound() const;
    void EndPass(const TSink& sink);
    void ReceiveFrames(const TSink& sink);

    // Resampling a few samples a second up to the output's rate takes
    // minutes and gigabytes; no real music is made that way.
    static constexpr int MIN_SAMPLE_RATE = 4000;
    static constexpr int MAX_SAMPLE_RATE = 768000;
    static constexpr int MAX_CHANNELS = 16;

    QString FFile;
    bool FLoop;
    TInputContextPtr FInput;
    TCodecContextPtr FDecoder;
    TPacketPtr FPacket;
    TFramePtr FFrame;
    int FIndex = -1;
    int64_t FPassSamples = 0;
    int64_t FTotalSamples = 0;
    int FLastError = 0;
    bool FEnded = false;
};
