#pragma once
// GIF's variable-length LZW, decoded straight into a buffer of colour
// indices. Every table entry is a string that already stands in the output,
// so a code is expanded with one copy instead of a walk down its prefixes.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class TLzwDecoder
{
public:
    // Joins a frame's data sub-blocks (the bytes after the code size, each
    // block led by its length, up to the empty block) into one run of codes.
    // Returns false when the blocks end before their terminator.
    bool SetBlocks(const std::uint8_t* data, std::size_t size);

    // Room out must have beyond pixelCount: a string is copied whole and in
    // 8-byte steps even where it runs past the last pixel.
    static constexpr std::size_t OutputSlack = 4096 + 8;

    // Decodes exactly pixelCount indices into out. Codes after the last pixel
    // are ignored; a stream that ends early or refers to a code not yet
    // defined is damaged: the result is false and Fault() says why.
    bool Decode(int minCodeSize, std::uint8_t* out, std::size_t pixelCount);

    const QString& Fault() const { return FFault; }

private:
    bool Fail(const QString& fault);

    std::vector<std::uint8_t> FCodes; // the joined blocks, padded for 64-bit reads
    std::size_t FCodeBytes = 0;
    QString FFault;
};
