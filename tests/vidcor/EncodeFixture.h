#pragma once
// Runs the encoder kit on synthetic pictures and reads the result back.
#include "FFEncoder.h"
#include "FrameInputAdapter.h"

#include <QString>
#include <QStringList>

#include <vector>

// A picture with moving colour bars and a sliding square, different in every frame.
void FillPattern(AVFrame* frame, int number);
// The pattern under fine noise that no encoder can squeeze: the largest pictures.
void FillNoise(AVFrame* frame, int number);

struct TLogLine
{
    int Level;
    QString Text;
};

struct TEncodeRun
{
    bool Started = false;       // AddTask and SetOutputFile succeeded
    bool Success = false;       // the end event's verdict
    QString ErrorText;          // LastErrorText when anything failed
    int Headers = 0;
    int Closes = 0;
    std::vector<int> Progress;  // frames written, as reported
    std::vector<TLogLine> Log;  // every line of level 0 to 2
    bool AllEventsOnCallingThread = true;  // frame, progress, end and log events
    QStringList Errors() const; // the level 0 lines
};

struct TEncodeRequest
{
    QString FileName;
    int Width = 160;
    int Height = 120;
    int Fps = 25;
    int Frames = 50;
    TOutputOptions Options;
    bool Overwrite = true;  // sets Options.OverwriteOutput
    bool Noisy = false;     // FillNoise instead of FillPattern
};

TEncodeRun EncodeFrames(const TEncodeRequest& request);

// The frame-input parameter text for an adapter, as the engine builds it.
QString ParameterText(const TFrameInputAdapter& adapter, int fps, int width, int height);

struct TVideoProbe
{
    bool Opened = false;
    QString Codec;
    int Width = 0;
    int Height = 0;
    int Packets = 0;
    double Span = 0;               // first to last time stamp plus the last duration, seconds
    double ContainerDuration = -1; // what the container states, seconds; -1 = nothing
};

TVideoProbe ProbeVideo(const QString& fileName);
