/*
 * Tests laying music under a finished video. The ffmpeg command line makes the source files,
 * RunMerge runs TAudioVideoMerge and collects its errors and percentages, and Probe reads source
 * and result through ffprobe so that lengths, codecs and packet counts can be compared. A table
 * repeats the checks for a list of containers, while the later tests cover failures, progress and
 * cancelling, where an earlier output must survive. The source files are shared and made on first
 * use, so both tools have to be on the path.
 */
#include "AudioVideoMerge.h"

#include "EngineError.h"
#include "MergeFailure.h"
#include "Log.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdarg>
#include <limits>
#include <mutex>
#include <sys/stat.h>

// Readable QString values in failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Runs a tool to its end and returns its standard output. A failure is recorded with the tool's
// error output but does not stop the test, so the caller goes on with whatever text there is.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Two minutes at most. The condition below tests this first, because a process that has not
    // finished has no exit code to judge.
    const bool finished = process.waitForFinished(120000);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " " << arguments.join(' ').toStdString() << "\n"
        << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lengths are chosen around the video: looped, the short music needs two full passes and part
// of a third to fill 4 s, and the long music runs 2 s over.
constexpr double VIDEO_SECONDS = 4;
// Must match the rate=25 given to ffmpeg in TFixtureFiles::Video.
constexpr double VIDEO_FRAME_SECONDS = 1.0 / 25;
constexpr double SHORT_MUSIC_SECONDS = 1.5;
constexpr double LONG_MUSIC_SECONDS = 6;

// What one stream of a file holds, from its packets' timestamps. Some
// containers store no packet durations (flv video), so the video's length is
// taken from its frames' times.
struct TStreamSpan
{
    QString Codec;
    int Packets = 0;
    // The extremes let the first packet replace them. The smallest value has to be lowest(), since
    // min() is the smallest positive double. A stream without packets gives a length of minus
    // infinity, which fails a comparison with a real one.
    double Start = std::numeric_limits<double>::max();
    double Last = std::numeric_limits<double>::lowest();  // latest packet time
    double End = std::numeric_limits<double>::lowest();   // latest packet time + duration
    // Adds one frame because Last is where the last frame begins: 100 frames at 25 fps start at 0
    // and end with 3.96, which makes 4 s.
    double VideoLength() const { return Last + VIDEO_FRAME_SECONDS - Start; }
    double AudioLength() const { return End - Start; }
};

struct TProbe
{
    TStreamSpan Video;
    TStreamSpan Audio;
    // Counted apart, as several audio streams would all be gathered into the one Audio entry.
    int AudioStreams = 0;
};

// Reads streams first to learn which index is the video and which the sound, then sorts the
// packets by that index.
TProbe Probe(const QString& file)
{
    const QString json = RunTool(QStringLiteral("ffprobe"),
                                 {"-v", "error", "-show_entries",
                                  "stream=index,codec_type,codec_name:packet=stream_index,pts_time,dts_time,duration_time",
                                  "-of", "json", file});
    const QJsonObject root = QJsonDocument::fromJson(json.toUtf8()).object();
    TProbe probe;
    // Points into the local result, so it is of use just inside this function.
    QMap<int, TStreamSpan*> byIndex;
    for (const QJsonValue& value : root.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        const bool video = stream.value("codec_type").toString() == "video";
        const bool audio = stream.value("codec_type").toString() == "audio";
        // Subtitle or data streams get no entry, and their packets are skipped below.
        TStreamSpan* span = video ? &probe.Video : audio ? &probe.Audio : nullptr;
        probe.AudioStreams += audio ? 1 : 0;
        if (span) {
            span->Codec = stream.value("codec_name").toString();
            byIndex[stream.value("index").toInt()] = span;
        }
    }
    for (const QJsonValue& value : root.value("packets").toArray()) {
        const QJsonObject packet = value.toObject();
        // An index that was not entered gives a null pointer.
        TStreamSpan* span = byIndex.value(packet.value("stream_index").toInt());
        if (!span)
            continue;
        // ffprobe writes times as strings. A packet without a presentation time falls back to its
        // decoding time.
        const QString pts = packet.value("pts_time").toString(packet.value("dts_time").toString());
        ++span->Packets;
        span->Start = std::min(span->Start, pts.toDouble());
        span->Last = std::max(span->Last, pts.toDouble());
        // A missing duration becomes an empty string and then 0, so End equals Last for such
        // streams.
        span->End = std::max(span->End, pts.toDouble() + packet.value("duration_time").toString().toDouble());
    }
    return probe;
}

// One offered container with the codecs the first pass and the catalogue use.
struct TContainerCase
{
    // Includes the dot, which the test names leave out.
    const char* Ext;
    TVideoFormat Format;
    const char* FirstPassCodec;  // ffmpeg encoder of the first-pass video
    const char* FirstPassMuxer;  // when the extension does not tell
    const char* AudioEncoder;    // catalogue name handed to the merge
    const char* AudioCodec;      // codec expected in the result
    int SampleRate;
    // Sets the tolerance: a stream's length changes in whole frames, so it cannot be expected to
    // match more closely.
    int FrameSamples;            // one audio frame of that codec
    // MP3's 1105 samples at 44100 Hz, for example, lengthen the sound by about 0.025 s.
    int PrimingSamples;          // encoder delay that a container without negative timestamps keeps
    const char* MusicExt;
};

void PrintTo(const TContainerCase& c, std::ostream* os)
{
    *os << c.Ext;
}

// Fixture files, made once with the ffmpeg command line and shared by the tests.
class TFixtureFiles
{
public:
    // Ends in a slash, so file names can be appended directly.
    QString Dir() const { return FDir.path() + '/'; }

    QString Video(const TContainerCase& c)
    {
        // The format number keeps the two .mp4 cases apart, as first9.mp4 and first10.mp4.
        const QString file = Dir() + QString("first%1%2").arg(c.Format).arg(c.Ext);
        // The file on disk is the cache: the first test that asks for it pays for the encoding.
        if (!QFile::exists(file)) {
            QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25",
                             "-t", QString::number(VIDEO_SECONDS), "-c:v", c.FirstPassCodec, "-pix_fmt", "yuv420p"};
            if (QString(c.FirstPassCodec) == "libx264")
                args << "-preset" << "ultrafast";
            // Null leaves the choice to ffmpeg, which goes by the extension.
            if (c.FirstPassMuxer)
                args << "-f" << c.FirstPassMuxer;
            RunTool("ffmpeg", args << file);
        }
        return file;
    }

    QString Music(const QString& ext, double seconds)
    {
        // Tenths of a second avoid a dot in the name: 1.5 s gives music15s and 6 s gives music60s.
        const QString file = Dir() + QString("music%1s%2").arg(seconds * 10).arg(ext);
        if (!QFile::exists(file))
            RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                               QString("sine=frequency=440:duration=%1").arg(seconds), file});
        return file;
    }

private:
    // Deletes the folder with its contents when the object is destroyed.
    QTemporaryDir FDir;
};

// Created at the first call and kept until the program ends, so the files made in it last for the
// whole run.
TFixtureFiles& Files()
{
    static TFixtureFiles files;
    return files;
}

// Collects FFmpeg's error-level lines while it lives. The engine treats any
// such line as a failed job, so a sound merge must log none.
class TErrorLineCapture
{
public:
    TErrorLineCapture()
    {
        // Emptied before the callback is set, since from then on lines may arrive. The list is
        // shared, so one capture at a time.
        Lines().clear();
        av_log_set_callback(&TErrorLineCapture::Callback);
    }
    // Gives FFmpeg its default callback back, not whichever was set before.
    ~TErrorLineCapture() { av_log_set_callback(av_log_default_callback); }
    TErrorLineCapture(const TErrorLineCapture&) = delete;
    TErrorLineCapture& operator=(const TErrorLineCapture&) = delete;

    // Returns a copy made under the lock, as FFmpeg may log from threads of its own.
    static QStringList Taken()
    {
        std::lock_guard<std::mutex> guard(Lock());
        return Lines();
    }

private:
    static void Callback(void* object, int level, const char* format, va_list args)
    {
        // FFmpeg's numbers rise as the importance falls, so this lets errors, fatal errors and
        // panics through.
        if (level > AV_LOG_ERROR)
            return;
        // A longer line is cut to fit, including its closing zero.
        char line[1024];
        // Asks for the name of the logging component before the text. It is local because FFmpeg
        // updates it with each line.
        int prefix = 1;
        av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
        std::lock_guard<std::mutex> guard(Lock());
        Lines() << QString::fromUtf8(line).trimmed();
    }
    // Static, because the callback is a plain function without a pointer to the capture object.
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
};

struct TMergeResult
{
    bool Ok = false;
    QStringList Errors;
    QList<int> Percents;
};

// Fills in what the merges have in common; the caller still has to set VideoConfig.
TAVMergeOption MergeOption(const QString& video, const QString& music, const QString& output, bool loop)
{
    TAVMergeOption option;
    option.VideoFile = video;
    option.AudioFiles = QStringList{music};
    option.OutputFile = output;
    option.LoopAudio = loop;
    return option;
}

// Takes the option by value because it puts its own handlers in. An OnError set by the caller is
// replaced, while OnProgress is still called after the percentage has been noted. An exception
// from that handler passes through, and the result is lost.
TMergeResult RunMerge(TAVMergeOption option)
{
    TMergeResult result;
    option.OnError = [&result](const QString& text) { result.Errors << text; };
    // Kept before the field is overwritten; it may be empty, hence the test before the call.
    auto progress = option.OnProgress;
    option.OnProgress = [&result, progress](int percent) {
        result.Percents << percent;
        if (progress)
            progress(percent);
    };
    TAudioVideoMerge merge;
    TAVMergeOption copy;
    // The merge sees just this copy, so a setting that CopyAVMOption left out would show up in the
    // tests.
    CopyAVMOption(copy, option);
    merge.SetOption(copy);
    result.Ok = merge.StartMerge();
    return result;
}

// Holds the settings, the merge with its common checks and the tolerances, all worked out from the
// container under test.
class ContainerMerge : public ::testing::TestWithParam<TContainerCase>
{
protected:
    TVideoOutputConfig Config() const
    {
        TVideoOutputConfig config;
        config.VideoFormat = GetParam().Format;
        config.AudioEncoder = GetParam().AudioEncoder;
        config.SampleRate = GetParam().SampleRate;
        config.AudioBitrate = 128000;
        config.Channels = 2;
        return config;
    }

    // Merges and checks what every merge must give: the video stream as it
    // was, one audio stream of the job's codec starting with the video.
    TProbe MergeAndProbe(const QString& music, bool loop, const char* name)
    {
        const TContainerCase& c = GetParam();
        const QString video = Files().Video(c);
        // The test's name and the format number keep the outputs apart, for example looped9.mp4.
        const QString output = Files().Dir() + QString("%1%2%3").arg(name).arg(c.Format).arg(c.Ext);
        TAVMergeOption option = MergeOption(video, music, output, loop);
        option.VideoConfig = Config();
        TMergeResult result;
        {
            // The block limits the capture to the merge itself, so the callback is restored before
            // the probes.
            TErrorLineCapture capture;
            result = RunMerge(option);
            EXPECT_EQ(capture.Taken(), QStringList());
        }
        EXPECT_TRUE(result.Ok) << result.Errors.join('\n').toStdString();
        EXPECT_TRUE(result.Errors.isEmpty());

        const TProbe source = Probe(video);
        const TProbe merged = Probe(output);
        EXPECT_EQ(merged.Video.Codec, source.Video.Codec);
        // The same codec, packet count and length show that the video was passed on and not cut or
        // thinned.
        EXPECT_EQ(merged.Video.Packets, source.Video.Packets);
        EXPECT_NEAR(merged.Video.VideoLength(), source.Video.VideoLength(), 0.001);
        EXPECT_EQ(merged.AudioStreams, 1);
        EXPECT_EQ(merged.Audio.Codec, c.AudioCodec);
        // For MP3 at 44100 Hz the limit is about 0.067 s: one audio frame, 1 ms and 0.04 s, the
        // length of a video frame.
        EXPECT_NEAR(merged.Audio.Start, merged.Video.Start, Frame() + 0.04) << "audio out of step with the video";
        return merged;
    }

    // One audio frame in seconds plus 1 ms for rounded timestamps: 1024 samples at 48000 Hz give
    // about 0.022 s.
    double Frame() const { return double(GetParam().FrameSamples) / GetParam().SampleRate + 0.001; }
    double Priming() const { return double(GetParam().PrimingSamples) / GetParam().SampleRate; }
};

TEST_P(ContainerMerge, LoopedShortMusicFillsTheVideo)
{
    const QString music = Files().Music(GetParam().MusicExt, SHORT_MUSIC_SECONDS);
    const TProbe merged = MergeAndProbe(music, true, "looped");
    // The music has to be repeated and its last pass cut where the video ends, at 4 s and not at a
    // multiple of 1.5 s.
    EXPECT_NEAR(merged.Audio.AudioLength(), merged.Video.VideoLength(), Frame());
}

TEST_P(ContainerMerge, UnloopedShortMusicPlaysOnce)
{
    const QString music = Files().Music(GetParam().MusicExt, SHORT_MUSIC_SECONDS);
    const TProbe merged = MergeAndProbe(music, false, "once");
    // Sound that ends early stays short and is not filled up to the video's length. For MP3 at
    // 44100 Hz about 1.525 s is expected.
    EXPECT_NEAR(merged.Audio.AudioLength(), SHORT_MUSIC_SECONDS + Priming(), Frame());
}

TEST_P(ContainerMerge, LongMusicIsCutAtTheVideosEnd)
{
    const QString music = Files().Music(GetParam().MusicExt, LONG_MUSIC_SECONDS);
    // The 6 s of music have to end at 4 s with either setting, so looping must not affect the cut.
    for (const bool loop : {false, true}) {
        const TProbe merged = MergeAndProbe(music, loop, loop ? "longlooped" : "long");
        EXPECT_NEAR(merged.Audio.AudioLength(), merged.Video.VideoLength(), Frame()) << "loop " << loop;
    }
}

INSTANTIATE_TEST_SUITE_P(
    OfferedContainers, ContainerMerge,
    ::testing::Values(TContainerCase{".avi", 4, "mpeg4", nullptr, "MP3", "mp3", 44100, 1152, 1105, ".mp3"},
                      TContainerCase{".mp4", 10, "libx264", nullptr, "AAC", "aac", 48000, 1024, 0, ".mp3"},
                      TContainerCase{".mp4", 9, "libx264", nullptr, "AAC", "aac", 44100, 1024, 0, ".wav"},
                      TContainerCase{".wmv", 14, "wmv2", nullptr, "WMA", "wmav2", 44100, 2048, 0, ".wma"},
                      TContainerCase{".mkv", 7, "libx264", nullptr, "Vorbis", "vorbis", 44100, 2048, 0, ".mp3"},
                      TContainerCase{".flv", 5, "flv", nullptr, "MP3", "mp3", 44100, 1152, 1105, ".wav"},
                      TContainerCase{".mov", 8, "libx264", nullptr, "AAC", "aac", 44100, 1024, 0, ".wma"},
                      TContainerCase{".vob", 16, "mpeg2video", "vob", "AC-3", "ac3", 48000, 1536, 256, ".mp3"},
                      TContainerCase{".mpg", 17, "mpeg2video", nullptr, "AC-3", "ac3", 48000, 1536, 256, ".wav"}),
    [](const ::testing::TestParamInfo<TContainerCase>& info) {
        // Skips the dot and adds the format number, which makes the two .mp4 cases mp49 and mp410;
        // without it their names would clash.
        return std::string(info.param.Ext + 1) + std::to_string(info.param.Format);
    });

// ---------------------------------------------------------------------------
// Failures and cancelling: a clear error, and nothing left behind.

const TContainerCase MP4_CASE{".mp4", 9, "libx264", nullptr, "AAC", "aac", 44100, 1024, 0, ".wav"};

// Sets just the format and the encoder, and leaves sample rate, bitrate and channels at their
// defaults.
TVideoOutputConfig Mp4Config()
{
    TVideoOutputConfig config;
    config.VideoFormat = MP4_CASE.Format;
    config.AudioEncoder = MP4_CASE.AudioEncoder;
    return config;
}

// Returns the path it was given, so that a file can be written and named in one statement.
QString WriteFile(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file;
}

// A missing file reads as empty, which differs from the "previous" the tests look for.
QByteArray ReadFile(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Bytes that no demuxer takes for sound.
QByteArray Garbage(int size)
{
    QByteArray bytes(size, '\0');
    // A fixed start value gives the same bytes in each run, so a failure can be repeated.
    quint32 state = 12345;
    for (char& byte : bytes) {
        // Relies on unsigned arithmetic wrapping at 32 bits.
        state = state * 1103515245u + 12345u;
        // Takes the top byte, because the low bits of such a generator repeat after a few steps.
        byte = char(state >> 24);
    }
    return bytes;
}

// A 16-bit stereo PCM WAV of silence.
QByteArray SilentWav(quint32 rate = 44100, quint32 samples = 0)
{
    // One sample covers both channels and takes 4 bytes. With the default of 0 samples the result
    // is a valid header of 44 bytes and no sound.
    QByteArray bytes;
    // WAV stores numbers with the low byte first, whatever the machine's own order.
    const auto put32 = [&bytes](quint32 v) { for (int i = 0; i < 4; ++i) bytes.append(char(v >> (8 * i))); };
    const auto put16 = [&bytes](quint16 v) { bytes.append(char(v)).append(char(v >> 8)); };
    bytes.append("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the sound. 250
    // samples give 1036.
    put32(36 + samples * 4);
    bytes.append("WAVEfmt ");
    put32(16);
    put16(1);           // PCM
    put16(2);           // channels
    put32(rate);        // sample rate
    put32(rate * 4);    // byte rate
    put16(4);           // block align
    put16(16);          // bits per sample
    bytes.append("data");
    put32(samples * 4);
    bytes.append(QByteArray(int(samples * 4), '\0'));
    return bytes;
}

QStringList LeftoverParts(const QString& dir)
{
    // Hidden is needed to list names that begin with a dot.
    return QDir(dir).entryList({"*.vexo-part-*"}, QDir::Files | QDir::Hidden);
}

struct TFailureCase
{
    const char* Name;
    // Each case names its own three files, so any one of them can be the bad one.
    QString Video;
    QString Music;
    QString Output;
    QString AudioEncoder;
    QString Stage;      // expected in the error text
    QString NamedFile;  // the file the error text must name
};

// Each case breaks one input, the encoder name or the output path, and the error has to name the
// stage and the file concerned.
TEST(MergeFailure, GivesOneClearErrorAndKeepsThePreviousOutput)
{
    QTemporaryDir dir;
    const QString d = dir.path() + '/';
    const QString video = Files().Video(MP4_CASE);
    const QString music = Files().Music(".wav", SHORT_MUSIC_SECONDS);
    const QString broken = WriteFile(d + "broken.mp3", Garbage(8192));
    // Opens as proper WAV, so the failure comes later, when decoding yields nothing.
    const QString silent = WriteFile(d + "silent.wav", SilentWav());
    // The header is well formed but gives a rate of 1 Hz, which the merge has to refuse by itself.
    const QString slow = WriteFile(d + "slow.wav", SilentWav(1, 250));
    const QString fifo = d + "fifo.mp3";
    // Opening a FIFO for reading waits until someone writes to it, and nobody does here. The merge
    // has to check the kind of file first, or the test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString endless = d + "endless.mp3";
    // Reading /dev/zero does not come to an end. The link has an ordinary name, so the check has
    // to look at its target.
    ASSERT_TRUE(QFile::link("/dev/zero", endless));
    const QString output = d + "out.mp4";
    const QString absentDir = d + "absent/out.mp4";
    const QList<TFailureCase> cases = {
        {"missing music", video, d + "absent.mp3", output, "AAC", "cannot open the music file", d + "absent.mp3"},
        {"corrupt music", video, broken, output, "AAC", "music file", broken},
        {"music without audio stream", video, video, output, "AAC", "no audio stream in the music file", video},
        {"music without samples", video, silent, output, "AAC", "cannot decode the music file", silent},
        {"music of 1 Hz", video, slow, output, "AAC", "its sample rate is 1 Hz", slow},
        {"a FIFO as music", video, fifo, output, "AAC", "not a regular file (a FIFO)", fifo},
        {"/dev/zero as music", video, endless, output, "AAC", "not a regular file (a device)", endless},
        {"missing video", d + "absent.mp4", music, output, "AAC", "cannot open the video file", d + "absent.mp4"},
        {"unknown encoder", video, music, output, "NoSuchCodec", "audio encoder \"NoSuchCodec\" not found", output},
        {"unwritable output", video, music, absentDir, "AAC", "cannot create the output file", absentDir},
    };
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Written afresh for each case, so damage done by one cannot be blamed on the next.
        WriteFile(output, "previous");
        TAVMergeOption option = MergeOption(c.Video, c.Music, c.Output, true);
        option.VideoConfig = Mp4Config();
        option.VideoConfig.AudioEncoder = c.AudioEncoder;
        const TMergeResult result = RunMerge(option);
        EXPECT_FALSE(result.Ok);
        // One error and no more; the check is fatal because first() needs an entry.
        ASSERT_EQ(result.Errors.size(), 1);
        const std::string text = result.Errors.first().toStdString();
        EXPECT_TRUE(result.Errors.first().startsWith("Merge: ")) << text;
        EXPECT_TRUE(result.Errors.first().contains(c.Stage)) << text;
        EXPECT_TRUE(result.Errors.first().contains('"' + c.NamedFile + '"')) << text;
        // The earlier output keeps its bytes, which also holds for the case that writes elsewhere.
        EXPECT_EQ(ReadFile(output), "previous");
        EXPECT_FALSE(QFile::exists(absentDir));
        // No part file may stay beside the output after a failure.
        EXPECT_EQ(LeftoverParts(d), QStringList());
    }
}

// Fixes the order within the message: the file in quotes, a colon, and then the reason as FFmpeg
// words it.
TEST(MergeFailure, LibraryTextFollowsTheFile)
{
    QTemporaryDir dir;
    TAVMergeOption option = MergeOption(Files().Video(MP4_CASE), dir.path() + "/absent.mp3", dir.path() + "/out.mp4", false);
    option.VideoConfig = Mp4Config();
    const TMergeResult result = RunMerge(option);
    ASSERT_EQ(result.Errors.size(), 1);
    EXPECT_TRUE(result.Errors.first().endsWith("absent.mp3\": No such file or directory"))
        << result.Errors.first().toStdString();
}

// A full or read-only drive is the user's to mend and told as every failed
// write of theirs; the muxer's own refusals keep the merge's stage.
TEST(MergeFailure, AWriteTheFileSystemRefusesIsToldInTheUsersWords)
{
    const QString file = QStringLiteral("/videos/out.mp4");
    // Exact texts for three codes. The stage passed to RaiseMergeWriteError appears just for
    // EINVAL; a full or read-only drive gets advice in its place.
    const struct
    {
        int Code;
        QString Text;
    } cases[] = {
        {AVERROR(ENOSPC), "Merge: Cannot write \"/videos/out.mp4\": No space left on device. Free some space on its "
                          "drive, or choose another output folder."},
        {AVERROR(EROFS), "Merge: Cannot write \"/videos/out.mp4\": Read-only file system. Choose another output folder."},
        {AVERROR(EINVAL), "Merge: cannot write the output file \"/videos/out.mp4\": Invalid argument"},
    };
    for (const auto& c : cases) {
        try {
            RaiseMergeWriteError(QStringLiteral("cannot write the output file"), file, c.Code);
        } catch (const EVexoError& e) {
            EXPECT_EQ(e.Message(), c.Text);
        }
    }
}

TEST(MergeProgress, RisesToAHundredAndLogs)
{
    QTemporaryDir dir;
    // Declared before the option that points to it, so it outlives the merge.
    TLog log(dir.path() + "/Log.txt", "MX_VexoTest_Log");
    TAVMergeOption option = MergeOption(Files().Video(MP4_CASE), Files().Music(".wav", SHORT_MUSIC_SECONDS),
                                        dir.path() + "/out.mp4", true);
    option.VideoConfig = Mp4Config();
    option.Log = &log;
    const TMergeResult result = RunMerge(option);
    ASSERT_TRUE(result.Ok);
    ASSERT_GE(result.Percents.size(), 10);
    // Progress has to begin near the start and not jump ahead at the first report.
    EXPECT_LT(result.Percents.first(), 10);
    EXPECT_EQ(result.Percents.last(), 100);
    // Equal neighbours pass, so a percentage may be reported twice but not fall.
    EXPECT_TRUE(std::is_sorted(result.Percents.begin(), result.Percents.end()));
    EXPECT_TRUE(ReadFile(log.FileName()).contains("Merge: "));
}

// The engine cancels by throwing "User Cancel" from the progress handler: the
// exception leaves StartMerge, no error is reported and nothing is left.
TEST(MergeProgress, ThrowingHandlerCancelsCleanly)
{
    QTemporaryDir dir;
    const QString output = WriteFile(dir.path() + "/out.mp4", "previous");
    TAVMergeOption option = MergeOption(Files().Video(MP4_CASE), Files().Music(".wav", SHORT_MUSIC_SECONDS), output, true);
    option.VideoConfig = Mp4Config();
    option.OnProgress = [](int percent) {
        // The merge is well under way by then, so there is unfinished work to clear up.
        if (percent >= 40)
            RaiseError("User Cancel");
    };
    QStringList errors;
    option.OnError = [&errors](const QString& text) { errors << text; };
    TAudioVideoMerge merge;
    // Used without RunMerge, whose result would be lost with the exception; the errors go to a
    // list out here instead.
    merge.SetOption(option);
    try {
        merge.StartMerge();
        // Reached if StartMerge returns normally, which would mean that the exception was
        // swallowed.
        ADD_FAILURE() << "the cancel did not reach the caller";
    } catch (const EVexoError& error) {
        EXPECT_EQ(error.Message(), "User Cancel");
    }
    // A cancel is the user's wish and not a failure, so OnError has to stay silent.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(ReadFile(output), "previous");
    EXPECT_EQ(LeftoverParts(dir.path()), QStringList());
}

}  // namespace
