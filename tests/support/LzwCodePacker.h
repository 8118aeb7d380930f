#pragma once
// LZW codes for a GIF frame's data, written by hand: the codes a test names,
// packed as an encoder packs them.
#include <algorithm>
#include <cstdint>
#include <vector>

// Packs codes LSB first into sub-blocks, widening the codes as a GIF encoder
// does when the decoder's table reaches the next power of two.
class TCodePacker
{
public:
    explicit TCodePacker(int minCodeSize) : FMin(minCodeSize), FWidth(minCodeSize + 1), FNext((1 << minCodeSize) + 2) {}

    int Clear() const { return 1 << FMin; }
    int End() const { return Clear() + 1; }

    // addsEntry: whether the decoder defines a table entry on this code.
    void Put(int code, bool addsEntry)
    {
        FBits |= static_cast<std::uint64_t>(code) << FCount;
        FCount += FWidth;
        while (FCount >= 8) {
            FBytes.push_back(static_cast<std::uint8_t>(FBits));
            FBits >>= 8;
            FCount -= 8;
        }
        if (code == Clear()) {
            FWidth = FMin + 1;
            FNext = Clear() + 2;
        } else if (addsEntry && FNext < 4096) {
            ++FNext;
            if (FNext == (1 << FWidth) && FWidth < 12)
                ++FWidth;
        }
    }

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
