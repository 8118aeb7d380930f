/*
 * Runs the encoder end to end and checks the files it writes as well as the events and error texts
 * it gives. Most tests fill a TEncodeRequest, hand it to EncodeFrames and read the result back
 * with ProbeVideo; a table repeats this for each format and encoder the catalogue offers. Tests
 * that drive TFFEncoder directly register the frame input, create an adapter, call AddTask, pass
 * its index to SetOutputFile and then call Start. The adapter has to outlive the run, since the
 * task text refers to it just by its id.
 */
#include "EncodeFixture.h"
#include "FFLogger.h"
#include "Ffvclutils.h"
#include "MediaBoxes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {
struct TFormatCase
{
    // Also the index of the format's entry in ALL_VFS.
    TVideoFormat Format;
    QString Encoder;  // name as the catalogue lists it
    // Comes from the catalogue's text through toInt, which gives 0 for a text that is not a whole
    // number, such as "29.97".
    int Fps;
};

// Expands each offered format into one case per encoder, so a new catalogue entry is tested
// without a change here.
std::vector<TFormatCase> EveryOfferedEncoder()
{
    std::vector<TFormatCase> cases;
    for (TVideoFormat format : OFFERED_VFS) {
        const TVideoOutputInfo info(format);
        // The catalogue keeps the encoder names in one string, separated by semicolons.
        for (const QString& encoder : info.AvailableVideoEncoder().split(QLatin1Char(';')))
            cases.push_back({format, encoder, info.DefFPS().toInt()});
    }
    return cases;
}

// The output options as the engine fills them for a format and encoder.
TOutputOptions EngineOptions(const TFormatCase& c, int width, int height)
{
    // InitOutputOptions sets the defaults first; the lines below change just what depends on the
    // case.
    TOutputOptions options;
    InitOutputOptions(options);
    options.FrameSize = QStringLiteral("%1x%2").arg(width).arg(height);
    options.DisableAudio = true;
    // The rate follows the picture size and frame rate: in the .mp4 format 9, for example,
    // 1280x720 at 25 fps gives 2304000 bits per second at middle quality.
    options.VideoBitrate = TVideoOutputInfo(c.Format).VBitrate(width, height, c.Fps, vqMiddle);
    // Format 10 gets no encoder name, so the library has to choose one; ExpectedCodec handles that
    // empty name.
    if (c.Format != 10)
        options.VideoCodec = VideoEncoderCode(c.Encoder);
    if (options.VideoCodec == QLatin1String("libx264"))
        options.VideoPreset = QStringLiteral("libx264-default");
    options.OverwriteOutput = true;
    return options;
}

// Turns the chosen encoder into the codec name a probe reports: the encoder libx264, for example,
// writes the codec h264. An encoder FFmpeg does not know gives an empty string.
QString ExpectedCodec(const TOutputOptions& options)
{
    if (options.VideoCodec.isEmpty())
        return QStringLiteral("h264");  // the mp4 family's default when x264 is there
    const AVCodec* codec = avcodec_find_encoder_by_name(options.VideoCodec.toUtf8().constData());
    return codec ? QString::fromLatin1(avcodec_get_name(codec->id)) : QString();
}

// A file that cannot be opened reads as empty, so callers compare against content that is not
// empty.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& fileName, const QByteArray& data)
{
    QFile file(fileName);
    // A fatal assertion needs a function returning void, and it leaves just this helper: the
    // calling test goes on after a failure here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Input options that select the adapter-fed input by name. AddTask refuses another forced format,
// as RejectsBadParameterTexts shows with rawvideo.
TInputOptions FrameInput()
{
    TInputOptions options;
    InitInputOptions(options);
    options.ForceFormat = QStringLiteral("frameinput");
    return options;
}
} // namespace

// Needs no state of its own; it carries the case from the table to the test body.
class FormatTable : public ::testing::TestWithParam<TFormatCase>
{
};

TEST_P(FormatTable, EncodesEveryFrameWithoutErrorLines)
{
    const TFormatCase c = GetParam();
    QTemporaryDir dir;
    TEncodeRequest request;
    // Ext already begins with its dot, so ".mp4" gives "out.mp4".
    request.FileName = dir.filePath(QStringLiteral("out") + QLatin1String(ALL_VFS[c.Format].Ext));
    request.Fps = c.Fps;
    request.Options = EngineOptions(c, request.Width, request.Height);

    const TEncodeRun run = EncodeFrames(request);
    // Fatal, because a run that did not start leaves no events or file worth checking.
    ASSERT_TRUE(run.Started) << run.ErrorText.toStdString();
    EXPECT_TRUE(run.Success) << run.ErrorText.toStdString();
    // Comparing with an empty list, not just its size, makes a failure print the offending lines.
    EXPECT_EQ(run.Errors(), QStringList()) << run.Errors().join('\n').toStdString();
    EXPECT_TRUE(run.AllEventsOnCallingThread);
    EXPECT_EQ(run.Headers, 1);
    EXPECT_EQ(run.Closes, 1);
    // Has to be fatal, since front and back on an empty container are undefined.
    ASSERT_FALSE(run.Progress.empty());
    EXPECT_EQ(run.Progress.front(), 1);
    EXPECT_EQ(run.Progress.back(), request.Frames);
    // With a first value of 1 and a last value of Frames, this count means one report per frame
    // and not reports at intervals.
    EXPECT_EQ(run.Progress.size(), static_cast<size_t>(request.Frames));

    const TVideoProbe probe = ProbeVideo(request.FileName);
    ASSERT_TRUE(probe.Opened);
    EXPECT_EQ(probe.Codec, ExpectedCodec(request.Options));
    EXPECT_EQ(probe.Width, request.Width);
    EXPECT_EQ(probe.Height, request.Height);
    EXPECT_EQ(probe.Packets, request.Frames);
    // Some demuxers give the last packet no duration of its own.
    const double frame = 1.0 / request.Fps;
    // Ten frames at 25 fps last 0.4 s, so the span may lie between 0.358 and 0.402 s: one frame
    // less at the bottom, and 2 ms for rounded timestamps at both ends.
    const double length = request.Frames * frame;
    EXPECT_GE(probe.Span, length - frame - 0.002);
    EXPECT_LE(probe.Span, length + 0.002);
    const QString ext = QLatin1String(ALL_VFS[c.Format].Ext);
    // These two containers state a duration of their own, so the limit can be 1 ms, far below the
    // 0.04 s that one frame lasts at 25 fps.
    if (ext == QLatin1String(".mp4") || ext == QLatin1String(".mov")) {
        EXPECT_NEAR(probe.ContainerDuration, length, 0.001) << "the last frame lost its length";
        // Index first: a player can start while the file still downloads.
        const QStringList boxes = TopLevelBoxes(request.FileName);
        EXPECT_LT(boxes.indexOf(QStringLiteral("moov")), boxes.indexOf(QStringLiteral("mdat"))) << boxes.join(' ').toStdString();
        EXPECT_TRUE(boxes.contains(QStringLiteral("mdat")));
    }
}

// Makes a separate test of each case, so one broken encoder does not hide the others.
INSTANTIATE_TEST_SUITE_P(OfferedFormats, FormatTable, ::testing::ValuesIn(EveryOfferedEncoder()),
                         [](const ::testing::TestParamInfo<TFormatCase>& info) {
                             QString name = QStringLiteral("%1_%2").arg(ALL_VFS[info.param.Format].Name, info.param.Encoder);
                             // GoogleTest accepts just letters, digits and underscores here, so
                             // "H.264" becomes "H_264". Names must also be unique, which is why
                             // the format's name precedes the encoder: several formats may offer
                             // the same one.
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

// MPEG-1 and the base table of MPEG-2 list a fixed set of frame rates, and 10, 12 and 20 are not
// among them. The encoder must still accept these rates and keep the playing time right.
TEST(FFEncoder, MpegVideoTakesUnusualRatesAndLargePictures)
{
    struct TCase
    {
        const char* Name;
        const char* Codec;
        int Fps;
        int Width;
        int Height;
        bool Noisy;
    };
    const TCase cases[] = {
        {"rate10.mpg", "mpeg1video", 10, 160, 120, false},
        {"rate20.mpg", "mpeg1video", 20, 160, 120, false},
        {"rate12.mpg", "mpeg2video", 12, 160, 120, false},
        // Key frames far above the 230 KB a program stream assumes by default.
        {"noise.vob", "mpeg2video", 25, 1280, 720, true},
        {"noise.mpg", "mpeg1video", 25, 1280, 720, true},
    };
    QTemporaryDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEncodeRequest request;
        request.FileName = dir.filePath(QLatin1String(c.Name));
        request.Fps = c.Fps;
        request.Width = c.Width;
        request.Height = c.Height;
        request.Frames = 6;
        request.Noisy = c.Noisy;
        request.Options.VideoCodec = QLatin1String(c.Codec);
        // The .vob case takes its rate from the .mpg format 17 as well.
        request.Options.VideoBitrate = TVideoOutputInfo(17).VBitrate(c.Width, c.Height, c.Fps, vqLow);
        const TEncodeRun run = EncodeFrames(request);
        EXPECT_TRUE(run.Success) << run.ErrorText.toStdString();
        EXPECT_EQ(run.Errors(), QStringList()) << run.Errors().join('\n').toStdString();
        const TVideoProbe probe = ProbeVideo(request.FileName);
        EXPECT_EQ(probe.Packets, request.Frames);
        // Six frames at 10 fps must span 0.498 to 0.602 s. The same frames stamped for 25 fps
        // would last 0.24 s and fail here.
        EXPECT_GE(probe.Span, (request.Frames - 1.0) / c.Fps - 0.002);
        EXPECT_LE(probe.Span, double(request.Frames) / c.Fps + 0.002);
    }
}

TEST(FFEncoder, EncodesAtTheRequestedFrameSize)
{
    QTemporaryDir dir;
    TEncodeRequest request;
    request.FileName = dir.filePath(QStringLiteral("small.mkv"));
    request.Frames = 10;
    // Just the output option changes; the request's Width and Height keep their defaults, so the
    // size in the file has to come from this text.
    request.Options.FrameSize = QStringLiteral("80x60");
    const TEncodeRun run = EncodeFrames(request);
    ASSERT_TRUE(run.Success) << run.ErrorText.toStdString();
    const TVideoProbe probe = ProbeVideo(request.FileName);
    EXPECT_EQ(probe.Width, 80);
    EXPECT_EQ(probe.Height, 60);
    EXPECT_EQ(probe.Packets, 10);
}

// Each bad text must make AddTask return a negative index and leave a reason in LastErrorText.
TEST(FFEncoder, RejectsBadParameterTexts)
{
    // AddTask is called directly here, without EncodeFrames, so the test registers the input
    // itself.
    register_frameinput();
    TFrameInputAdapter adapter;
    long long goneId = 0;
    {
        TFrameInputAdapter gone;
        // The id outlives its adapter, which is destroyed at the closing brace; that gives a
        // well-formed number that no adapter answers to.
        goneId = gone.Id();
    }
    const QString a = QString::number(adapter.Id());
    struct TCase
    {
        QString Text;
        const char* Reason;
    };
    // Apart from the empty text, each entry breaks a valid text in one place, so the reason can be
    // tied to that place. Ids that parse but belong to no adapter get another reason than "abc",
    // which does not parse. The size takes an asterisk between its numbers, so "160x120" is
    // refused.
    const TCase cases[] = {
        {"a=" + a + ";r=25/1;s=160*120;bpp=24;t=yuv;pf=yuv420p;x=1", "unknown field 'x'"},
        {"a=" + a + ";r=25/1;s=160*120;bpp=24;t=yuv", "missing field 'pf'"},
        {"a=" + a + ";a=" + a + ";r=25/1;s=160*120;bpp=24;t=yuv;pf=yuv420p", "given twice"},
        {"a=" + a + ";r=0/1;s=160*120;bpp=24;t=yuv;pf=yuv420p", "bad frame rate"},
        {"a=" + a + ";r=25/0;s=160*120;bpp=24;t=yuv;pf=yuv420p", "bad frame rate"},
        {"a=" + a + ";r=25;s=160*120;bpp=24;t=yuv;pf=yuv420p", "bad frame rate"},
        {"a=" + a + ";r=25/1;s=0*120;bpp=24;t=yuv;pf=yuv420p", "bad picture size"},
        {"a=" + a + ";r=25/1;s=-160*120;bpp=24;t=yuv;pf=yuv420p", "bad picture size"},
        {"a=" + a + ";r=25/1;s=160*99999;bpp=24;t=yuv;pf=yuv420p", "bad picture size"},
        {"a=" + a + ";r=25/1;s=160x120;bpp=24;t=yuv;pf=yuv420p", "bad picture size"},
        {"a=" + a + ";r=25/1;s=160*120;bpp=0;t=yuv;pf=yuv420p", "bad bits per pixel"},
        {"a=" + a + ";r=25/1;s=160*120;bpp=24;t=rgb;pf=yuv420p", "unsupported frame type 'rgb'"},
        {"a=" + a + ";r=25/1;s=160*120;bpp=24;t=yuv;pf=rgb24", "unsupported pixel format 'rgb24'"},
        {"a=abc;r=25/1;s=160*120;bpp=24;t=yuv;pf=yuv420p", "bad adapter id 'abc'"},
        {"a=" + QString::number(goneId) + ";r=25/1;s=160*120;bpp=24;t=yuv;pf=yuv420p",
         "no frame input adapter"},
        {"a=140737488355328;r=25/1;s=160*120;bpp=24;t=yuv;pf=yuv420p", "no frame input adapter"},
        {"", "missing field"},
    };
    for (const TCase& c : cases) {
        // A new encoder for each text keeps an earlier error from passing as this one's.
        TFFEncoder encoder;
        EXPECT_LT(encoder.AddTask(c.Text, FrameInput()), 0) << c.Text.toStdString();
        EXPECT_TRUE(encoder.LastErrorText().contains(QLatin1String(c.Reason), Qt::CaseInsensitive))
            << c.Text.toStdString() << " -> " << encoder.LastErrorText().toStdString();
    }

    TFFEncoder encoder;
    const QString good = ParameterText(adapter, 25, 160, 120);
    TInputOptions otherFormat = FrameInput();
    otherFormat.ForceFormat = QStringLiteral("rawvideo");
    EXPECT_LT(encoder.AddTask(good, otherFormat), 0);
    EXPECT_TRUE(encoder.LastErrorText().contains(QLatin1String("'rawvideo'")));
    // The refused attempt above used up no index: the first accepted task is number 0.
    EXPECT_EQ(encoder.AddTask(good, FrameInput()), 0);
    QString spaced = good;
    spaced.replace(QLatin1Char(';'), QLatin1String(" ; "));
    // Blanks around the fields and a closing semicolon are allowed, and the second accepted task
    // is number 1.
    EXPECT_EQ(encoder.AddTask(" " + spaced + ";", FrameInput()), 1);
}

TEST(FFEncoder, UnwritableOutputIsRefusedNamingTheFile)
{
    QTemporaryDir dir;
    // A plain file in the place of a folder; the path "plain/out.mp4" below then fails with "Not a
    // directory".
    WriteFile(dir.filePath(QStringLiteral("plain")), "x");
    struct TCase
    {
        QString FileName;
        const char* Reason;
    };
    const TCase cases[] = {
        {dir.filePath(QStringLiteral("missing/out.mp4")), "No such file or directory"},
        {dir.filePath(QStringLiteral("plain/out.mp4")), "Not a directory"},
        {dir.path(), "Is a directory"},
    };
    for (const TCase& c : cases) {
        TEncodeRequest request;
        request.FileName = c.FileName;
        // Names the container outright, because the last case is a folder path without a video
        // extension to tell it.
        request.Options.Muxer = QStringLiteral("mp4");
        const TEncodeRun run = EncodeFrames(request);
        EXPECT_FALSE(run.Started);
        EXPECT_EQ(run.ErrorText, QStringLiteral("Cannot open output file '%1': %2").arg(c.FileName, c.Reason));
    }
    // Just the helper file is left: a refusal creates no output and does not make the "missing"
    // folder either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"plain"});
}

// Goes through three ways of not encoding, each of which must leave the old bytes alone, and then
// a real run that replaces them.
TEST(FFEncoder, ExistingFileSurvivesUntilStart)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("keep.mp4"));
    const QByteArray old = "an older video";
    WriteFile(fileName, old);

    TEncodeRequest request;
    request.FileName = fileName;
    request.Frames = 5;

    request.Overwrite = false;
    TEncodeRun run = EncodeFrames(request);
    EXPECT_FALSE(run.Started);
    EXPECT_TRUE(run.ErrorText.contains(fileName));
    EXPECT_EQ(ReadAll(fileName), old);

    request.Overwrite = true;
    // Overwriting is now allowed, but the encoder name has to be checked before the old file is
    // emptied.
    request.Options.VideoCodec = QStringLiteral("no-such-encoder");
    run = EncodeFrames(request);
    EXPECT_FALSE(run.Started);
    EXPECT_EQ(run.ErrorText, QStringLiteral("Unknown video encoder 'no-such-encoder' for '%1'").arg(fileName));
    EXPECT_EQ(ReadAll(fileName), old);

    // Set up but never started: nothing touched.
    register_frameinput();
    TFrameInputAdapter adapter;
    {
        // The encoder is destroyed at the end of this block with its output set but not started,
        // so its clean-up is tested as well.
        TFFEncoder encoder;
        const int index = encoder.AddTask(ParameterText(adapter, 25, 160, 120), FrameInput());
        TOutputOptions options;
        options.OverwriteOutput = true;
        ASSERT_TRUE(encoder.SetOutputFile(index, fileName, options)) << encoder.LastErrorText().toStdString();
    }
    EXPECT_EQ(ReadAll(fileName), old);

    // Without a name the default encoder is used, and the same request can now succeed.
    request.Options.VideoCodec.clear();
    run = EncodeFrames(request);
    ASSERT_TRUE(run.Success) << run.ErrorText.toStdString();
    // Five packets show that the new video has taken the place of the old bytes, which were no
    // video at all.
    EXPECT_EQ(ProbeVideo(fileName).Packets, 5);
}

// On Linux /dev/full can be opened, but writing to it fails with "No space left on device". The
// run therefore starts and fails later, while writing.
TEST(FFEncoder, AFullDiskFailsTheRunThroughTheLoggerInTheUsersWords)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    TEncodeRequest request;
    request.FileName = QStringLiteral("/dev/full");
    // The device's name has no extension from which a container could be chosen.
    request.Options.Muxer = QStringLiteral("matroska");
    const TEncodeRun run = EncodeFrames(request);
    ASSERT_TRUE(run.Started) << run.ErrorText.toStdString();
    EXPECT_FALSE(run.Success);
    EXPECT_EQ(run.ErrorText, QStringLiteral("Cannot write \"/dev/full\": No space left on device. Free some space on "
                                            "its drive, or choose another output folder."));
    // The final error text must also have passed through the logger as an error line.
    EXPECT_TRUE(run.Errors().contains(run.ErrorText));
    EXPECT_TRUE(run.AllEventsOnCallingThread);
}

TEST(FFEncoder, ExceptionFromAnEventStopsTheRunAndPassesOn)
{
    QTemporaryDir dir;
    register_frameinput();
    TFrameInputAdapter adapter;
    int framesAsked = 0;
    adapter.OnReadFrame = [&](TFrameInputAdapter*, AVFrame* frame, const TFrameInfo& info) {
        framesAsked = info.FrameNumber;
        FillPattern(frame, info.FrameNumber);
        return 0;  // endless input: only the exception ends the run
    };
    TFFEncoder encoder;
    bool terminated = false;
    encoder.OnProgress = [](TFFEncoder*, const TProgressInfo& info) {
        if (info.FramesWritten == 3)
            throw std::runtime_error("User Cancel");
    };
    encoder.OnTerminate = [&](TFFEncoder*, const TEndInfo&) { terminated = true; };
    const int index = encoder.AddTask(ParameterText(adapter, 25, 160, 120), FrameInput());
    TOutputOptions options;
    options.VideoCodec = QStringLiteral("mpeg4");
    ASSERT_TRUE(encoder.SetOutputFile(index, dir.filePath(QStringLiteral("cancel.avi")), options));
    // The exception has to come out of Start with its type intact.
    EXPECT_THROW(encoder.Start(0), std::runtime_error);
    // An exception replaces the end event; a caller must not wait for OnTerminate after one.
    EXPECT_FALSE(terminated);
    // Three frames written need at least three read; the encoder may have read further ahead.
    EXPECT_GE(framesAsked, 3);
    // The partly written file stays on disk, so removing it is up to the caller.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("cancel.avi"))));

    // The tasks are used up: another start has nothing to do.
    TEndInfo end;
    // The throwing handler has to go before the next start.
    encoder.OnProgress = nullptr;
    encoder.OnTerminate = [&](TFFEncoder*, const TEndInfo& info) { end = info; };
    encoder.Start(0);
    EXPECT_FALSE(end.Success);
    // An empty start reports through OnTerminate instead of throwing.
    EXPECT_EQ(end.ErrorText, QStringLiteral("There is no task to start"));
}

// A cancelled job stops its encoder at once: x264 still holds its look-ahead
// (dozens of frames) when the input is abandoned, and encoding them would only
// delay a file that is thrown away.
TEST(FFEncoder, AnAbandonedInputStopsWithoutEmptyingTheEncoder)
{
    QTemporaryDir dir;
    register_frameinput();
    // Being a constant, it can be read in the reading handler, which captures nothing.
    constexpr int Frames = 30;
    TFrameInputAdapter adapter;
    adapter.OnReadFrame = [](TFrameInputAdapter*, AVFrame* frame, const TFrameInfo& info) {
        // Frames up to number 30 are filled, and the request for number 31 ends the input.
        if (info.FrameNumber > Frames)
            return TFrameInputAdapter::Abandon;
        FillPattern(frame, info.FrameNumber);
        return 0;
    };
    TFFEncoder encoder;
    int written = 0;
    encoder.OnProgress = [&](TFFEncoder*, const TProgressInfo& info) { written = info.FramesWritten; };
    // Optional, so that an end event that did not come differs from one that reports failure.
    std::optional<TEndInfo> end;
    encoder.OnTerminate = [&](TFFEncoder*, const TEndInfo& info) { end = info; };
    QStringList errors;
    FF_Logger()->SetOnLog([&](void*, int, int level, const QString& text) {
        // Level 0 is the logger's error level.
        if (level == 0)
            errors << text;
    });
    const int index = encoder.AddTask(ParameterText(adapter, 25, 160, 120), FrameInput());
    TOutputOptions options;
    options.VideoCodec = QStringLiteral("libx264");
    ASSERT_TRUE(encoder.SetOutputFile(index, dir.filePath(QStringLiteral("stopped.mp4")), options));
    encoder.Start(0);
    // The handler writes to the local list, so it must be removed before that list goes out of
    // scope.
    FF_Logger()->ClearOnLog();

    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(end->Success);
    // An abandoned input is no success but no error either: the text stays empty, which tells it
    // apart from a failure.
    EXPECT_TRUE(end->ErrorText.isEmpty()) << end->ErrorText.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Had the encoder been emptied at the end, all 30 frames would have been written.
    EXPECT_LT(written, Frames);
}

TEST(FFEncoder, StartFailsWhenTheAdapterIsGone)
{
    QTemporaryDir dir;
    register_frameinput();
    TFFEncoder encoder;
    TEndInfo end;
    encoder.OnTerminate = [&](TFFEncoder*, const TEndInfo& info) { end = info; };
    {
        // The adapter lives just long enough for AddTask and SetOutputFile to accept it; by the
        // time of Start it is destroyed.
        TFrameInputAdapter adapter;
        const int index = encoder.AddTask(ParameterText(adapter, 25, 160, 120), FrameInput());
        ASSERT_TRUE(encoder.SetOutputFile(index, dir.filePath(QStringLiteral("gone.mkv")), TOutputOptions()));
    }
    encoder.Start(0);
    EXPECT_FALSE(end.Success);
    EXPECT_TRUE(end.ErrorText.contains(QLatin1String("no longer exists"))) << end.ErrorText.toStdString();
    EXPECT_EQ(encoder.LastErrorText(), end.ErrorText);
    // The missing adapter has to be noticed before the output file is created.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone.mkv"))));
}
