#pragma once
// The logo watermark settings, one for all tasks of a project.
#include <QString>

#include <array>
#include <cstdint>

enum : std::uint8_t {
    LP_TOP_LEFT = 0,
    LP_TOP_RIGHT = 1,
    LP_BOTTOM_LEFT = 2,
    LP_BOTTOM_RIGHT = 3,
    LP_CENTER = 4,
};
inline constexpr std::array<const char*, 5> LOGO_POSITION_LABELS = {
    "Top Left", "Top Right", "Bottom Left", "Bottom Right", "Center"};

struct TLogoSet
{
    bool UseLogo = false;
    QString LogoFile;
    std::uint8_t Position = LP_TOP_LEFT;
    int MarginX = 0;   // pixels from the left or right edge
    int MarginY = 0;   // pixels from the top or bottom edge
};
