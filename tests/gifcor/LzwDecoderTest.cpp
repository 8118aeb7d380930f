/*
 * Feeds the LZW decoder streams built by hand and pictures written by a GIF encoder, and compares
 * what comes out. The hand-made streams go from TCodePacker through Decode into a TDecodeResult,
 * which lets a test ask for exact pixels or for the wording of a refusal. The packer has to count
 * table entries in step with the decoder, since the width of the next code depends on that count.
 * The picture test takes the longer way: TGifWriter saves a file, TGIFImage loads it and the
 * bitmap is compared with the source pixels.
 */
#include "GIFImage.h"
#include "GifWriter.h"
#include "LzwDecoder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace
{

// Packs codes LSB first into sub-blocks, widening the codes as a GIF encoder
// does when the decoder's table reaches the next power of two.
class TCodePacker
{
public:
    // Code size 2 gives literals 0 to 3, clear 4, end 5 and first free entry 6, with codes
    // starting at 3 bits.
    explicit TCodePacker(int minCodeSize) : FMin(minCodeSize), FWidth(minCodeSize + 1), FNext((1 << minCodeSize) + 2) {}

    int Clear() const { return 1 << FMin; }
    int End() const { return Clear() + 1; }

    // addsEntry: whether the decoder defines a table entry on this code.
    void Put(int code, bool addsEntry)
    {
        // Fewer than 8 bits wait here between calls, so even with a 12-bit code at most 19 are in
        // use.
        FBits |= static_cast<std::uint64_t>(code) << FCount;
        FCount += FWidth;
        while (FCount >= 8) {
            FBytes.push_back(static_cast<std::uint8_t>(FBits));
            FBits >>= 8;
            FCount -= 8;
        }
        // The clear code itself went out in the old width; the reset holds from the next code on.
        if (code == Clear()) {
            FWidth = FMin + 1;
            FNext = Clear() + 2;
        } else if (addsEntry && FNext < 4096) {
            // With code size 2, defining entry 7 brings FNext to 8, which no longer fits 3 bits,
            // so the next code takes 4. At 4096 entries the count stops and codes stay 12 bits
            // wide until a clear.
            ++FNext;
            if (FNext == (1 << FWidth) && FWidth < 12)
                ++FWidth;
        }
    }

    // Works on a copy, fills a started byte up with zero bits and leaves the packer as it was. 300
    // bytes become a block of 255, a block of 45 and the closing zero; with no codes the closing
    // zero stands alone.
    std::vector<std::uint8_t> Blocks()
    {
        std::vector<std::uint8_t> bytes = FBytes;
        if (FCount > 0)
            bytes.push_back(static_cast<std::uint8_t>(FBits));
        std::vector<std::uint8_t> blocks;
        for (size_t at = 0; at < bytes.size(); at += 255) {
            const size_t n = std::min<size_t>(255, bytes.size() - at);
            blocks.push_back(static_cast<std::uint8_t>(n));
            blocks.insert(blocks.end(), bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
        }
        blocks.push_back(0);
        return blocks;
    }

private:
    int FMin, FWidth, FNext;
    std::uint64_t FBits = 0;
    int FCount = 0;
    std::vector<std::uint8_t> FBytes;
};

struct TDecodeResult
{
    bool Ok = false;
    std::vector<std::uint8_t> Pixels;
    QString Fault;
};

// Copies the pixels and the fault text, so the result does not depend on the decoder, which ends
// with this call. Pixels stays empty on a refusal.
TDecodeResult Decode(TCodePacker& packer, int minCodeSize, size_t pixels)
{
    const std::vector<std::uint8_t> blocks = packer.Blocks();
    TLzwDecoder lzw;
    EXPECT_TRUE(lzw.SetBlocks(blocks.data(), blocks.size()));
    TDecodeResult result;
    const std::uint8_t* decoded = lzw.Decode(minCodeSize, pixels);
    result.Ok = decoded != nullptr;
    if (decoded)
        result.Pixels.assign(decoded, decoded + pixels);
    result.Fault = lzw.Fault();
    return result;
}

} // namespace

TEST(LzwDecoder, FullTableKeepsTwelveBitCodesUntilTheNextClear)
{
    // Literals only: entry 6 + i is then literal i followed by literal i + 1.
    TCodePacker packer(2);
    packer.Put(packer.Clear(), false);
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 4200; ++i) { // runs past the full table of 4096 entries
        // The i / 5 shifts the pattern every five steps. The values stay within 0 to 3, so none is
        // taken for the clear or the end code.
        const int literal = (i * 7 + i / 5) % 4;
        // The first literal after a clear has no predecessor to pair with and defines nothing.
        // Literal 1 defines entry 6 and literal 4090 entry 4095, so the last 109 literals are read
        // with a full table.
        packer.Put(literal, i > 0);
        expected.push_back(static_cast<std::uint8_t>(literal));
    }
    // Defined long ago, read with 12 bits although no entry is added any more.
    packer.Put(4095, true);
    // Entry 4095 is 6 + 4089, hence literals 4089 and 4090.
    expected.push_back(expected[4089]);
    expected.push_back(expected[4090]);
    packer.Put(packer.Clear(), false);
    // Goes out with 3 bits again, so a decoder that kept reading 12 after the clear would not
    // deliver it.
    packer.Put(3, false);
    expected.push_back(3);

    const TDecodeResult result = Decode(packer, 2, expected.size());
    ASSERT_TRUE(result.Ok) << result.Fault.toStdString();
    EXPECT_EQ(result.Pixels, expected);
}

TEST(LzwDecoder, DamagedStreamsAreRefusedWithTheReason)
{
    struct Case
    {
        const char* name;
        std::vector<int> codes; // code size 2: clear 4, end 5, first entry 6
        size_t pixels;
        const char* fault;      // empty = decodes
    };
    // After 4, 1 the next free entry is 6. Code 7 lies beyond it, while 6 is just being defined
    // and stands for 1, 1, so 4, 1, 6, 2 yields the four pixels 1, 1, 1, 2. Codes 4, 1 take 6
    // bits, and the two zero bits that fill the byte are too few for another code.
    const Case cases[] = {
        {"code not yet defined", {4, 1, 7}, 4, "code 7"},
        {"entry right after a clear", {4, 6}, 2, "code 6"},
        {"end before the last pixel", {4, 1, 2, 5}, 3, "ends after 2 of 3"},
        {"data runs out", {4, 1}, 3, "ends after 1 of 3"},
        {"codes after the last pixel are ignored", {4, 1, 2, 3, 7, 7}, 3, ""},
        {"the entry being defined (KwKwK)", {4, 1, 6, 2}, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCodePacker packer(2);
        bool first = true;
        for (int code : c.codes) {
            // Neither a clear nor the code right after one defines an entry; counting them would
            // widen the codes too early.
            packer.Put(code, !first && code != packer.Clear());
            first = code == packer.Clear();
        }
        const TDecodeResult result = Decode(packer, 2, c.pixels);
        EXPECT_EQ(result.Ok, QString(c.fault).isEmpty());
        EXPECT_TRUE(result.Fault.contains(c.fault)) << result.Fault.toStdString();
    }
    TLzwDecoder lzw;
    // A lone terminator is a complete chain without data, yet the fault must name the code size.
    const std::uint8_t empty[] = {0};
    lzw.SetBlocks(empty, 1);
    EXPECT_EQ(lzw.Decode(9, 1), nullptr);
    EXPECT_TRUE(lzw.Fault().contains("code size 9"));
    // The length byte promises two bytes, but the size passed in covers just one of them.
    const std::uint8_t unterminated[] = {2, 0x0c, 0x00};
    EXPECT_FALSE(lzw.SetBlocks(unterminated, 2));
}

TEST(LzwDecoder, PicturesFromGiflibsEncoderDecodeExactly)
{
    // Noise fills the table and forces clears; runs make long strings and
    // the code that is being defined; interlacing reorders the rows.
    struct Case
    {
        const char* name;
        int width, height, colours, runLength;
        bool interlaced;
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 2, 1, false},
        {"two-colour noise", 301, 97, 2, 1, false},
        {"256-colour noise", 640, 120, 256, 1, false},
        {"16-colour runs", 203, 150, 16, 37, true},
        {"one long run", 500, 300, 4, 1 << 30, false},
    };
    // The fixed seed repeats the same noise in each run. The cases share the generator, so adding
    // or moving one changes the pixels of those after it.
    std::mt19937 random(7);
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> palette;
        // The factor is odd, so no two indices share a colour within 24 bits and a wrong index
        // shows as a wrong colour.
        for (int i = 0; i < c.colours; ++i)
            palette.push_back(static_cast<std::uint32_t>(i * 0x010203 + 0x102030) & 0xffffff);
        std::vector<std::uint8_t> pixels(static_cast<size_t>(c.width * c.height));
        std::uint8_t value = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // With a run length of 37 a colour is drawn at pixels 0, 37, 74 and so on; runs carry
            // on over the ends of rows.
            if (i % static_cast<size_t>(std::min(c.runLength, c.width * c.height)) == 0)
                value = static_cast<std::uint8_t>(random() % static_cast<unsigned>(c.colours));
            pixels[i] = value;
        }
        TGifWriter writer(c.width, c.height);
        writer.SetGlobalPalette(palette);
        writer.AddFrame({.rect = QRect(0, 0, c.width, c.height), .interlaced = c.interlaced, .pixels = pixels});
        const QString path = dir.filePath("t.gif");
        ASSERT_TRUE(writer.Save(path));

        TGIFImage gif;
        gif.LoadFromFile(path, true);
        const QImage& image = gif.Images(0).Bitmap();
        // Counted first and checked once, so a broken picture gives one message instead of one per
        // pixel.
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += image.pixel(x, y) != (0xff000000u | palette[pixels[static_cast<size_t>(y * c.width + x)]]);
        EXPECT_EQ(wrong, 0);
    }
}
