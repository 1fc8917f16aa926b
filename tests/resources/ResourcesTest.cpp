// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the compiled-in art: every image the game asks for is there, has
// the size the board layout depends on, and is a 16-colour picture in the
// sixteen VGA colours (the faces for colour-blind eyes in black, white,
// silver and an ink of each colour's own). The BMP files are read here with a parser of our own
// so that these checks do not depend on the drawing library.

#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::ResourceEntry;
using platform::ResourceKind;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

constexpr std::array<Rgb, 16> kVga = {{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
    {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

// A decoded 4-bit BMP: the palette, and the pixels top row first as palette
// indices.
struct Picture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] Rgb colourAt(int x, int y) const { return palette.at(pixels.at(y * width + x)); }
};

std::uint32_t readLe(std::span<const std::uint8_t> data, std::size_t offset, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | data[offset + static_cast<std::size_t>(i)];
    }
    return value;
}

// Reads an uncompressed, bottom-up, 4-bit BMP; anything else is refused
// with a message saying why.
std::optional<Picture> parseBmp(std::span<const std::uint8_t> data, std::string& why)
{
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') {
        why = "not a BMP file";
        return std::nullopt;
    }
    Picture picture;
    const std::uint32_t pixelOffset = readLe(data, 10, 4);   // 10, 4: offset of the pixels
    const std::uint32_t headerSize = readLe(data, 14, 4);    // 14, 4: info header size
    const auto height = static_cast<std::int32_t>(readLe(data, 22, 4));  // 22, 4: height
    picture.width = static_cast<std::int32_t>(readLe(data, 18, 4));     // 18, 4: width
    picture.bitsPerPixel = static_cast<int>(readLe(data, 28, 2));        // 28, 2: bits per pixel
    const std::uint32_t compression = readLe(data, 30, 4);              // 30, 4: compression
    std::uint32_t coloursUsed = readLe(data, 46, 4);                    // 46, 4: colours used
    if (headerSize != 40 || picture.bitsPerPixel != 4 || compression != 0) {
        why = "not an uncompressed 4-bit BMP with a 40-byte header";
        return std::nullopt;
    }
    if (height <= 0 || picture.width <= 0 || picture.width > 1024 || height > 1024) {
        why = "not a bottom-up BMP of a sensible size";
        return std::nullopt;
    }
    picture.height = height;
    if (coloursUsed == 0) {
        coloursUsed = 16;
    }
    if (coloursUsed > 16 || 54 + 4 * coloursUsed > pixelOffset) {
        why = "palette does not fit before the pixels";
        return std::nullopt;
    }
    for (std::uint32_t i = 0; i < coloursUsed; ++i) {
        const std::size_t at = 54 + 4 * i;  // B, G, R, reserved
        picture.palette.push_back({data[at + 2], data[at + 1], data[at]});
    }
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * 4 + 31) / 32 * 4;
    if (pixelOffset + stride * static_cast<std::size_t>(picture.height) > data.size()) {
        why = "pixel rows run past the end of the file";
        return std::nullopt;
    }
    picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const std::size_t row = pixelOffset + stride * static_cast<std::size_t>(picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t pair = data[row + static_cast<std::size_t>(x / 2)];
            picture.pixels[static_cast<std::size_t>(y * picture.width + x)] =
                static_cast<std::uint8_t>(x % 2 == 0 ? pair >> 4 : pair & 0x0F);
        }
    }
    return picture;
}

struct Expected {
    ResourceKind kind;
    int id;                 // 0 to look up by name
    std::string name;
    int width;
    int height;
};

std::vector<Expected> expectedImages()
{
    std::vector<Expected> all;
    auto card = [&all](int first, int last) {
        for (int id = first; id <= last; ++id) {
            all.push_back({ResourceKind::Bitmap, id, "", 56, 56});
        }
    };
    card(1, 52);        // faces
    card(401, 452);     // the faces for colour-blind eyes
    card(101, 104);     // backs
    card(201, 204);
    card(301, 302);     // markers
    card(1010, 1015);   // animation frames
    card(1020, 1021);
    card(2020, 2036);
    all.push_back({ResourceKind::Bitmap, 54, "", 24, 64});
    all.push_back({ResourceKind::Bitmap, 0, "trophy", 24, 64});
    all.push_back({ResourceKind::Icon, 0, "KOVANI", 32, 32});
    return all;
}

const ResourceEntry* lookUp(const Expected& e)
{
    const auto& module = resources::kovaniResources();
    return e.id != 0 ? module.find(e.kind, e.id) : module.find(e.kind, e.name);
}

Picture bitmap(int id)
{
    const ResourceEntry* entry = resources::kovaniResources().find(ResourceKind::Bitmap, id);
    std::string why;
    std::optional<Picture> picture = entry ? parseBmp(entry->data, why) : std::nullopt;
    if (!picture) {
        ADD_FAILURE() << "bitmap " << id << " missing or unreadable: " << why;
        return {};
    }
    return *picture;
}

TEST(Resources, EveryImageIsThereWithItsSizeInSixteenVgaColours)
{
    for (const Expected& e : expectedImages()) {
        SCOPED_TRACE(e.id != 0 ? "id " + std::to_string(e.id) : "name " + e.name);
        const ResourceEntry* entry = lookUp(e);
        ASSERT_NE(entry, nullptr);
        std::string why;
        const std::optional<Picture> picture = parseBmp(entry->data, why);
        ASSERT_TRUE(picture.has_value()) << why;
        EXPECT_EQ(picture->width, e.width);
        EXPECT_EQ(picture->height, e.height);
        EXPECT_EQ(picture->bitsPerPixel, 4);
        std::set<int> used(picture->pixels.begin(), picture->pixels.end());
        if (e.id > 400) {
            continue;  // below
        }
        for (int index : used) {
            ASSERT_LT(static_cast<std::size_t>(index), picture->palette.size());
            const Rgb c = picture->palette[static_cast<std::size_t>(index)];
            EXPECT_NE(std::find(kVga.begin(), kVga.end(), c), kVga.end())
                << "palette entry " << index << " is (" << c.r << ", " << c.g << ", " << c.b << ")";
        }
    }
}

// Each face for colour-blind eyes shows black, white, the silver shadow and
// one ink that is no VGA colour: the same for the 13 faces of a colour and
// another for each colour.
TEST(Resources, MarkedFacesHaveOneInkOfTheirColourEach)
{
    constexpr Rgb kSilver{192, 192, 192};
    std::vector<Rgb> inks;
    for (int face = 1; face <= 52; ++face) {
        SCOPED_TRACE("marked face " + std::to_string(face));
        const Picture picture = bitmap(400 + face);
        std::vector<Rgb> others;
        for (const std::uint8_t index : std::set<std::uint8_t>(picture.pixels.begin(), picture.pixels.end())) {
            const Rgb c = picture.palette.at(index);
            if (c != kVga[0] && c != kVga[15] && c != kSilver) {
                others.push_back(c);
            }
        }
        ASSERT_EQ(others.size(), 1u);
        EXPECT_EQ(std::find(kVga.begin(), kVga.end(), others[0]), kVga.end());
        if ((face - 1) % 13 == 0) {
            EXPECT_EQ(std::find(inks.begin(), inks.end(), others[0]), inks.end()) << "an ink of another colour";
            inks.push_back(others[0]);
        } else {
            EXPECT_EQ(others[0], inks.back());
        }
    }
}

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

TEST(Resources, HoldsNothingBesideTheListedImages)
{
    const std::vector<Expected> expected = expectedImages();
    for (const ResourceEntry& entry : resources::kovaniResources().entries()) {
        const bool listed = std::any_of(expected.begin(), expected.end(), [&entry](const Expected& e) {
            return e.kind == entry.kind && (e.id != 0 ? e.id == entry.id : sameName(e.name, entry.name));
        });
        EXPECT_TRUE(listed) << "unexpected resource id " << entry.id << " name '" << entry.name << "'";
    }
}

// The stock switches from the static back to frame 0 at the first tick, so
// frame 0 must be the back itself; after that every frame must move.
TEST(Resources, AnimationsStartFromTheirBackAndEveryFrameMoves)
{
    struct Animation { int back; int frames; };
    for (const Animation a : {Animation{101, 6}, Animation{102, 2}, Animation{202, 17}}) {
        SCOPED_TRACE("back " + std::to_string(a.back));
        std::vector<Picture> frames;
        for (int n = 0; n < a.frames; ++n) {
            frames.push_back(bitmap(a.back * 10 + n));
        }
        EXPECT_EQ(frames[0].pixels, bitmap(a.back).pixels);
        for (int i = 0; i < a.frames; ++i) {
            for (int j = i + 1; j < a.frames; ++j) {
                EXPECT_NE(frames[static_cast<std::size_t>(i)].pixels, frames[static_cast<std::size_t>(j)].pixels)
                    << "frames " << i << " and " << j << " are the same";
            }
        }
    }
}

bool isInk(Rgb c)
{
    return c != Rgb{0, 0, 0} && c != Rgb{255, 255, 255} && c != Rgb{192, 192, 192};
}

// Faces of one value in the four colours are one drawing in four inks: the
// inked pixels sit in the same places and, apart from the colour letter at
// the top right, nothing else differs. Each colour has one ink of its own.
TEST(Resources, FacesOfOneValueDifferOnlyInInkAndLetter)
{
    std::set<std::array<int, 3>> inks;
    for (int value = 1; value <= 13; ++value) {
        const Picture red = bitmap(value);
        for (int suit = 0; suit < 4; ++suit) {
            SCOPED_TRACE("face " + std::to_string(value + 13 * suit));
            const Picture face = bitmap(value + 13 * suit);
            std::set<std::array<int, 3>> faceInks;
            for (int y = 0; y < 56; ++y) {
                for (int x = 0; x < 56; ++x) {
                    const Rgb a = red.colourAt(x, y);
                    const Rgb b = face.colourAt(x, y);
                    ASSERT_EQ(isInk(a), isInk(b)) << "at " << x << ", " << y;
                    const bool letter = x >= 40 && y < 15;
                    if (!isInk(b) && !letter) {
                        ASSERT_EQ(a, b) << "at " << x << ", " << y;
                    }
                    if (isInk(b)) {
                        faceInks.insert({b.r, b.g, b.b});
                    }
                }
            }
            ASSERT_EQ(faceInks.size(), 1u);
            inks.insert(*faceInks.begin());
        }
    }
    EXPECT_EQ(inks.size(), 4u);
}

// A face-up card covered by the next one shows only its top 15 rows; those
// rows alone must tell every face from every other.
TEST(Resources, TheTopFifteenRowsOfEveryFaceAreDistinct)
{
    std::vector<std::vector<std::uint8_t>> tops;
    for (int face = 1; face <= 52; ++face) {
        const Picture picture = bitmap(face);
        tops.emplace_back(picture.pixels.begin(), picture.pixels.begin() + 15 * 56);
    }
    for (std::size_t i = 0; i < tops.size(); ++i) {
        for (std::size_t j = i + 1; j < tops.size(); ++j) {
            EXPECT_NE(tops[i], tops[j]) << "faces " << i + 1 << " and " << j + 1;
        }
    }
}

}  // namespace
