#include "LzwStream.h"

#include "LzwStrings.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
constexpr int MaxCodeBits = 12;
constexpr std::uint32_t MaxCodes = 1u << MaxCodeBits;
// Zero bytes after the codes held, so the bit reader may load 8 at a time.
constexpr std::size_t ReadPadding = 8;
// Room after a string: it is copied in 8-byte steps (CopyLzwString).
constexpr std::size_t CopySlack = 16;
// The pieces read from the file and held as joined codes: small enough to
// stay in the processor's cache.
constexpr std::size_t RawPiece = 16 * 1024;
constexpr std::size_t CodePiece = 16 * 1024;

// A table entry: where its string last stood in the output (the low 32 bits
// of its position: a frame has fewer pixels, see TPictureLimits), how long
// it is, and, to spell it out once that is no longer held, the entry it
// extends; its last byte is kept beside the table.
struct TEntry
{
    std::uint32_t Offset;
    std::uint16_t Length;
    std::uint16_t Prefix;
};
// The roots' entries: each byte value, one long. The other entries are
// read only once defined, so they are left as they are.
void SetRoots(TEntry* table, std::uint8_t* lastByte, std::uint32_t clear)
{
    for (std::uint32_t code = 0; code < clear; ++code) {
        table[code] = {0, 1, 0};
        lastByte[code] = static_cast<std::uint8_t>(code);
    }
}

// Writes the string of code from its last byte back along the prefix links.
inline void SpellOut(const TEntry* table, const std::uint8_t* lastByte, std::uint32_t code, std::uint8_t* dst,
                     std::size_t length)
{
    for (std::size_t i = length; i-- > 0;) {
        dst[i] = lastByte[code];
        code = table[code].Prefix;
    }
}
} // namespace

TLzwStream::TLzwStream(std::size_t keep) : FKeep(std::max<std::size_t>(keep, MaxCodes)) {}

QString TLzwStream::Decode(int minCodeSize, int width, int rows, const TRead& read, const TRow& row)
{
    if (minCodeSize < 1 || minCodeSize > 8)
        return QStringLiteral("LZW code size %1 is out of range").arg(minCodeSize);
    const auto rowWidth = static_cast<std::size_t>(std::max(width, 0));
    const std::uint64_t pixelCount = std::uint64_t{rowWidth} * static_cast<std::uint64_t>(std::max(rows, 0));
    Begin(read, rowWidth, pixelCount);
    const auto incomplete = [] { return QStringLiteral("the frame's data blocks are incomplete"); };
    if (pixelCount == 0)
        return SkipToTerminator() ? QString() : incomplete();

    const std::uint32_t clear = 1u << minCodeSize;
    const std::uint32_t end = clear + 1;
    // One more than the codes: the full table's additions land there unused.
    const auto tableSpace = std::make_unique_for_overwrite<TEntry[]>(MaxCodes + 1);
    const auto lastBytes = std::make_unique_for_overwrite<std::uint8_t[]>(MaxCodes + 1);
    TEntry* const table = tableSpace.get();
    std::uint8_t* const lastByte = lastBytes.get();
    SetRoots(table, lastByte, clear);
    std::uint32_t next = clear + 2;
    int codeWidth = minCodeSize + 1;
    std::uint64_t bits = 0;
    int bitCount = 0;
    std::uint64_t pos = 0;    // pixels decoded
    std::size_t at = 0;       // where the next string goes in the buffer
    std::size_t rowAt = 0;    // where the row being filled starts there
    std::size_t previousAt = 0;
    std::size_t prevLength = 0;
    std::uint32_t prevCode = 0;
    bool havePrevious = false;
    int rowsDone = 0;
    // The reader's place in locals, which the compiler keeps in registers.
    const std::uint8_t* const codes = FCodes.get();
    std::size_t codePos = 0;
    std::size_t codeFill = 0;
    std::uint8_t* const out = FOut.data();
    const std::size_t roomNeeded = FOut.size() - MaxCodes - CopySlack;
    // The next code of codeWidth bits; false when the codes ran out first.
    const auto readCode = [&](std::uint32_t& code) {
        if (bitCount < codeWidth) {
            if (codePos + 8 > codeFill && !FTerminated && !FRawEnded) {
                FCodePos = codePos;
                RefillCodes();
                codePos = FCodePos;
                codeFill = FCodeFill;
            }
            if (codePos + 8 <= codeFill) {
                // Tops the reservoir up to 56..63 bits with one load; bits
                // above the count repeat the next byte and are read again.
                std::uint64_t chunk;
                std::memcpy(&chunk, codes + codePos, 8);
                bits |= chunk << bitCount;
                codePos += static_cast<std::size_t>(63 - bitCount) >> 3;
                bitCount |= 56;
            } else {
                while (bitCount < codeWidth) {
                    if (codePos >= codeFill)
                        return false;
                    bits |= std::uint64_t{codes[codePos++]} << bitCount;
                    bitCount += 8;
                }
            }
        }
        code = static_cast<std::uint32_t>(bits & ((1u << codeWidth) - 1));
        bits >>= codeWidth;
        bitCount -= codeWidth;
        return true;
    };

    // The entry after a string (but the first since a clear): the string
    // before it and this one's first byte.
    const auto addEntry = [&](std::uint8_t firstByte) {
        table[next] = {static_cast<std::uint32_t>(pos - prevLength), static_cast<std::uint16_t>(prevLength + 1),
                       static_cast<std::uint16_t>(prevCode)};
        lastByte[next] = firstByte;
        if (next < MaxCodes) {
            ++next;
            if (next == (1u << codeWidth) && codeWidth < MaxCodeBits)
                ++codeWidth;
        }
    };
    const auto endedEarly = [&] {
        return QStringLiteral("the LZW data ends after %1 of %2 pixels").arg(pos).arg(pixelCount);
    };

    while (rowsDone < rows) {
        if (at > roomNeeded) {
            const std::size_t moved = MakeRoom(at, rowAt);
            at -= moved;
            rowAt -= moved;
            previousAt -= moved;
        }
        // Strings go in without a stop until the row is complete or the
        // buffer needs moving, whichever comes first.
        const std::size_t stop = std::min(rowAt + rowWidth, roomNeeded + 1);
        while (at < stop) {
            std::uint32_t code;
            if (!readCode(code))
                return FTerminated ? endedEarly() : incomplete();

            std::uint8_t* const dst = out + at;
            std::size_t length;
            if (code < clear) { // a root: the byte itself
                dst[0] = static_cast<std::uint8_t>(code);
                length = 1;
            } else if (code < next && code > end) [[likely]] { // a defined entry
                TEntry& entry = table[code];
                length = entry.Length;
                const std::uint32_t age = static_cast<std::uint32_t>(pos) - entry.Offset;
                if (age <= at) {
                    CopyLzwString(dst, dst - age, length);
                } else {
                    SpellOut(table, lastByte, code, dst, length);
                }
                // Its newest copy: a string in use stays within the stretch held.
                entry.Offset = static_cast<std::uint32_t>(pos);
            } else if (code == clear) {
                codeWidth = minCodeSize + 1;
                next = clear + 2;
                havePrevious = false;
                continue;
            } else if (code == next && havePrevious && next < MaxCodes) {
                // The code being defined right now: the previous string plus its own first byte.
                length = prevLength + 1;
                const std::uint8_t* previous = out + previousAt;
                CopyLzwString(dst, previous, prevLength);
                dst[prevLength] = previous[0];
            } else if (code == end) {
                return endedEarly();
            } else {
                return QStringLiteral("the LZW data uses code %1 before it is defined").arg(code);
            }

            if (havePrevious)
                addEntry(dst[0]);
            havePrevious = true;
            previousAt = at;
            prevLength = length;
            prevCode = code;
            pos += length;
            at += length;
        }
        while (at - rowAt >= rowWidth && rowsDone < rows) {
            row(rowsDone++, out + rowAt);
            rowAt += rowWidth;
        }
    }
    // Codes after the last pixel are ignored, but the blocks must end as a
    // GIF's do.
    return SkipToTerminator() ? QString() : incomplete();
}

void TLzwStream::Begin(const TRead& read, std::size_t rowWidth, std::uint64_t pixelCount)
{
    FRead = &read;
    // Filled before they are read: not cleared, which a GIF of thousands of
    // small frames would pay for at every frame.
    if (!FRaw)
        FRaw = std::make_unique_for_overwrite<std::uint8_t[]>(RawPiece);
    if (!FCodes)
        FCodes = std::make_unique_for_overwrite<std::uint8_t[]>(CodePiece + ReadPadding);
    FRawPos = FRawFill = FBlockLeft = 0;
    FTerminated = FRawEnded = false;
    FCodePos = FCodeFill = 0;
    // What stays held (the row being filled, or the stretch kept, whichever
    // is longer), then as much again before the buffer moves down, and a
    // string; a smaller frame never moves it.
    const std::uint64_t held = std::max(rowWidth, FKeep) + FKeep;
    FOut.assign(static_cast<std::size_t>(std::min(held, pixelCount)) + MaxCodes + CopySlack, 0);
}

std::size_t TLzwStream::MakeRoom(std::size_t at, std::size_t rowAt)
{
    // The row being filled and the stretch kept stay; what is older moves out.
    const std::size_t from = std::min(rowAt, at - std::min(at, FKeep));
    std::memmove(FOut.data(), FOut.data() + from, at - from);
    return from;
}

bool TLzwStream::NextRawByte(std::uint8_t& byte)
{
    if (FRawPos == FRawFill) {
        if (FRawEnded)
            return false;
        FRawPos = 0;
        FRawFill = std::min((*FRead)(FRaw.get(), RawPiece), RawPiece);
        if (FRawFill == 0) {
            FRawEnded = true;
            return false;
        }
    }
    byte = FRaw[FRawPos++];
    return true;
}

bool TLzwStream::RefillCodes()
{
    const std::size_t left = FCodeFill - FCodePos;
    std::memmove(FCodes.get(), FCodes.get() + FCodePos, left);
    FCodePos = 0;
    FCodeFill = left;
    while (FCodeFill < CodePiece && !FTerminated) {
        if (FBlockLeft == 0) {
            std::uint8_t length;
            if (!NextRawByte(length))
                break;
            FBlockLeft = length;
            FTerminated = length == 0;
            continue;
        }
        if (FRawPos == FRawFill) {
            std::uint8_t first;
            if (!NextRawByte(first))
                break;
            --FRawPos; // read again below
        }
        const std::size_t take = std::min({FBlockLeft, FRawFill - FRawPos, CodePiece - FCodeFill});
        std::memcpy(FCodes.get() + FCodeFill, FRaw.get() + FRawPos, take);
        FRawPos += take;
        FCodeFill += take;
        FBlockLeft -= take;
    }
    std::fill_n(FCodes.get() + FCodeFill, ReadPadding, std::uint8_t{0});
    return FCodeFill > left;
}

bool TLzwStream::SkipToTerminator()
{
    while (!FTerminated) {
        std::uint8_t byte;
        if (!NextRawByte(byte))
            return false;
        if (FBlockLeft > 0)
            --FBlockLeft;
        else if (byte == 0)
            FTerminated = true;
        else
            FBlockLeft = byte;
    }
    return true;
}
