/*
 * Checks the LZW decoder in two ways: against hand-written code sequences, and against pictures
 * saved as GIF files and loaded back. In the hand-written tests a packer turns codes into data
 * blocks, and a shared helper runs the decoder over them and returns success, pixels and fault
 * text together. The picture test goes through the GIF image class instead and compares the result
 * pixel by pixel.
 */
#include "GIFImage.h"
#include "LzwCodePacker.h"
#include "LzwDecoder.h"
#include "RunsPicture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace
{

struct TDecodeResult
{
    bool Ok = false;
    std::vector<std::uint8_t> Pixels;
    QString Fault;
};

TDecodeResult Decode(TCodePacker& packer, int minCodeSize, size_t pixels)
{
    // The blocks stay in a named local so that the pointer given to SetBlocks remains valid until
    // Decode has returned.
    const std::vector<std::uint8_t> blocks = packer.Blocks();
    TLzwDecoder lzw;
    EXPECT_TRUE(lzw.SetBlocks(blocks.data(), blocks.size()));
    TDecodeResult result;
    const std::uint8_t* decoded = lzw.Decode(minCodeSize, pixels);
    result.Ok = decoded != nullptr;
    // A refused stream leaves Pixels empty, while Fault is fetched in both cases so that a failing
    // assertion can print it.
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
        const int literal = (i * 7 + i / 5) % 4;
        packer.Put(literal, i > 0);
        expected.push_back(static_cast<std::uint8_t>(literal));
    }
    // Defined long ago, read with 12 bits although no entry is added any more.
    packer.Put(4095, true);
    expected.push_back(expected[4089]);
    expected.push_back(expected[4090]);
    // This clear must still be read with 12 bits; the literal after it decodes only if the width
    // has dropped back to 3 bits.
    packer.Put(packer.Clear(), false);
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
    // After 4, 1 the next entry to be defined is 6, so 7 is out of reach, while 6 itself is valid:
    // it repeats the previous string plus its first pixel. Thus 4, 1, 6, 2 gives pixels 1, 1 1, 2.
    // Right after a clear there is no previous string, so 6 is refused there.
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
            // The flag is false for a clear and for the code following it, because neither
            // completes a table entry.
            packer.Put(code, !first && code != packer.Clear());
            first = code == packer.Clear();
        }
        const TDecodeResult result = Decode(packer, 2, c.pixels);
        EXPECT_EQ(result.Ok, QString(c.fault).isEmpty());
        EXPECT_TRUE(result.Fault.contains(c.fault)) << result.Fault.toStdString();
    }
    TLzwDecoder lzw;
    // A lone zero-length block is a complete chain without data, which leaves the code size as the
    // reason to refuse.
    const std::uint8_t empty[] = {0};
    lzw.SetBlocks(empty, 1);
    EXPECT_EQ(lzw.Decode(9, 1), nullptr);
    EXPECT_TRUE(lzw.Fault().contains("code size 9"));
    // Only two bytes are passed: the block announces two data bytes but just one lies within the
    // given length.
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
    // The run length 1 << 30 exceeds the 150,000 pixels of its 500 by 300 picture, so a single run
    // covers it all.
    const Case cases[] = {
        {"one pixel", 1, 1, 2, 1, false},
        {"two-colour noise", 301, 97, 2, 1, false},
        {"256-colour noise", 640, 120, 256, 1, false},
        {"16-colour runs", 203, 150, 16, 37, true},
        {"one long run", 500, 300, 4, 1 << 30, false},
    };
    std::mt19937 random(7);
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRunsPicture picture(c.width, c.height, c.colours, c.runLength, random);
        const QString path = dir.filePath("t.gif");
        // Each case reuses the same file name, so a failed save must end the test before the
        // previous case's picture is loaded.
        ASSERT_TRUE(picture.Save(path, c.interlaced));

        TGIFImage gif;
        gif.LoadFromFile(path, true);
        const QImage& image = gif.Images(0).Bitmap();
        // Mismatches are counted and checked once, so a broken picture gives one failure instead
        // of thousands.
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += image.pixel(x, y) != picture.Argb(x, y);
        EXPECT_EQ(wrong, 0);
    }
}
