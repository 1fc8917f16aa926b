// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A font made from a description that mirrors the fields of the classic
// logical font the game fills in. Glyphs come from the DejaVu fonts through
// FreeType; the font files and their rendered glyphs are shared by every Font
// of the same face and size, and stay cached for the life of the process, so
// drawing text allocates nothing once its characters have been drawn once.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

namespace fontweight {
inline constexpr int Normal = 400;
inline constexpr int Bold = 700;
inline constexpr int Heavy = 1000;
}  // namespace fontweight

namespace fontfamily {
inline constexpr std::uint8_t DontCare = 0x00;
inline constexpr std::uint8_t Roman = 0x10;
inline constexpr std::uint8_t Swiss = 0x20;
inline constexpr std::uint8_t Modern = 0x30;  // fixed pitch: DejaVu Sans Mono
inline constexpr std::uint8_t FamilyMask = 0xF0;
inline constexpr std::uint8_t FixedPitch = 0x01;
}  // namespace fontfamily

struct FontDescription {
    // Negative: the character height (the em size) in pixels. Positive: the
    // cell height (ascent plus descent). Zero: the system font's size.
    int height = 0;
    // Average character width in pixels; 0 keeps the face's own proportions.
    int width = 0;
    int weight = fontweight::Normal;  // 600 and above pick the bold face
    bool italic = false;
    bool underline = false;
    std::uint8_t charset = 0;  // kept for the caller; text is Latin-1 whatever it says
    std::uint8_t pitchAndFamily = 0;
    std::string faceName{};  // "DejaVu Sans", "DejaVu Sans Mono" or "DejaVu Serif"; may be empty
};

struct TextMetrics {
    int height = 0;  // line height: ascent plus descent
    int ascent = 0;
    int descent = 0;
    int averageCharWidth = 0;  // mean advance of the 52 letters a-z and A-Z, rounded
    int maxCharWidth = 0;
};

class FontFace;

class Font {
public:
    explicit Font(const FontDescription& description);

    // The stand-in for the classic system font: DejaVu Sans Bold at a
    // 12-pixel em, whose letters average 8 pixels across, on a line padded
    // from 15 to 16 pixels (ascent 13, descent 3), so that a dialog unit is
    // 2 pixels across and 2 down.
    [[nodiscard]] static const Font& system();
    // The dialogs' 8-point font (DejaVu Sans, about 11 pixels high).
    [[nodiscard]] static FontDescription dialogDescription();
    [[nodiscard]] static const Font& dialog();

    // False when the font file could not be loaded. Such a font measures as
    // its description asks but draws nothing; a message names the file once.
    [[nodiscard]] bool valid() const;
    [[nodiscard]] const TextMetrics& metrics() const { return metrics_; }
    [[nodiscard]] const FontDescription& description() const { return description_; }
    // The pixel (em) size the face is rendered at.
    [[nodiscard]] int pixelSize() const { return pixelSize_; }

    // Width in pixels of one line of Latin-1 text (tabs and line breaks count
    // as ordinary characters here).
    [[nodiscard]] int textWidth(std::string_view text) const;

    // The shared face; null when the font file is missing. For the drawing code.
    [[nodiscard]] const FontFace* face() const { return face_.get(); }
    // The same face rendered `scale` times as large (1 to 16), for drawing
    // on a bitmap of that pixel scale; made on first use, then kept.
    [[nodiscard]] const FontFace* face(int scale) const;

private:
    // A font whose line is padded to lineHeight pixels, the extra pixels going
    // above the characters as the classic fonts' internal leading did.
    Font(const FontDescription& description, int lineHeight);

    static constexpr int kMaxScale = 16;

    FontDescription description_;
    std::filesystem::path file_;
    int xSize_ = 0;  // the em's width when stretched, else 0
    std::shared_ptr<FontFace> face_;
    mutable std::array<std::shared_ptr<FontFace>, kMaxScale + 1> scaled_{};
    TextMetrics metrics_;
    int pixelSize_ = 0;
};

}  // namespace platform
