// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/Font.h"

#include "platform/gdi/FontFace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

constexpr const char* kDefaultFontDirectory = "/usr/share/fonts/truetype/dejavu";

// The system font: DejaVu Sans Bold at a 12-pixel em has letters that average
// 8 pixels and a 15-pixel line (ascent 12, descent 3); at 13 pixels the line
// is already 17 and the letters 9. So the 12-pixel face is used with its line
// padded to the 16 pixels the dialog layouts count on.
constexpr int kSystemFontPixels = 12;
constexpr int kSystemLineHeight = 16;
// The dialogs' 8-point font at 96 dots per inch: 8 * 96 / 72 = 10.7 pixels.
constexpr int kDialogFontPixels = 11;

std::filesystem::path fontDirectory()
{
    // KOVANI_FONT_DIR lets a packager (or a test) point at another copy of the fonts.
    if (const char* dir = std::getenv("KOVANI_FONT_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return kDefaultFontDirectory;
}

bool nameContains(std::string_view name, std::string_view word)
{
    const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    return std::search(name.begin(), name.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(static_cast<unsigned char>(a)) == b; })
        != name.end();
}

enum class Family { Sans, Mono, Serif };

Family familyOf(const FontDescription& d)
{
    if (nameContains(d.faceName, "mono")) {
        return Family::Mono;
    }
    if (nameContains(d.faceName, "serif") && !nameContains(d.faceName, "sans")) {
        return Family::Serif;
    }
    if (!d.faceName.empty()) {
        return Family::Sans;
    }
    const std::uint8_t family = d.pitchAndFamily & fontfamily::FamilyMask;
    if (family == fontfamily::Modern || (d.pitchAndFamily & 0x03) == fontfamily::FixedPitch) {
        return Family::Mono;
    }
    return family == fontfamily::Roman ? Family::Serif : Family::Sans;
}

std::filesystem::path fileFor(const FontDescription& d)
{
    const bool bold = d.weight >= 600;
    std::string name;
    switch (familyOf(d)) {
    case Family::Mono:
        name = "DejaVuSansMono";
        break;
    case Family::Serif:
        name = "DejaVuSerif";
        break;
    case Family::Sans:
        name = "DejaVuSans";
        break;
    }
    const char* slant = familyOf(d) == Family::Serif ? "Italic" : "Oblique";
    if (bold || d.italic) {
        name += '-';
        name += bold ? "Bold" : "";
        name += d.italic ? slant : "";
    }
    return fontDirectory() / (name + ".ttf");
}

// The em size that gives a cell (ascent plus descent) of at most cellHeight.
int emSizeForCell(const std::filesystem::path& file, int cellHeight)
{
    const auto design = FontFace::design(file);
    if (!design || design->ascender - design->descender <= 0) {
        return cellHeight;
    }
    int size = std::max(1, static_cast<int>(std::lround(static_cast<double>(cellHeight) * design->unitsPerEm
                                                         / (design->ascender - design->descender))));
    // Rounding of the scaled metrics can put the cell one pixel off either way.
    for (int tries = 0; tries < 4; ++tries) {
        const auto face = FontFace::get(file, 0, size);
        if (!face) {
            break;
        }
        const int cell = face->ascent() + face->descent();
        if (cell > cellHeight && size > 1) {
            --size;
        } else if (const auto bigger = FontFace::get(file, 0, size + 1);
                   cell < cellHeight && bigger && bigger->ascent() + bigger->descent() <= cellHeight) {
            ++size;
        } else {
            break;
        }
    }
    return size;
}

int averageLetterWidth(const FontFace& face)
{
    int total = 0;
    for (int c = 'a'; c <= 'z'; ++c) {
        total += face.glyph(static_cast<std::uint8_t>(c)).advance
               + face.glyph(static_cast<std::uint8_t>(c - 'a' + 'A')).advance;
    }
    return (total + 26) / 52;
}

constexpr int kLargestFont = 1000;

}  // namespace

Font::Font(const FontDescription& description, int lineHeight) : Font(description)
{
    if (lineHeight > metrics_.height) {
        metrics_.ascent += lineHeight - metrics_.height;
        metrics_.height = lineHeight;
    }
}

Font::Font(const FontDescription& description) : description_(description)
{
    file_ = fileFor(description_);
    const std::filesystem::path& file = file_;
    int height = std::clamp(description_.height, -kLargestFont, kLargestFont);
    if (height == 0) {
        height = -kSystemFontPixels;
    }
    pixelSize_ = height < 0 ? -height : emSizeForCell(file, height);
    face_ = FontFace::get(file, 0, pixelSize_);
    if (face_ && description_.width > 0) {
        // Stretch or narrow the face so that its letters average the asked width.
        const int natural = std::max(1, averageLetterWidth(*face_));
        const int xSize = std::clamp(static_cast<int>(std::lround(static_cast<double>(pixelSize_)
                                                                  * std::min(description_.width, kLargestFont)
                                                                  / natural)),
                                     1, 4 * kLargestFont);
        if (auto stretched = FontFace::get(file, xSize, pixelSize_)) {
            face_ = std::move(stretched);
            xSize_ = xSize;
        }
    }
    if (face_) {
        metrics_.ascent = face_->ascent();
        metrics_.descent = face_->descent();
        metrics_.averageCharWidth = averageLetterWidth(*face_);
        metrics_.maxCharWidth = face_->maxAdvance();
    } else {
        // Without a font file the text is not drawn, but layouts that measure
        // it still get sensible numbers.
        metrics_.ascent = pixelSize_ - pixelSize_ / 5;
        metrics_.descent = pixelSize_ / 5 + 1;
        metrics_.averageCharWidth = std::max(1, pixelSize_ / 2 + 1);
        metrics_.maxCharWidth = pixelSize_;
    }
    metrics_.height = metrics_.ascent + metrics_.descent;
}

const Font& Font::system()
{
    static const Font font(FontDescription{.height = -kSystemFontPixels, .weight = fontweight::Bold,
                                           .faceName = "DejaVu Sans"},
                           kSystemLineHeight);
    return font;
}

FontDescription Font::dialogDescription()
{
    return FontDescription{.height = -kDialogFontPixels, .weight = fontweight::Normal,
                           .faceName = "DejaVu Sans"};
}

const Font& Font::dialog()
{
    static const Font font(dialogDescription());
    return font;
}

const FontFace* Font::face(int scale) const
{
    if (scale <= 1 || !face_) {
        return face_.get();
    }
    scale = std::min(scale, kMaxScale);
    std::shared_ptr<FontFace>& scaled = scaled_[static_cast<std::size_t>(scale)];
    if (!scaled) {
        scaled = FontFace::get(file_, xSize_ * scale, pixelSize_ * scale);
    }
    return scaled ? scaled.get() : face_.get();
}

bool Font::valid() const
{
    return face_ != nullptr;
}

int Font::textWidth(std::string_view text) const
{
    if (!face_) {
        return static_cast<int>(text.size()) * metrics_.averageCharWidth;
    }
    int width = 0;
    for (const char c : text) {
        width += face_->glyph(static_cast<std::uint8_t>(c)).advance;
    }
    return width;
}

}  // namespace platform
