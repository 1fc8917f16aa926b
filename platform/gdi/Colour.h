// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Colours as the game's code names them (ColorRef, laid out 0x00BBGGRR with a
// flag byte on top) and as they lie in our bitmaps (Pixel, 0x00RRGGBB, which a
// 32-bit XRGB texture takes unchanged).

#include <array>
#include <cstdint>

namespace platform {

using ColorRef = std::uint32_t;
using Pixel = std::uint32_t;

[[nodiscard]] constexpr ColorRef rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return ColorRef{r} | (ColorRef{g} << 8) | (ColorRef{b} << 16);
}

// A colour reference that names entry n of the palette rather than a colour.
[[nodiscard]] constexpr ColorRef paletteIndex(std::uint16_t n)
{
    return 0x01000000u | ColorRef{n};
}

[[nodiscard]] constexpr Pixel pixelRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return (Pixel{r} << 16) | (Pixel{g} << 8) | Pixel{b};
}

[[nodiscard]] constexpr std::uint8_t redOf(Pixel p) { return static_cast<std::uint8_t>(p >> 16); }
[[nodiscard]] constexpr std::uint8_t greenOf(Pixel p) { return static_cast<std::uint8_t>(p >> 8); }
[[nodiscard]] constexpr std::uint8_t blueOf(Pixel p) { return static_cast<std::uint8_t>(p); }

// The 20 colours of the default system palette, by palette index. The game
// never realizes a palette of its own, so every palette index means these.
inline constexpr std::array<Pixel, 20> kDefaultPalette{
    pixelRgb(0, 0, 0),       pixelRgb(128, 0, 0),     pixelRgb(0, 128, 0),
    pixelRgb(128, 128, 0),   pixelRgb(0, 0, 128),     pixelRgb(128, 0, 128),
    pixelRgb(0, 128, 128),   pixelRgb(192, 192, 192), pixelRgb(192, 220, 192),
    pixelRgb(166, 202, 240), pixelRgb(255, 251, 240), pixelRgb(160, 160, 164),
    pixelRgb(128, 128, 128), pixelRgb(255, 0, 0),     pixelRgb(0, 255, 0),
    pixelRgb(255, 255, 0),   pixelRgb(0, 0, 255),     pixelRgb(255, 0, 255),
    pixelRgb(0, 255, 255),   pixelRgb(255, 255, 255),
};

// The 16 standard VGA colours in their usual order (black, the seven dark
// colours, light grey, dark grey, the seven bright ones and white): entries
// 0-7 and 12-19 of the default palette.
inline constexpr std::array<Pixel, 16> kVgaColours{
    kDefaultPalette[0],  kDefaultPalette[1],  kDefaultPalette[2],  kDefaultPalette[3],
    kDefaultPalette[4],  kDefaultPalette[5],  kDefaultPalette[6],  kDefaultPalette[7],
    kDefaultPalette[12], kDefaultPalette[13], kDefaultPalette[14], kDefaultPalette[15],
    kDefaultPalette[16], kDefaultPalette[17], kDefaultPalette[18], kDefaultPalette[19],
};

// Resolves a colour reference to the pixel drawn for it. A palette index
// (flag byte 0x01) takes its colour from the default palette.
// Deviation: on the classic platform an index of 20 or more gave whatever the
// display driver chose; we give black because a damaged setting must still
// paint a defined colour. Any other flag byte is ignored and the low 24 bits are read
// as red, green and blue.
[[nodiscard]] constexpr Pixel toPixel(ColorRef c)
{
    if ((c >> 24) == 0x01) {
        const std::uint32_t index = c & 0xFFFFu;
        return index < kDefaultPalette.size() ? kDefaultPalette[index] : kDefaultPalette[0];
    }
    return pixelRgb(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                    static_cast<std::uint8_t>(c >> 16));
}

[[nodiscard]] constexpr ColorRef toColorRef(Pixel p) { return rgb(redOf(p), greenOf(p), blueOf(p)); }

inline constexpr Pixel kBlack = pixelRgb(0, 0, 0);
inline constexpr Pixel kWhite = pixelRgb(255, 255, 255);

}  // namespace platform
