// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One font file rendered at one pixel size, with its glyphs cached: the part
// of a Font that is shared. Made only through FontFace::get, which keeps every
// face it has opened for the life of the process, so that a font made afresh
// for each drawing (as the pause screen does) costs nothing after the first.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace platform {

struct Glyph {
    int left = 0;     // from the pen position to the first column of the coverage
    int top = 0;      // from the baseline up to the first row of the coverage
    int width = 0;
    int rows = 0;
    int advance = 0;  // whole pixels to the next pen position
    std::vector<std::uint8_t> coverage;  // width x rows, 0 transparent .. 255 solid
};

// The size-independent facts of a font file, in font units.
struct FaceDesign {
    int unitsPerEm = 0;
    int ascender = 0;
    int descender = 0;  // negative below the baseline
};

class FontFace {
public:
    // The face of the file at xSize x ySize pixels per em (xSize 0: as ySize).
    // Null when the file cannot be loaded; the first failure for each file
    // is reported once on the standard error stream.
    [[nodiscard]] static std::shared_ptr<FontFace> get(const std::filesystem::path& file,
                                                       int xSize, int ySize);
    [[nodiscard]] static std::optional<FaceDesign> design(const std::filesystem::path& file);

    FontFace(std::shared_ptr<FT_LibraryRec_> library, FT_FaceRec_* face);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    // The glyph of a Latin-1 byte, rendered on first use. Control characters
    // have no glyph and no width.
    [[nodiscard]] const Glyph& glyph(std::uint8_t character) const;

    [[nodiscard]] int ascent() const { return ascent_; }
    [[nodiscard]] int descent() const { return descent_; }
    [[nodiscard]] int maxAdvance() const { return maxAdvance_; }
    [[nodiscard]] int underlinePosition() const { return underlinePosition_; }  // below the baseline
    [[nodiscard]] int underlineThickness() const { return underlineThickness_; }

private:
    bool setSize(int xSize, int ySize);

    std::shared_ptr<FT_LibraryRec_> library_;
    FT_FaceRec_* face_;
    int ascent_ = 0;
    int descent_ = 0;
    int maxAdvance_ = 0;
    int underlinePosition_ = 1;
    int underlineThickness_ = 1;
    mutable std::array<bool, 256> rendered_{};
    mutable std::array<Glyph, 256> glyphs_{};
};

}  // namespace platform
