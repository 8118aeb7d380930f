// The row-at-a-time LZW decoder must give what the whole-frame one gives,
// however its input is cut and however far back the codes refer.
#include "GIFImage.h"
#include "LzwCodePacker.h"
#include "LzwDecoder.h"
#include "LzwStream.h"
#include "RunsPicture.h"
#include "SampleGrid.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace
{

struct TStreamResult
{
    std::vector<std::uint8_t> Pixels; // the rows handed over, one after another
    QString Fault;
};

// Decodes blocks handed over piece bytes at a time, keeping keep bytes.
TStreamResult Stream(const std::vector<std::uint8_t>& blocks, int minCodeSize, int width, int rows, size_t piece,
                     size_t keep = TLzwStream::DefaultKeep)
{
    size_t at = 0;
    TStreamResult result;
    const TLzwStream::TRead read = [&](std::uint8_t* into, size_t most) {
        const size_t n = std::min({piece, most, blocks.size() - at});
        std::copy_n(blocks.begin() + static_cast<long>(at), n, into);
        at += n;
        return n;
    };
    int expectedRow = 0;
    const TLzwStream::TRow row = [&](int n, const std::uint8_t* indices) {
        EXPECT_EQ(n, expectedRow++);
        result.Pixels.insert(result.Pixels.end(), indices, indices + width);
    };
    result.Fault = TLzwStream(keep).Decode(minCodeSize, width, rows, read, row);
    return result;
}

std::vector<std::uint8_t> WholeFrame(const std::vector<std::uint8_t>& blocks, int minCodeSize, size_t pixels)
{
    TLzwDecoder lzw;
    EXPECT_TRUE(lzw.SetBlocks(blocks.data(), blocks.size()));
    const std::uint8_t* decoded = lzw.Decode(minCodeSize, pixels);
    EXPECT_NE(decoded, nullptr) << lzw.Fault().toStdString();
    return decoded ? std::vector<std::uint8_t>(decoded, decoded + pixels) : std::vector<std::uint8_t>();
}

} // namespace

TEST(LzwStream, CodesReferringFarBackAreSpelledOutWhateverPiecesTheBlocksComeIn)
{
    // An encoder that never clears: once the table is full its entries are
    // used for the rest of the frame, long after the stretch held.
    TCodePacker packer(2);
    packer.Put(packer.Clear(), false);
    for (int i = 0; i < 4200; ++i)
        packer.Put((i * 7 + i / 5) % 4, i > 0);
    for (int i = 0; i < 60000; ++i)
        packer.Put(i % 3, true);
    for (int code : {300, 4095, 2, 1000, 6})
        packer.Put(code, true);
    const std::vector<std::uint8_t> blocks = packer.Blocks();
    // 4,200 + 60,000 literals and the last codes' 9 pixels, in rows longer
    // than some of the strings' ages.
    constexpr int Width = 1259;
    constexpr int Rows = 51;
    const std::vector<std::uint8_t> whole = WholeFrame(blocks, 2, Width * Rows);
    ASSERT_FALSE(whole.empty());
    for (size_t piece : {size_t{1}, size_t{7}, size_t{255}, size_t{1} << 20}) {
        SCOPED_TRACE(piece);
        const TStreamResult streamed = Stream(blocks, 2, Width, Rows, piece, 4096);
        EXPECT_TRUE(streamed.Fault.isEmpty()) << streamed.Fault.toStdString();
        EXPECT_TRUE(streamed.Pixels == whole);
    }
}

TEST(LzwStream, DamagedStreamsAreRefusedWithTheWholeFrameDecodersReasons)
{
    struct Case
    {
        const char* name;
        std::vector<int> codes; // code size 2: clear 4, end 5, first entry 6
        int width, rows;
        bool terminated;
        const char* fault; // empty = decodes
    };
    const Case cases[] = {
        {"code not yet defined", {4, 1, 7}, 2, 2, true, "code 7"},
        {"end before the last pixel", {4, 1, 2, 5}, 3, 1, true, "ends after 2 of 3"},
        {"data runs out", {4, 1}, 1, 3, true, "ends after 1 of 3"},
        {"blocks cut short", {4, 1}, 1, 3, false, "blocks are incomplete"},
        {"no terminator after the last pixel", {4, 1, 2, 3}, 3, 1, false, "blocks are incomplete"},
        {"codes after the last pixel are ignored", {4, 1, 2, 3, 7, 7}, 3, 1, true, ""},
        {"the entry being defined (KwKwK)", {4, 1, 6, 2}, 2, 2, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCodePacker packer(2);
        bool first = true;
        for (int code : c.codes) {
            packer.Put(code, !first && code != packer.Clear());
            first = code == packer.Clear();
        }
        std::vector<std::uint8_t> blocks = packer.Blocks();
        if (!c.terminated)
            blocks.pop_back();
        const TStreamResult result = Stream(blocks, 2, c.width, c.rows, 3);
        EXPECT_EQ(result.Fault.isEmpty(), QString(c.fault).isEmpty()) << result.Fault.toStdString();
        EXPECT_TRUE(result.Fault.contains(c.fault)) << result.Fault.toStdString();
    }
    EXPECT_TRUE(Stream({0}, 9, 1, 1, 1).Fault.contains("code size 9"));
}

TEST(LzwStream, ALargeFrameSampledOnAGridHoldsTheWholeFramesPixelsThere)
{
    // giflib's own encoding of frames far larger than the stretch held: noise
    // that clears the table again and again, and long runs, interlaced.
    struct Case
    {
        const char* name;
        int width, height, colours, runLength;
        bool interlaced;
    };
    const Case cases[] = {
        {"256-colour noise", 700, 240, 256, 1, false},
        {"16-colour runs, interlaced", 411, 333, 16, 53, true},
    };
    std::mt19937 random(11);
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRunsPicture picture(c.width, c.height, c.colours, c.runLength, random);
        const QString path = dir.filePath("large.gif");
        ASSERT_TRUE(picture.Save(path, c.interlaced));

        TGIFImage gif;
        gif.LoadFromFile(path);
        QImage whole(c.width, c.height, QImage::Format_RGB32);
        gif.Images(0).DrawInto(whole);
        const TSampleGrid grid(whole.size(), QSize(c.width / 3, c.height / 2));
        QImage samples(grid.Size(), QImage::Format_RGB32);
        gif.Images(0).DrawSampledInto(samples, grid);
        int wrong = 0;
        for (int y = 0; y < samples.height(); ++y)
            for (int x = 0; x < samples.width(); ++x)
                wrong += samples.pixel(x, y) != whole.pixel(grid.SourceX(x), grid.SourceY(y));
        EXPECT_EQ(wrong, 0);
    }
}
