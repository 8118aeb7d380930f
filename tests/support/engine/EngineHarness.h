#pragma once
// Test helpers for engine runs: a target that records the engine's messages,
// a runner that keeps the main thread's events flowing, fixtures and a probe
// that reads written media back with libavformat.
#include "Gif2VideoClass.h"

#include <QDir>
#include <QImage>
#include <QObject>
#include <QString>

#include <vector>

struct TRecordedMessage
{
    unsigned Msg;
    qintptr WParam;
    qintptr LParam;
    QString Text;
    quint64 Run;
};

class TMessageRecorder : public QObject
{
public:
    std::vector<TRecordedMessage> Messages;
    std::vector<TRecordedMessage> Of(unsigned msg) const;
    // "S0 K1 E2 X2 F1/0" style summary of the non-progress messages (success,
    // skipped, error, stopped, finish), for compact checks.
    QString Summary() const;

protected:
    bool event(QEvent* e) override;
};

// Runs the thread to its end while the main thread answers synchronised
// calls, then delivers the posted messages. False on timeout.
bool RunToEnd(TConvertThreadV& thread, int timeoutMs = 120000);

TConfigFlagV MakeRunFlags(QObject* target, const QString& tempDir, TConvertMode mode = cmVideo);
TConvertFlagV MakeVideoJob(const QString& input, const QString& output, TVideoFormat format = 9);

// A still picture with a few shapes, saved in the format the suffix says.
QString WriteStillPicture(const QString& path, int width, int height, bool withAlpha = false);
// A short tone as a WAV file.
QString WriteToneWav(const QString& path, double seconds, int sampleRate = 44100);

struct TMediaInfo
{
    bool Ok = false;
    QString Error;
    int Width = 0;
    int Height = 0;
    int VideoFrames = 0;
    double VideoSeconds = 0;
    QString VideoCodec;
    QString AudioCodec;     // empty without audio
    double AudioSeconds = 0;
};
TMediaInfo ProbeMedia(const QString& path);
// Every picture of the video stream in presentation order, decoded by the
// ffmpeg command line at the stream's own size; empty when that fails.
std::vector<QImage> DecodeVideoPictures(const QString& path, int width, int height);
