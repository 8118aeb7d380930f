/*
 * Pins down the helpers the encoder and its user interface share: the format catalogue, the
 * encoder names, the bitrate rule, the duration texts and the registration of the frame input.
 * Most tests compare tables of inputs with exact results. The catalogue test also asks the linked
 * FFmpeg whether the muxers and encoders it names exist, so its outcome depends on that build.
 */
#include "FFEncoder.h"
#include "Ffvclutils.h"
#include "FrameInputAdapter.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

TEST(Ffvclutils, VideoFormatFromExtension)
{
    struct TCase
    {
        const char* Ext;
        TVideoFormat Format;
    };
    // Case does not matter. An empty, unknown or unfinished extension gives 38, and so does .vob,
    // although format 16 uses it; .mp4 gives 9, not the other .mp4 format, 10.
    const TCase cases[] = {{".avi", 4},  {".mp4", 9},  {".MP4", 9},  {".wmv", 14}, {".mkv", 7},
                           {".flv", 5},  {".mov", 8},  {".mpg", 17}, {".vob", 38}, {".gif", 38},
                           {".webm", 23}, {".WebM", 23}, {"", 38}, {".mp", 38}};
    for (const TCase& c : cases)
        EXPECT_EQ(VideoFormatFromExtension(QLatin1String(c.Ext)), c.Format) << c.Ext;
}

TEST(Ffvclutils, CatalogueNamesWhatFFmpegHas)
{
    // Other code uses a format number directly as an index into the table, so order and number
    // must agree.
    for (int i = 0; i < VF_COUNT; ++i)
        EXPECT_EQ(ALL_VFS[i].Format, i);
    EXPECT_STREQ(ALL_VFS[VF_NONE].Ext, "");
    EXPECT_EQ(VideoFormatCaption(9), QStringLiteral("MP4 (*.mp4)"));

    for (TVideoFormat format : OFFERED_VFS) {
        const TVideoFormatInfo& entry = ALL_VFS[format];
        const TVideoOutputInfo info(format);
        SCOPED_TRACE(entry.Name);
        EXPECT_TRUE(QLatin1String(entry.Ext).startsWith(QLatin1Char('.')));
        // Finds the muxer by its short name alone; null means that this FFmpeg has none of that
        // name.
        EXPECT_NE(av_guess_format(entry.Muxer, nullptr, nullptr), nullptr) << entry.Muxer;

        const QStringList videos = info.AvailableVideoEncoder().split(QLatin1Char(';'));
        // The default has to be listed first.
        EXPECT_EQ(videos.first(), info.DefVideoEncoder());
        for (const QString& name : videos) {
            const QString code = VideoEncoderCode(name);
            // An empty code means that no encoder is named, so there is nothing to look up.
            if (!code.isEmpty()) {
                EXPECT_NE(avcodec_find_encoder_by_name(code.toUtf8().constData()), nullptr) << code.toStdString();
            }
        }
        const QStringList audios = info.AvailableAudioEncoder().split(QLatin1Char(';'));
        EXPECT_EQ(audios.first(), info.DefAudioEncoder());
        for (const QString& name : audios)
            EXPECT_NE(avcodec_find_encoder_by_name(AudioEncoderCode(name).toUtf8().constData()), nullptr)
                << name.toStdString();
        // Compared as text: the default must be spelled as it is in the list.
        EXPECT_TRUE(info.AvailableFPS().split(QLatin1Char(';')).contains(info.DefFPS()));
        EXPECT_EQ(info.DefChannelCount(), 2);
    }
    const TVideoOutputInfo dvd(16);
    EXPECT_EQ(dvd.DefAudioSampleRate(), 48000);
    EXPECT_EQ(dvd.DefAudioBitrate(), 192000);
    const TVideoOutputInfo mp4(9);
    EXPECT_EQ(mp4.DefAudioSampleRate(), 44100);
    EXPECT_EQ(mp4.DefAudioBitrate(), 128000);
    // WebM is offered last, with VP9 and Opus, which has no 44.1 kHz.
    EXPECT_EQ(OFFERED_VFS.back(), VF_WEBM);
    const TVideoOutputInfo webm(VF_WEBM);
    EXPECT_EQ(webm.DefVideoEncoder(), QStringLiteral("VP9"));
    EXPECT_EQ(webm.DefAudioEncoder(), QStringLiteral("Opus"));
    EXPECT_EQ(webm.DefAudioSampleRate(), 48000);
    EXPECT_EQ(VideoFormatCaption(VF_WEBM), QStringLiteral("WebM (*.webm)"));
}

TEST(Ffvclutils, EncoderCodes)
{
    EXPECT_EQ(VideoEncoderCode(QStringLiteral("H.264")), QStringLiteral("libx264"));
    EXPECT_EQ(VideoEncoderCode(QStringLiteral("h.264")), QStringLiteral("libx264"));
    EXPECT_EQ(VideoEncoderCode(QStringLiteral("WMV8")), QStringLiteral("wmv2"));
    // A name outside the catalogue passes through unchanged, so an FFmpeg encoder name can be
    // given directly.
    EXPECT_EQ(VideoEncoderCode(QStringLiteral("libvpx")), QStringLiteral("libvpx"));
    EXPECT_EQ(VideoEncoderCode(QString()), QString());
    EXPECT_EQ(AudioEncoderCode(QStringLiteral("AC-3")), QStringLiteral("ac3"));
    EXPECT_EQ(AudioEncoderCode(QStringLiteral("libfaac")), QStringLiteral("libfaac"));
}

TEST(Ffvclutils, VBitrate)
{
    const TVideoOutputInfo mp4(9);
    // 1280 x 720 x 25 is 23040000 pixels a second, and middle quality gives a tenth of a bit to
    // each. Low halves that, high doubles it, and custom counts as middle.
    EXPECT_EQ(mp4.VBitrate(1280, 720, 25, vqMiddle), 2304000);
    EXPECT_EQ(mp4.VBitrate(1280, 720, 25, vqLow), 1152000);
    EXPECT_EQ(mp4.VBitrate(1280, 720, 25, vqHigh), 4608000);
    EXPECT_EQ(mp4.VBitrate(1280, 720, 25, vqCustom), 2304000);
    // The rule alone would give 512 bits per second, so the floor of 100000 applies.
    EXPECT_EQ(mp4.VBitrate(32, 32, 10, vqLow), 100000);
    // A zero size or rate gives 0 and not the floor.
    EXPECT_EQ(mp4.VBitrate(0, 720, 25, vqMiddle), 0);
    EXPECT_EQ(mp4.VBitrate(1280, 720, 0, vqMiddle), 0);
    // Format 16 has a lower ceiling; the common rule would give 10368000 here.
    EXPECT_EQ(TVideoOutputInfo(16).VBitrate(1920, 1080, 25, vqHigh), 8000000);
    // The uncapped result, 3221225472, does not fit a signed 32-bit number, so the sum has to be
    // done in a wider type before the cap.
    EXPECT_EQ(mp4.VBitrate(16384, 16384, 60, vqHigh), 50000000);
    // VP9 needs 60% of the common rate for the same look; the floor stays.
    const TVideoOutputInfo webm(VF_WEBM);
    // 60% of 2304000 is 1382400, which becomes a whole number of thousands.
    EXPECT_EQ(webm.VBitrate(1280, 720, 25, vqMiddle), 1382000);
    EXPECT_EQ(webm.VBitrate(32, 32, 10, vqLow), 100000);
}

TEST(Ffvclutils, DurationTexts)
{
    struct TCase
    {
        std::int64_t Value;
        const char* Text;
    };
    // Values are in microseconds and must survive both directions: 3723456000 is 3723.456 s, or 1
    // h, 2 min and 3.456 s. Hours may grow past two digits.
    const TCase exact[] = {{0, "00:00:00.000"},
                           {1000, "00:00:00.001"},
                           {1500000, "00:00:01.500"},
                           {3723456000LL, "01:02:03.456"},
                           {360000000000LL, "100:00:00.000"}};
    for (const TCase& c : exact) {
        EXPECT_EQ(FormatPTS(c.Value, 3), QLatin1String(c.Text));
        EXPECT_EQ(StrToPTS(QLatin1String(c.Text), 3), c.Value) << c.Text;
    }
    // Rounding to milliseconds gives 60.000 s, which must carry into the minutes instead of
    // showing 60 seconds.
    EXPECT_EQ(FormatPTS(59999600, 3), QStringLiteral("00:01:00.000"));
    // A negative time is shown as zero.
    EXPECT_EQ(FormatPTS(-5, 3), QStringLiteral("00:00:00.000"));
    // With no decimals the dot goes too, and 1.5 s rounds up.
    EXPECT_EQ(FormatPTS(1500000, 0), QStringLiteral("00:00:02"));

    // Texts that are read but not written this way. Blank places count as zero, a lone number is
    // seconds, and two are minutes and seconds. Digits beyond the third decimal are cut, so 1.2345
    // gives 1.234 s.
    const TCase lenient[] = {{0, "  :  :  .   "},
                             {90500000, "00:01:30.5  "},
                             {3723456000LL, " 1: 2: 3.456"},
                             {10000000, "10"},
                             {61000000, "1:01"},
                             {1234000, "00:00:01.2345"}};
    for (const TCase& c : lenient)
        EXPECT_EQ(StrToPTS(QLatin1String(c.Text), 3), c.Value) << c.Text;

    // One bad part voids the whole text: "00:00:10.5x" is not read as 10.5 s. The result equals
    // that of a true zero, so a caller cannot tell them apart.
    for (const char* garbage : {"abc", "1:2:3:4", "12:xx:00.000", "00:00:10.5x", "00:00:10.5.1", "-1:00:00"})
        EXPECT_EQ(StrToPTS(QLatin1String(garbage), 3), 0) << garbage;
}

TEST(Ffvclutils, LibrariesAndInputFormat)
{
    // A folder that does not exist does not make loading fail.
    EXPECT_TRUE(LoadAVLib(QStringLiteral("/nowhere/")));
    register_frameinput();
    // Registering twice must do no harm, since tests and callers each do it for themselves.
    register_frameinput();
    EXPECT_TRUE(IsFrameInputRegistered());
}
