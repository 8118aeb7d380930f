#include "LzwDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
constexpr int MaxCodeBits = 12;
constexpr std::uint32_t MaxCodes = 1u << MaxCodeBits;
// Zero bytes after the joined codes, so the bit reader may load 8 at a time.
constexpr std::size_t ReadPadding = 8;

// Copies a string that lies wholly before dst in the same buffer, 8 bytes at
// a time; it may write up to 7 bytes beyond dst + length (see OutputSlack).
inline void CopyString(std::uint8_t* dst, const std::uint8_t* src, std::size_t length)
{
    std::size_t done = 0;
    do {
        std::uint64_t chunk;
        std::memcpy(&chunk, src + done, 8);
        std::memcpy(dst + done, &chunk, 8);
        done += 8;
    } while (done < length);
}
} // namespace

bool TLzwDecoder::SetBlocks(const std::uint8_t* data, std::size_t size)
{
    FCodes.resize(size + ReadPadding);
    std::size_t in = 0;
    std::size_t out = 0;
    bool complete = false;
    while (in < size) {
        const std::size_t length = data[in++];
        if (length == 0) {
            complete = true;
            break;
        }
        const std::size_t take = std::min(length, size - in);
        std::memcpy(FCodes.data() + out, data + in, take);
        in += take;
        out += take;
    }
    FCodeBytes = out;
    std::fill_n(FCodes.data() + out, ReadPadding, std::uint8_t{0});
    return complete;
}

bool TLzwDecoder::Fail(const QString& fault)
{
    FFault = fault;
    return false;
}

bool TLzwDecoder::Decode(int minCodeSize, std::uint8_t* out, std::size_t pixelCount)
{
    if (minCodeSize < 1 || minCodeSize > 8)
        return Fail(QStringLiteral("LZW code size %1 is out of range").arg(minCodeSize));
    // Where each table entry's string stands in the output, and its length.
    std::array<std::uint32_t, MaxCodes> offset;
    std::array<std::uint16_t, MaxCodes> length;
    const std::uint32_t clear = 1u << minCodeSize;
    const std::uint32_t end = clear + 1;
    std::uint32_t next = clear + 2;
    int width = minCodeSize + 1;
    std::uint64_t bits = 0;
    int bitCount = 0;
    std::size_t in = 0;
    std::size_t pos = 0;
    bool havePrevious = false;
    std::size_t prevOffset = 0;
    std::size_t prevLength = 0;
    const std::uint8_t* codes = FCodes.data();

    while (pos < pixelCount) {
        if (bitCount < width) {
            if (in + 8 <= FCodeBytes) {
                // Tops the reservoir up to 56..63 bits with one load; bits
                // above the count repeat the next byte and are read again.
                std::uint64_t chunk;
                std::memcpy(&chunk, codes + in, 8);
                bits |= chunk << bitCount;
                in += static_cast<std::size_t>(63 - bitCount) >> 3;
                bitCount |= 56;
            } else {
                while (bitCount < width) {
                    if (in >= FCodeBytes)
                        return Fail(QStringLiteral("the LZW data ends after %1 of %2 pixels").arg(pos).arg(pixelCount));
                    bits |= std::uint64_t{codes[in++]} << bitCount;
                    bitCount += 8;
                }
            }
        }
        const auto code = static_cast<std::uint32_t>(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;

        std::size_t stringLength = 1;
        if (code < clear) {
            out[pos] = static_cast<std::uint8_t>(code);
        } else if (code > end && code < next) { // a defined entry (none right after a clear)
            stringLength = length[code];
            CopyString(out + pos, out + offset[code], stringLength);
        } else if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            havePrevious = false;
            continue;
        } else if (code == end) {
            return Fail(QStringLiteral("the LZW data ends after %1 of %2 pixels").arg(pos).arg(pixelCount));
        } else if (code == next && havePrevious && next < MaxCodes) {
            // The code being defined right now: the previous string plus its own first byte.
            stringLength = prevLength + 1;
            CopyString(out + pos, out + prevOffset, prevLength);
            out[pos + prevLength] = out[prevOffset];
        } else {
            return Fail(QStringLiteral("the LZW data uses code %1 before it is defined").arg(code));
        }

        if (havePrevious && next < MaxCodes) {
            offset[next] = static_cast<std::uint32_t>(prevOffset);
            length[next] = static_cast<std::uint16_t>(prevLength + 1);
            ++next;
            if (next == (1u << width) && width < MaxCodeBits)
                ++width;
        }
        havePrevious = true;
        prevOffset = pos;
        prevLength = stringLength;
        pos += stringLength;
    }
    return true;
}
