#pragma once
// The first-pass video of a merge: its stream, copied as it is, and the span
// its frames cover.
#include "AvUtils.h"

#include <QString>

#include <cstdint>

class TVideoSource
{
public:
    explicit TVideoSource(const QString& file) : FFile(file) {}

    // Reads every packet once to learn where the video starts and ends: the
    // containers' own duration fields are estimates in some formats (mpeg-ps).
    // Then opens the file again for the copy.
    void Open();

    AVFormatContext* Input() const { return FInput.get(); }
    AVStream* Stream() const { return FInput->streams[FIndex]; }
    int Index() const { return FIndex; }
    int64_t Start() const { return FStart; }
    int64_t Duration() const { return FEnd - FStart; }  // stream time base
    int64_t FrameDuration() const { return FFrameDuration; }
    const QString& File() const { return FFile; }

private:
    void ScanSpan();

    QString FFile;
    TInputContextPtr FInput;
    int FIndex = -1;
    int64_t FStart = 0;
    int64_t FEnd = 0;
    int64_t FFrameDuration = 0;
};
