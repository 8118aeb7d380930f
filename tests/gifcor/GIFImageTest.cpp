/*
 * Writes small GIF files with TGifWriter, loads them through TGIFImage and compares what comes
 * back: frame fields, pixels, masks or the text of the error. Loading finds the frames and reads
 * their fields, and the file then stays open so that Bitmap() can decode a frame when it is asked
 * for. Damage in the pixel data therefore shows up at one of two points: in the load when verify
 * is set, otherwise at the first decode. ErrorOf covers both, since it runs a callback on the
 * loaded image inside the same try block.
 */
#include "EngineError.h"
#include "GIFImage.h"
#include "GifWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace
{

// Entries are 0xRRGGBB. Their order ties the tests together: indices 0 to 3 are red, green, blue
// and white, the order StripeColour repeats.
const std::vector<std::uint32_t> Palette = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};
// The palette's colours as Qt returns them, with the alpha byte set. Black is not in the palette:
// it is what transparent pixels and indices outside a short table read as.
constexpr QRgb Red = 0xffff0000, Green = 0xff00ff00, Blue = 0xff0000ff, White = 0xffffffff, Black = 0xff000000;

// Just the size of the rectangle counts, not its position: QRect(0, 0, 5, 2) gives ten indices,
// which also suit a 5 x 2 frame placed at (3, 4).
std::vector<std::uint8_t> Fill(const QRect& rect, std::uint8_t index)
{
    return std::vector<std::uint8_t>(static_cast<size_t>(rect.width() * rect.height()), index);
}

// Row y of the frame holds index y % 4, so the row order can be seen.
std::vector<std::uint8_t> Stripes(int width, int height)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        pixels.insert(pixels.end(), static_cast<size_t>(width), static_cast<std::uint8_t>(y % 4));
    return pixels;
}

// The colour Stripes leaves in row y: row 5 holds index 5 % 4 = 1, so green. It also serves for
// frames filled with their own number.
QRgb StripeColour(int y)
{
    static const QRgb colours[] = {Red, Green, Blue, White};
    return colours[y % 4];
}

class GIFImageTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;

    // Replaces what the name held before, so files needed side by side must have names of their
    // own. The QFile closes as the function returns, so the caller finds the bytes complete on
    // disk.
    QString Write(const QByteArray& bytes, const QString& name = "t.gif")
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        // An EXPECT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString Write(TGifWriter& writer, const QString& name = "t.gif") { return Write(writer.SaveToBytes(), name); }

    // Starts from the shared palette; tests about missing or short tables construct TGifWriter
    // themselves.
    static TGifWriter Writer(int width, int height)
    {
        TGifWriter w(width, height);
        w.SetGlobalPalette(Palette);
        return w;
    }

    // The error LoadFromFile (or, when given, what follows it) raises.
    static QString ErrorOf(const QString& path, bool verify = false,
                           const std::function<void(TGIFImage&)>& then = {})
    {
        try {
            // The image lives in this block, so a callback must not keep references to its frames.
            // Without an error the result is an empty string, which fails a contains() check for
            // any text; exceptions of other types pass through and fail the test.
            TGIFImage gif;
            gif.LoadFromFile(path, verify);
            // Calling an empty std::function would throw, so the default is skipped.
            if (then)
                then(gif);
        } catch (const EVexoError& error) {
            return error.Message();
        }
        return {};
    }
};

TEST_F(GIFImageTest, FramesKeepTheirRectangleDisposalDelayAndTransparency)
{
    TGifWriter w = Writer(20, 10);
    w.SetLoopCount(0);
    w.AddFrame({.rect = QRect(0, 0, 20, 10), .disposal = 1, .delay = 0, .pixels = Fill(QRect(0, 0, 20, 10), 0)});
    w.AddFrame({.rect = QRect(3, 4, 5, 2), .disposal = 2, .delay = 1, .transparent = 3, .pixels = Fill(QRect(0, 0, 5, 2), 3)});
    w.AddFrame({.rect = QRect(1, 1, 2, 2), .disposal = 3, .delay = 65535, .interlaced = true, .pixels = Fill(QRect(0, 0, 2, 2), 1)});
    // Without a control extension the frame must read disposal 0 and delay 0, not the 3 and 65535
    // of the frame before it.
    w.AddFrame({.rect = QRect(2, 2, 1, 1), .control = false, .pixels = {2}});
    TGIFImage gif;
    gif.LoadFromFile(Write(w));

    EXPECT_EQ(gif.Width(), 20);
    EXPECT_EQ(gif.Height(), 10);
    // An ASSERT, because the loop below uses the frame count to index the four wanted rows.
    ASSERT_EQ(gif.Count(), 4);
    EXPECT_FALSE(gif.Truncated());
    struct Want { QRect rect; int disposal; int delay; bool transparent; bool interlaced; };
    const Want want[] = {{QRect(0, 0, 20, 10), 1, 0, false, false},
                         {QRect(3, 4, 5, 2), 2, 1, true, false},
                         {QRect(1, 1, 2, 2), 3, 65535, false, true},
                         {QRect(2, 2, 1, 1), 0, 0, false, false}};
    for (int i = 0; i < gif.Count(); ++i) {
        SCOPED_TRACE(i);
        TGIFSubImage& frame = gif.Images(i);
        EXPECT_EQ(frame.BoundsRect(), want[i].rect);
        EXPECT_EQ(QRect(frame.Left(), frame.Top(), frame.Width(), frame.Height()), want[i].rect);
        EXPECT_EQ(frame.DisposalEx(), want[i].disposal);
        EXPECT_EQ(frame.DelayEx(), want[i].delay);
        EXPECT_EQ(frame.Transparent(), want[i].transparent);
        EXPECT_EQ(frame.Interlaced(), want[i].interlaced);
        EXPECT_FALSE(frame.Decoded()); // nothing is decoded before it is asked for
    }
}

TEST_F(GIFImageTest, PixelsAndMaskComeFromTheFrameIndices)
{
    TGifWriter w = Writer(3, 2);
    // Row 0: red, transparent, green; row 1: blue, white, transparent.
    w.AddFrame({.rect = QRect(0, 0, 3, 2), .transparent = 3, .pixels = {0, 3, 1, 2, 0, 3}});
    // Index 3 again, now without a transparent index: here it must come out white, and the frame
    // must have no mask.
    w.AddFrame({.rect = QRect(0, 0, 3, 2), .pixels = {0, 1, 2, 3, 3, 3}});
    TGIFImage gif;
    gif.LoadFromFile(Write(w));

    TGIFSubImage& transparent = gif.Images(0);
    const QImage& image = transparent.Bitmap();
    // This format has no alpha channel, so the mask is the one place that tells a transparent
    // pixel from a black one.
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(3, 2));
    EXPECT_TRUE(transparent.Decoded());
    // Row 1 holds the indices 2, 0, 3, so it reads blue, red and then black for the transparent
    // pixel. The mask has a 1 just where index 3 stood.
    const QRgb pixels[2][3] = {{Red, Black, Green}, {Blue, Red, Black}};
    const std::uint8_t mask[2][3] = {{0, 1, 0}, {0, 0, 1}};
    const TByteMask* m = transparent.Mask();
    ASSERT_NE(m, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(image.pixel(x, y), pixels[y][x]) << x << "," << y;
            EXPECT_EQ(m->At(x, y), mask[y][x]) << x << "," << y;
        }

    TGIFSubImage& opaque = gif.Images(1);
    EXPECT_EQ(opaque.Mask(), nullptr);
    EXPECT_EQ(opaque.Bitmap().pixel(2, 1), White);
}

TEST_F(GIFImageTest, LocalPaletteOverridesTheGlobalOne)
{
    TGifWriter w = Writer(2, 1);
    // The background index is looked up in the global table even though the first frame brings its
    // own: entry 2 gives blue, not 0x778899.
    w.SetBackgroundIndex(2);
    w.AddFrame({.rect = QRect(0, 0, 2, 1), .palette = {0x112233, 0x445566, 0x778899}, .pixels = {1, 2}});
    w.AddFrame({.rect = QRect(0, 0, 2, 1), .pixels = {1, 2}});
    TGIFImage gif;
    gif.LoadFromFile(Write(w));

    EXPECT_EQ(gif.Images(0).Bitmap().pixel(0, 0), 0xff445566u);
    EXPECT_EQ(gif.Images(0).Bitmap().pixel(1, 0), 0xff778899u);
    EXPECT_EQ(gif.Images(1).Bitmap().pixel(0, 0), Green);
    EXPECT_EQ(gif.Images(1).Bitmap().pixel(1, 0), Blue);
    EXPECT_EQ(gif.GetBackgroundColorEx(), 0x00ff0000u); // blue as 0x00BBGGRR
}

TEST_F(GIFImageTest, InterlacedRowsComeOutInDisplayOrder)
{
    // Heights that leave each of the four passes full, short or empty.
    for (int height : {1, 2, 5, 11, 17}) {
        SCOPED_TRACE(height);
        TGifWriter w = Writer(3, height);
        // The stripes are passed from top to bottom, while interlaced data is stored in passes:
        // every eighth row from 0, every eighth from 4, every fourth from 2, then the odd rows. At
        // height 5 the stored order is 0, 4, 2, 1, 3, so a decoder that ignored this would show
        // row 4's red in row 1, where green belongs.
        w.AddFrame({.rect = QRect(0, 0, 3, height), .interlaced = true, .pixels = Stripes(3, height)});
        TGIFImage gif;
        gif.LoadFromFile(Write(w), true);
        const QImage& image = gif.Images(0).Bitmap();
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(image.pixel(2, y), StripeColour(y)) << "row " << y;
    }
}

TEST_F(GIFImageTest, FramesAreClippedToTheScreen)
{
    TGifWriter w = Writer(10, 8);
    // The screen ends at 10 x 8, which leaves 10 - 6 = 4 columns and 8 - 5 = 3 rows of this frame.
    w.AddFrame({.rect = QRect(6, 5, 6, 6), .pixels = Stripes(6, 6)});                       // partly outside
    // Six of the nine rows stay (8 - 2), but the passes still follow the coded height: 0, 8, 4, 2,
    // 6, 1, 3, 5, 7. Rows 8, 6 and 7 have to be read and dropped between the visible ones; passes
    // worked out from the clipped height would misplace the rest.
    w.AddFrame({.rect = QRect(4, 2, 3, 9), .interlaced = true, .pixels = Stripes(3, 9)});     // below, interlaced
    w.AddFrame({.rect = QRect(10, 0, 4, 4), .transparent = 0, .pixels = Fill(QRect(0, 0, 4, 4), 1)}); // right of it
    w.AddFrame({.rect = QRect(0, 300, 4, 4), .pixels = Fill(QRect(0, 0, 4, 4), 1)});          // far below
    w.AddFrame({.rect = QRect(2, 2, 0, 0)});                                                  // no size of its own
    TGIFImage gif;
    gif.LoadFromFile(Write(w));
    ASSERT_EQ(gif.Count(), 5);
    // EmptyRect() is about the size the file gives, not about what clipping leaves, so it is true
    // here and false for frames 2 and 3.
    EXPECT_TRUE(gif.Images(4).EmptyRect());

    TGIFSubImage& partly = gif.Images(0);
    EXPECT_EQ(partly.BoundsRect(), QRect(6, 5, 4, 3));
    EXPECT_EQ(partly.Bitmap().size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(partly.Bitmap().pixel(3, y), StripeColour(y));

    TGIFSubImage& below = gif.Images(1);
    EXPECT_EQ(below.BoundsRect(), QRect(4, 2, 3, 6));
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(below.Bitmap().pixel(0, y), StripeColour(y));

    for (int i : {2, 3}) {
        TGIFSubImage& outside = gif.Images(i);
        EXPECT_TRUE(outside.Width() == 0 || outside.Height() == 0);
        EXPECT_FALSE(outside.EmptyRect()) << "outside the screen, but a frame with a time of its own";
        EXPECT_TRUE(outside.Bitmap().isNull());
        EXPECT_EQ(outside.Mask(), nullptr);
    }
}

TEST_F(GIFImageTest, MissingOrShortColourTablesGiveDefinedColours)
{
    // No global table; the first frame brings its own, the second has none.
    TGifWriter bare(4, 1);
    // Index 1 exists in the first frame's own table, but with no global table the background still
    // reads 0.
    bare.SetBackgroundIndex(1);
    bare.AddFrame({.rect = QRect(0, 0, 4, 1), .palette = {0x102030, 0x405060}, .pixels = {0, 1, 0, 1}});
    // Index 255 needs all eight bits, so the grey ramp has a step of one and index 85 shows as
    // grey 85.
    bare.AddFrame({.rect = QRect(0, 0, 4, 1), .pixels = {0, 85, 170, 255}});
    TGIFImage gif;
    gif.LoadFromFile(Write(bare, "bare.gif"));
    EXPECT_EQ(gif.GetBackgroundColorEx(), 0u);
    EXPECT_EQ(gif.Images(0).Bitmap().pixel(1, 0), 0xff405060u);
    // Without any table the indices show as a grey ramp over the coded depth.
    const QImage& grey = gif.Images(1).Bitmap();
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(grey.pixel(x, 0), qRgb(x * 85, x * 85, x * 85)) << x;

    // Background index and pixel indices beyond a two-colour table read black.
    TGifWriter shortTable(3, 1);
    shortTable.SetGlobalPalette({0xff0000, 0x00ff00});
    shortTable.SetBackgroundIndex(7);
    // Index 1 is the last entry of the table, 2 the first one past it and 200 far beyond.
    shortTable.AddFrame({.rect = QRect(0, 0, 3, 1), .pixels = {1, 2, 200}});
    // Loads over the first file in the same object. References taken from its frames, such as
    // grey, are not used after this.
    gif.LoadFromFile(Write(shortTable, "short.gif"));
    EXPECT_EQ(gif.GetBackgroundColorEx(), 0u);
    const QImage& image = gif.Images(0).Bitmap();
    EXPECT_EQ(image.pixel(0, 0), Green);
    EXPECT_EQ(image.pixel(1, 0), Black);
    EXPECT_EQ(image.pixel(2, 0), Black);
}

TEST_F(GIFImageTest, FileCutShortKeepsTheCompleteFrames)
{
    TGifWriter w = Writer(8, 8);
    for (std::uint8_t i = 0; i < 3; ++i)
        w.AddFrame({.rect = QRect(0, 0, 8, 8), .delay = 5, .pixels = Fill(QRect(0, 0, 8, 8), i)});
    const QByteArray bytes = w.SaveToBytes();

    // Sizes are counted from FrameOffset, the place of a frame's separator byte. The descriptor
    // takes 10 bytes from there, so +14 lies in the data and +4 in the descriptor; the 8-byte
    // control extension sits just before, so -3 lies in that.
    struct Case { const char* name; qsizetype size; int frames; };
    const Case cases[] = {
        {"inside the last frame's data", w.FrameOffset(2) + 14, 2},
        {"inside the last frame's descriptor", w.FrameOffset(2) + 4, 2},
        {"inside the last control extension", w.FrameOffset(2) - 3, 2},
        {"only the trailer missing", bytes.size() - 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool verify : {false, true}) {
            TGIFImage gif;
            gif.LoadFromFile(Write(TGifWriter::CutShort(bytes, c.size)), verify);
            EXPECT_TRUE(gif.Truncated());
            ASSERT_EQ(gif.Count(), c.frames);
            // Frame n is filled with index n, so its colour tells which frame came last. The
            // bottom right pixel is the last one coded, which shows that the frame was decoded to
            // its end.
            EXPECT_EQ(gif.Images(c.frames - 1).Bitmap().pixel(7, 7), StripeColour(c.frames - 1));
        }
    }

    // Here not even the first frame is complete, which turns a shortened image into a refused one.
    const QString firstFrameCut = Write(TGifWriter::CutShort(bytes, w.FrameOffset(0) + 20), "cut.gif");
    EXPECT_TRUE(ErrorOf(firstFrameCut).contains(firstFrameCut));
    EXPECT_TRUE(ErrorOf(firstFrameCut).contains("cut short"));
}

// Frame data larger than what the scan reads at a time: its blocks cross the
// reads at every offset, and a cut may fall anywhere in them. The data is not
// decoded when loading, so the large frame's codes need not make a picture;
// the frame after it shows that its place was found.
TEST_F(GIFImageTest, LargeFramesAreFoundWhereverTheirBlocksFallOrTheFileIsCut)
{
    constexpr int ControlSize = 8; // the control extension before each separator
    // A longer first frame pushes the large one further into the file. GIF data comes in blocks of
    // at most 255 bytes plus a length byte, so leads from 0 to 255 go through a whole block of
    // shifts.
    const auto build = [](int lead) {
        TGifWriter w = Writer(4, 4);
        w.AddFrame({.rect = QRect(0, 0, 4, 4), .delay = 1, .codes = QByteArray(1 + lead, '\x11')});
        // At 255 bytes a block, 200 KiB take at least 804 blocks.
        w.AddFrame({.rect = QRect(0, 0, 4, 4), .delay = 2, .codes = QByteArray(200 * 1024, '\x22')});
        w.AddFrame({.rect = QRect(0, 0, 4, 4), .delay = 3, .pixels = Fill(QRect(0, 0, 4, 4), 2)});
        return w;
    };
    for (int lead = 0; lead < 256; ++lead) {
        SCOPED_TRACE(lead);
        TGifWriter w = build(lead);
        TGIFImage gif;
        gif.LoadFromFile(Write(w));
        ASSERT_EQ(gif.Count(), 3);
        EXPECT_FALSE(gif.Truncated());
        // Delays number the frames from 1, so a frame can be recognised without decoding it.
        EXPECT_EQ(gif.Images(1).DelayEx(), 2);
        EXPECT_EQ(gif.Images(2).Bitmap().pixel(0, 0), Blue);
    }

    TGifWriter w = build(0);
    const QByteArray bytes = w.SaveToBytes();
    // Frame i is complete once its data's terminator is in the file.
    const auto completeFrames = [&](qsizetype size) {
        int complete = 0;
        for (int i = 0; i < 3; ++i) {
            // The next frame's control extension begins right after this frame's terminator, so
            // the frame ends 8 bytes before the next separator. For the last frame just the
            // trailer byte follows.
            const qsizetype end = i < 2 ? w.FrameOffset(i + 1) - ControlSize : bytes.size() - 1;
            complete += size >= end ? 1 : 0;
        }
        return complete;
    };
    // 1021 is 3 less than 4 * 256, so among full blocks each cut falls three bytes earlier in its
    // block than the one before, and about 200 cuts reach many different places.
    for (qsizetype size = w.FrameOffset(0) + 1; size < bytes.size(); size += 1021) {
        SCOPED_TRACE(size);
        const QString path = Write(TGifWriter::CutShort(bytes, size));
        const int want = completeFrames(size);
        if (want == 0) {
            EXPECT_TRUE(ErrorOf(path).contains("cut short"));
            continue;
        }
        TGIFImage gif;
        gif.LoadFromFile(path);
        EXPECT_TRUE(gif.Truncated());
        ASSERT_EQ(gif.Count(), want);
        // With two complete frames the last one must have delay 2; any other value would mean the
        // count is right but the wrong frame was kept.
        EXPECT_EQ(gif.Images(want - 1).DelayEx(), want);
    }
}

TEST_F(GIFImageTest, UnreadableFilesAreRefusedNamingTheFile)
{
    TGifWriter noFrames = Writer(4, 4);
    TGifWriter huge = Writer(65535, 65535);
    huge.AddFrame({.rect = QRect(0, 0, 1, 1), .pixels = {0}});
    TGifWriter hugeFrame = Writer(4, 4);
    hugeFrame.AddFrame({.rect = QRect(0, 0, 1, 1), .pixels = {0}});
    // The codes are given directly, so a frame of over four billion pixels costs three bytes here.
    // The sound first frame makes the load fail after it has already found something.
    hugeFrame.AddFrame({.rect = QRect(0, 0, 65535, 65535), .codes = QByteArray("\x00\x03\x02", 3)});
    TGifWriter zero = Writer(0, 5);
    zero.AddFrame({.rect = QRect(0, 0, 1, 1), .pixels = {0}});
    // A few dozen bytes asking for gigabytes: one dot on an 8192 x 8192 screen.
    TGifWriter tiny = Writer(8192, 8192);
    // 8192 * 8192 is 67,108,864, over the limit because megapixels are counted in millions: 64 *
    // 1024 * 1024 would be exactly this size.
    tiny.AddFrame({.rect = QRect(0, 0, 1, 1), .delay = 65535, .pixels = {0}});
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so the loader
    // has to refuse it without blocking.
    const auto fifo = Dir.filePath("fifo.gif");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case { const char* name; QString path; const char* says; };
    // Each file gets its own name, because all are written before the first is loaded. The garbage
    // case takes off the trailer and puts a byte there that starts no GIF block.
    const Case cases[] = {
        {"missing", Dir.filePath("missing.gif"), "Cannot open"},
        {"empty", Write(QByteArray(), "empty.gif"), "empty"},
        {"not a GIF", Write("PNG? no, just some text that is long enough", "text.gif"), "not a GIF"},
        {"header only", Write("GIF89a\x04\x00", "header.gif"), "cut short"},
        {"no frames", Write(noFrames, "none.gif"), "no frames"},
        {"65535 x 65535 screen", Write(huge, "huge.gif"), "too large"},
        {"65535 x 65535 frame", Write(hugeFrame, "hugeframe.gif"), "too large"},
        {"zero width screen", Write(zero, "zero.gif"), "impossible size"},
        {"8192 x 8192 screen of one dot", Write(tiny, "tiny.gif"),
         "too large: 8192 \u00D7 8192 pixels (67 megapixels), at most 64 megapixels"},
        {"FIFO", fifo, "not a regular file (a FIFO)"},
        {"garbage block", Write(noFrames.SaveToBytes().chopped(1) + "\x99garbage", "garbage.gif"), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = ErrorOf(c.path);
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        // The expected texts are UTF-8, which matters for the multiplication sign in the size
        // message.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    }

    // A failed load leaves an empty image behind, not parts of either file.
    TGifWriter good = Writer(4, 4);
    good.AddFrame({.rect = QRect(0, 0, 4, 4), .pixels = Fill(QRect(0, 0, 4, 4), 0)});
    TGIFImage gif;
    gif.LoadFromFile(Write(good, "good.gif"));
    // This file is refused at its second frame, after a valid screen size and first frame, so
    // leftovers of either load would show in the count or the width.
    EXPECT_THROW(gif.LoadFromFile(Dir.filePath("hugeframe.gif")), EVexoError);
    EXPECT_EQ(gif.Count(), 0);
    EXPECT_EQ(gif.Width(), 0);
}

TEST_F(GIFImageTest, DamagedLzwDataIsAnErrorWhenLoadedOrDecoded)
{
    TGifWriter w = Writer(4, 4);
    w.AddFrame({.rect = QRect(0, 0, 4, 4), .pixels = Fill(QRect(0, 0, 4, 4), 1)});
    // 9-bit codes: clear, then code 511, which the table cannot hold yet.
    w.AddFrame({.rect = QRect(0, 0, 4, 4), .codes = QByteArray("\x00\xff\x03", 3)});
    // Clear, then the end code at once: the pixels never come.
    w.AddFrame({.rect = QRect(0, 0, 4, 4), .codes = QByteArray("\x00\x03\x02", 3)});
    const QByteArray bytes = w.SaveToBytes();

    // The first round ends where the third frame's descriptor would begin, so the frame with code
    // 511 is the last one. The second round keeps the whole file, and the frame that ends at once
    // is the last.
    for (qsizetype end : {w.FrameOffset(2), qsizetype(bytes.size())}) {
        const QString path = Write(bytes.left(end) + ";");
        SCOPED_TRACE(end);
        EXPECT_TRUE(ErrorOf(path, true).contains(path));
        EXPECT_TRUE(ErrorOf(path, true).contains("LZW"));
        // Without verifying, loading succeeds and the bad frame fails when decoded.
        const QString lazy = ErrorOf(path, false, [](TGIFImage& gif) {
            // A sound frame must still decode beside damaged ones.
            EXPECT_EQ(gif.Images(0).Bitmap().pixel(0, 0), Green);
            gif.Images(gif.Count() - 1).Bitmap();
        });
        EXPECT_TRUE(lazy.contains(path)) << lazy.toStdString();
        // Counted from 1: the third frame, or the second where the file ends before the third.
        EXPECT_TRUE(lazy.contains(QString("frame %1 ").arg(end == bytes.size() ? 3 : 2))) << lazy.toStdString();
    }
}

TEST_F(GIFImageTest, FreedFramesDecodeAgainFromTheOpenFile)
{
    TGifWriter w = Writer(5, 9);
    w.AddFrame({.rect = QRect(0, 0, 5, 9), .transparent = 2, .interlaced = true, .pixels = Stripes(5, 9)});
    w.AddFrame({.rect = QRect(1, 1, 3, 3), .pixels = Fill(QRect(0, 0, 3, 3), 3)});
    const QString path = Write(w);
    TGIFImage gif;
    gif.LoadFromFile(path);
    TGIFSubImage& frame = gif.Images(0);
    // A deep copy, so the comparison below doesn't depend on memory the frame frees or fills
    // again. The mask is copied by value for the same reason.
    const QImage first = frame.Bitmap().copy();
    const TByteMask firstMask = *frame.Mask();

    // The file stays open, so even a file removed after loading still decodes.
    ASSERT_TRUE(QFile::remove(path));
    // Drops the decoded picture; the next Bitmap() has to read the frame's data again, now from a
    // file that no longer has a name.
    frame.FreeBitmap();
    EXPECT_FALSE(frame.Decoded());
    EXPECT_EQ(frame.Bitmap(), first);
    ASSERT_NE(frame.Mask(), nullptr);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(frame.Mask()->At(x, y), firstMask.At(x, y));
    // This frame had not been decoded before the file was removed.
    EXPECT_EQ(gif.Images(1).Bitmap().pixel(2, 2), White);
}

TEST_F(GIFImageTest, FileRewrittenAfterLoadingIsRefusedNotTrusted)
{
    // The same file rewritten in place with a smaller first frame and more
    // data after it: the frame's old place now holds another descriptor.
    TGifWriter before = Writer(8, 8);
    before.AddFrame({.rect = QRect(0, 0, 8, 8), .pixels = Stripes(8, 8)});
    const QString path = Write(before);
    TGIFImage gif;
    gif.LoadFromFile(path);
    TGifWriter after = Writer(8, 8);
    after.AddFrame({.rect = QRect(0, 0, 2, 2), .pixels = Stripes(2, 2)});
    // The extra frames keep the file long enough for the old frame's place to lie inside it, so
    // the change can't be noticed by running into the end of the file.
    for (int i = 0; i < 3; ++i)
        after.AddFrame({.rect = QRect(0, 0, 8, 8), .pixels = Stripes(8, 8)});
    QFile file(path);
    // Truncating keeps the same file, so the handle the image holds sees the new content. Removing
    // and creating it again would leave that handle on the old data.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));  // same file, new content
    file.write(after.SaveToBytes());
    file.close();
    try {
        // Nothing was decoded before the rewrite, so this call has to go to the file.
        gif.Images(0).Bitmap();
        ADD_FAILURE() << "decoded a frame the file no longer holds";
    } catch (const EVexoError& error) {
        EXPECT_TRUE(error.Message().contains("the file has changed") && error.Message().contains(path))
            << error.Message().toStdString();
    }
}

// Every file of the public GIF test suite either loads, with every frame
// decodable, or is refused with an error naming it.
TEST_F(GIFImageTest, ConformanceSuiteLoadsOrIsRefusedCleanly)
{
    const QDir suite("/usr/libexec/installed-tests/gdk-pixbuf/test-images/gif-test-suite");
    // The suite is an optional package; where it is absent the test is skipped, not failed.
    if (!suite.exists())
        GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
    int loaded = 0;
    for (const QString& name : suite.entryList({"*.gif"}, QDir::Files, QDir::Name)) {
        const QString path = suite.filePath(name);
        SCOPED_TRACE(name.toStdString());
        for (bool verify : {false, true}) {
            bool decodedAll = false;
            const QString error = ErrorOf(path, verify, [&](TGIFImage& gif) {
                EXPECT_GT(gif.Count(), 0);
                for (int i = 0; i < gif.Count(); ++i) {
                    TGIFSubImage& frame = gif.Images(i);
                    // A frame clipped away entirely needs the second condition, because
                    // QRect::contains() is false for a null rectangle.
                    EXPECT_TRUE(QRect(0, 0, gif.Width(), gif.Height()).contains(frame.BoundsRect())
                                || frame.BoundsRect().isEmpty());
                    const QImage& image = frame.Bitmap();
                    if (!frame.BoundsRect().isEmpty()) {
                        EXPECT_EQ(image.size(), frame.BoundsRect().size());
                    }
                    if (const TByteMask* mask = frame.Mask()) {
                        EXPECT_EQ(QSize(mask->Width(), mask->Height()), image.size());
                    }
                }
                // Reached when no frame threw, so a partly decodable file doesn't count as loaded.
                decodedAll = true;
            });
            // Just the verifying round adds to the count, so a file loaded in both rounds counts
            // once.
            if (error.isEmpty())
                loaded += decodedAll && verify;
            else
                EXPECT_TRUE(error.contains(path)) << error.toStdString();
        }
    }
    // Without a lower bound, a loader that refused the whole suite with well-formed errors would
    // pass.
    EXPECT_GT(loaded, 60);
}

} // namespace
