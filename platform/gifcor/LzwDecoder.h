#pragma once
// GIF's variable-length LZW, decoded into a buffer of colour indices that the
// decoder keeps. Every table entry is a string that already stands in the
// buffer (the single-byte roots in a lead of all 256 byte values before the
// pixels), so any code is expanded with one copy and no walk down prefixes.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class TLzwDecoder
{
public:
    // A buffer for the caller to read a frame's record into (descriptor,
    // colour table, code size, data sub-blocks); JoinBlocks then turns its
    // sub-blocks into the codes in place, so the bytes are held once.
    std::vector<std::uint8_t>& Record() { return FCodes; }
    // Joins the data sub-blocks that start at Record()[start] (each block led
    // by its length, up to the empty block) into one run of codes. Returns
    // false when the blocks end before their terminator.
    bool JoinBlocks(std::size_t start);
    // The same for sub-blocks held elsewhere.
    bool SetBlocks(const std::uint8_t* data, std::size_t size);

    // Decodes exactly pixelCount indices and returns them; they stay valid
    // until the next Decode. Codes after the last pixel are ignored; a stream
    // that ends early or refers to a code not yet defined is damaged: the
    // result is nullptr and Fault() says why.
    const std::uint8_t* Decode(int minCodeSize, std::size_t pixelCount);

    const QString& Fault() const { return FFault; }

private:
    const std::uint8_t* Fail(const QString& fault);

    std::vector<std::uint8_t> FCodes; // the record, then the joined blocks padded for 64-bit reads
    std::size_t FCodeBytes = 0;
    std::vector<std::uint8_t> FOutput; // the roots' lead, the pixels, slack
    QString FFault;
};
