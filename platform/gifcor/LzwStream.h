#pragma once
// GIF's variable-length LZW decoded a row at a time, for a frame of which only
// a few pixels are wanted (a large GIF shown small): it holds a short stretch
// of the output and a piece of the codes, never the whole frame. The data
// sub-blocks are read in pieces through a callback.
//
// A string is copied from where it last stood within the stretch held, as
// TLzwDecoder copies it; one older than that (an encoder that stops clearing
// its table can refer back to the frame's first rows) is spelled out from the
// table's prefix links instead.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TLzwStream
{
public:
    // Reads up to most bytes of the frame's data sub-blocks as stored (length
    // bytes included, from the first block's) into into, continuing where the
    // last call ended; returns how many, 0 at their end.
    using TRead = std::function<std::size_t(std::uint8_t* into, std::size_t most)>;
    // Called with each row's width colour indices, in stored order.
    using TRow = std::function<void(int row, const std::uint8_t* indices)>;

    // keep: how much of the output back from the string being written stays
    // held (at least the longest string, 4,096 bytes); for tests.
    explicit TLzwStream(std::size_t keep = DefaultKeep);

    // Decodes rows rows of width pixels and hands each to row as it is
    // complete. Returns an empty string, or why the data is damaged, in the
    // words TLzwDecoder uses. Rows handed over before a fault are not taken
    // back.
    QString Decode(int minCodeSize, int width, int rows, const TRead& read, const TRow& row);

    static constexpr std::size_t DefaultKeep = 32 * 1024;

private:
    // Gets the buffers ready for a frame of pixelCount pixels in rows of rowWidth.
    void Begin(const TRead& read, std::size_t rowWidth, std::uint64_t pixelCount);
    // Refills the codes from the blocks, keeping those not yet read; false
    // when there are no more.
    bool RefillCodes();
    // Reads the rest of the blocks up to their terminator; false when they end first.
    bool SkipToTerminator();
    bool NextRawByte(std::uint8_t& byte);
    // Moves the output held down to make room for a string at at, keeping
    // the row being filled (from rowAt) and the stretch kept; returns by how
    // much it moved.
    std::size_t MakeRoom(std::size_t at, std::size_t rowAt);

    std::size_t FKeep;
    const TRead* FRead = nullptr;
    std::unique_ptr<std::uint8_t[]> FRaw;
    std::size_t FRawPos = 0;
    std::size_t FRawFill = 0;
    std::size_t FBlockLeft = 0;
    bool FTerminated = false; // the empty block was read
    bool FRawEnded = false;   // the read gave no more bytes
    std::unique_ptr<std::uint8_t[]> FCodes;
    std::size_t FCodePos = 0;
    std::size_t FCodeFill = 0;
    std::vector<std::uint8_t> FOut;
};
