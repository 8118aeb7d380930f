#pragma once
// A picture for decoder tests: runs of runLength pixels, each of one colour
// picked at random among colours (a run of 1 is noise, which fills an LZW
// encoder's table and forces clears; long runs make long strings), saved as
// a one-frame GIF through giflib's encoder.
#include "GifWriter.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

struct TRunsPicture
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Palette; // 0xRRGGBB
    std::vector<std::uint8_t> Pixels;   // top row first

    TRunsPicture(int width, int height, int colours, int runLength, std::mt19937& random)
        : Width(width), Height(height), Pixels(static_cast<size_t>(width) * static_cast<size_t>(height))
    {
        for (int i = 0; i < colours; ++i)
            Palette.push_back(static_cast<std::uint32_t>(i * 0x010203 + 0x102030) & 0xffffff);
        const auto most = std::max<long long>(static_cast<long long>(Pixels.size()), 1);
        const auto run = static_cast<size_t>(std::clamp<long long>(runLength, 1, most));
        std::uint8_t value = 0;
        for (size_t i = 0; i < Pixels.size(); ++i) {
            if (i % run == 0)
                value = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
            Pixels[i] = value;
        }
    }

    // The colour of pixel (x, y) as a decoded picture holds it.
    std::uint32_t Argb(int x, int y) const
    {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x);
        return 0xff000000u | Palette[Pixels[at]];
    }

    bool Save(const QString& path, bool interlaced) const
    {
        TGifWriter writer(Width, Height);
        writer.SetGlobalPalette(Palette);
        writer.AddFrame({.rect = QRect(0, 0, Width, Height), .interlaced = interlaced, .pixels = Pixels});
        return writer.Save(path);
    }
};
