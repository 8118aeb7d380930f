#pragma once
// What the two LZW decoders share: a string copied from where it already
// stands in the output.
#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies a string that lies wholly before dst in the same buffer, 8 bytes at
// a time; it may read and write up to 15 bytes beyond src and dst + length,
// so both buffers need that much room past their last string.
inline void CopyLzwString(std::uint8_t* dst, const std::uint8_t* src, std::size_t length)
{
    // The first 16 bytes without a loop: most strings end within them, and a
    // loop whose count varies from string to string keeps being mispredicted.
    std::uint64_t first;
    std::uint64_t second;
    std::memcpy(&first, src, 8);
    std::memcpy(dst, &first, 8);
    std::memcpy(&second, src + 8, 8);
    std::memcpy(dst + 8, &second, 8);
    for (std::size_t done = 16; done < length; done += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, src + done, 8);
        std::memcpy(dst + done, &chunk, 8);
    }
}
