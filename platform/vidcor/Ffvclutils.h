#pragma once
// The video format catalogue: container ordinals and their encoder defaults,
// duration texts, and the encoder kit's process-wide lock and logger.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

using TVideoFormat = std::uint8_t;
inline constexpr TVideoFormat VF_NONE = 38;
inline constexpr int VF_COUNT = 39;  // ordinals 0..38
inline constexpr TVideoFormat VF_WEBM = 23;

// The offered formats, in the order the product lists them.
inline constexpr std::array<TVideoFormat, 10> OFFERED_VFS = {4, 10, 9, 14, 7, 5, 8, 16, 17, VF_WEBM};

struct TVideoFormatInfo
{
    TVideoFormat Format;
    const char* Ext;      // with its dot, e.g. ".mp4"; "" for unused ordinals
    const char* Name;     // display name
    const char* Muxer;    // libavformat muxer name; nullptr = guess from the extension
};

// Indexed by TVideoFormat.
extern const std::array<TVideoFormatInfo, VF_COUNT> ALL_VFS;

// "%s (*%s)" with the display name and the extension.
QString VideoFormatCaption(TVideoFormat format);

// ".avi" 4, ".mp4" 9, ".wmv" 14, ".mkv" 7, ".flv" 5, ".mov" 8, ".mpg" 17,
// ".webm" 23, else 38.
TVideoFormat VideoFormatFromExtension(const QString& ext);

// The libavformat muxer the catalogue gives for the file's extension; empty
// when it names none (libavformat then guesses from the extension itself).
QString MuxerNameForFile(const QString& fileName);

enum TVQuality : std::uint8_t { vqLow = 0, vqMiddle = 1, vqHigh = 2, vqCustom = 3 };

// Output settings of one video job.
struct TVideoOutputConfig
{
    TVideoFormat VideoFormat = VF_NONE;
    int Width = 0;
    int Height = 0;
    int FrameRate = 25;
    int VideoBitrate = 0;        // bit/s
    QString VideoEncoder;        // encoder name as the catalogue lists it
    int AudioBitrate = 128000;   // bit/s
    int SampleRate = 44100;      // Hz
    int Channels = 2;
    QString AudioEncoder;        // encoder name as the catalogue lists it
};

// Defaults and choices of one format.
class TVideoOutputInfo
{
public:
    explicit TVideoOutputInfo(TVideoFormat format = VF_NONE);
    void SetVideoFormat(TVideoFormat format);
    TVideoFormat VideoFormat() const { return FFormat; }

    QString DefFPS() const;
    QString DefVideoEncoder() const;
    QString DefAudioEncoder() const;
    QString AvailableFPS() const;            // ";"-separated
    QString AvailableVideoEncoder() const;   // ";"-separated
    QString AvailableAudioEncoder() const;   // ";"-separated
    int DefChannelCount() const;
    int DefAudioSampleRate() const;          // Hz
    int DefAudioBitrate() const;             // bit/s

    // Estimated bit/s for a picture (multiples of 4) at a frame rate and quality.
    int VBitrate(int width, int height, int fps, TVQuality quality) const;

private:
    TVideoFormat FFormat;
};

// FFmpeg codec name of an encoder name of the lists ("H.264" -> "libx264");
// an unknown name is returned as it stands, so plain codec names also work.
QString VideoEncoderCode(const QString& name);
QString AudioEncoderCode(const QString& name);

// Time units per second of durations.
inline constexpr std::int64_t Unit_Nano = 1000000;

// "hh:mm:ss.zzz" (digits decimals) to and from a count of Unit_Nano units.
std::int64_t StrToPTS(const QString& text, int digits);
QString FormatPTS(std::int64_t value, int digits);

// The kit's process-wide lock, held while an encoder task is set up.
void FF_Lock_FFVCL();
void FF_Unlock_FFVCL();
