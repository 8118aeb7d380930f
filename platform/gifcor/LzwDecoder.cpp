#include "LzwDecoder.h"

#include "LzwStrings.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
constexpr int MaxCodeBits = 12;
constexpr std::uint32_t MaxCodes = 1u << MaxCodeBits;
// Zero bytes after the joined codes, so the bit reader may load 8 at a time.
constexpr std::size_t ReadPadding = 8;
// The output starts with every byte value, where the root codes' strings stand.
constexpr std::size_t RootLead = 256;
// Room beyond the pixels: a string is copied whole and in 8-byte steps even
// where it runs past the last pixel.
constexpr std::size_t OutputSlack = MaxCodes + 16;

// Where each table entry's string stands in the output, and its length.
struct TLzwEntry
{
    std::uint32_t Offset;
    std::uint32_t Length;
};
} // namespace

bool TLzwDecoder::SetBlocks(const std::uint8_t* data, std::size_t size)
{
    FCodes.assign(data, data + size);
    return JoinBlocks(0);
}

bool TLzwDecoder::JoinBlocks(std::size_t start)
{
    // The codes land at the front of the buffer, behind the blocks still to
    // be read: each block's length byte is dropped, so writing never
    // overtakes reading.
    const std::size_t size = FCodes.size();
    std::uint8_t* bytes = FCodes.data();
    std::size_t in = start;
    std::size_t out = 0;
    bool complete = false;
    while (in < size) {
        const std::size_t length = bytes[in++];
        if (length == 0) {
            complete = true;
            break;
        }
        const std::size_t take = std::min(length, size - in);
        std::memmove(bytes + out, bytes + in, take);
        in += take;
        out += take;
    }
    FCodeBytes = out;
    if (FCodes.size() < out + ReadPadding)
        FCodes.resize(out + ReadPadding);
    std::fill_n(FCodes.data() + out, ReadPadding, std::uint8_t{0});
    return complete;
}

const std::uint8_t* TLzwDecoder::Fail(const QString& fault)
{
    FFault = fault;
    return nullptr;
}

const std::uint8_t* TLzwDecoder::Decode(int minCodeSize, std::size_t pixelCount)
{
    if (minCodeSize < 1 || minCodeSize > 8)
        return Fail(QStringLiteral("LZW code size %1 is out of range").arg(minCodeSize));
    if (FOutput.size() < RootLead + pixelCount + OutputSlack) {
        FOutput.resize(RootLead + pixelCount + OutputSlack);
        for (std::size_t i = 0; i < RootLead; ++i)
            FOutput[i] = static_cast<std::uint8_t>(i);
    }
    std::uint8_t* out = FOutput.data();
    const std::uint32_t clear = 1u << minCodeSize;
    const std::uint32_t end = clear + 1;
    // One more than the codes: the full table's additions land there unused.
    std::array<TLzwEntry, MaxCodes + 1> table;
    for (std::uint32_t code = 0; code < clear; ++code)
        table[code] = {code, 1};
    std::uint32_t next = clear + 2;
    int width = minCodeSize + 1;
    std::uint64_t bits = 0;
    int bitCount = 0;
    std::size_t in = 0;
    std::size_t pos = RootLead;
    const std::size_t last = RootLead + pixelCount;
    bool havePrevious = false;
    std::size_t prevOffset = 0;
    std::size_t prevLength = 0;
    const std::uint8_t* codes = FCodes.data();

    while (pos < last) {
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
                        return Fail(QStringLiteral("the LZW data ends after %1 of %2 pixels")
                                        .arg(pos - RootLead)
                                        .arg(pixelCount));
                    bits |= std::uint64_t{codes[in++]} << bitCount;
                    bitCount += 8;
                }
            }
        }
        const auto code = static_cast<std::uint32_t>(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;

        std::size_t stringLength;
        if (code < next && code - clear >= 2) [[likely]] { // a root or a defined entry
            const TLzwEntry entry = table[code];
            stringLength = entry.Length;
            CopyLzwString(out + pos, out + entry.Offset, stringLength);
        } else if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            havePrevious = false;
            continue;
        } else if (code == next && havePrevious && next < MaxCodes) {
            // The code being defined right now: the previous string plus its own first byte.
            stringLength = prevLength + 1;
            CopyLzwString(out + pos, out + prevOffset, prevLength);
            out[pos + prevLength] = out[prevOffset];
        } else if (code == end) {
            return Fail(QStringLiteral("the LZW data ends after %1 of %2 pixels").arg(pos - RootLead).arg(pixelCount));
        } else {
            return Fail(QStringLiteral("the LZW data uses code %1 before it is defined").arg(code));
        }

        if (havePrevious) {
            table[next] = {static_cast<std::uint32_t>(prevOffset), static_cast<std::uint32_t>(prevLength + 1)};
            if (next < MaxCodes) {
                ++next;
                if (next == (1u << width) && width < MaxCodeBits)
                    ++width;
            }
        }
        havePrevious = true;
        prevOffset = pos;
        prevLength = stringLength;
        pos += stringLength;
    }
    return out + RootLead;
}
