// SPDX-License-Identifier: GPL-3.0-or-later
// PNG reading: pictures written by writePng read back pixel for pixel, and
// damaged, cut or oversized files are refused without reading past their end.

#include "platform/gdi/PngReading.h"
#include "platform/gdi/PngWriter.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes writePng makes of a bitmap.
Bytes pngOf(const Bitmap& bitmap, const std::string& name)
{
    const std::filesystem::path path = testsupport::pictureFolder() / name;
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(writePng(bitmap, path));
    Bytes bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

void put32Be(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

void appendChunk(Bytes& file, const char* kind, const Bytes& data)
{
    put32Be(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = file.size();
    file.insert(file.end(), kind, kind + 4);
    file.insert(file.end(), data.begin(), data.end());
    put32Be(file, static_cast<std::uint32_t>(crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
}

// A well-formed PNG file that claims a size and holds only a little data.
Bytes claimingSize(std::uint32_t width, std::uint32_t height)
{
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32Be(header, width);                    // 0, 4: width
    put32Be(header, height);                   // 4, 4: height
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8, 5: depth, RGB, deflate, filters, no interlace
    appendChunk(file, "IHDR", header);
    Bytes rows(64, 0);
    Bytes packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});
    return file;
}

TEST(GdiPngReading, ReadsWhatWritePngWrote)
{
    for (const auto& [width, height] : {std::pair{1, 1}, {3, 2}, {336, 336}, {17, 64}}) {
        const Bitmap original = testsupport::noise({width, height}, static_cast<unsigned>(width * 1000 + height));
        const std::optional<Bitmap> read = decodePng(pngOf(original, "gdi-png-reading.png"));
        ASSERT_TRUE(read) << width << " x " << height;
        ASSERT_EQ(read->size(), original.size());
        EXPECT_TRUE(std::equal(read->pixels().begin(), read->pixels().end(), original.pixels().begin()))
            << width << " x " << height;
    }
}

TEST(GdiPngReading, RefusesCutAndDamagedFiles)
{
    const Bytes good = pngOf(testsupport::noise({40, 30}, 7), "gdi-png-damaged.png");
    ASSERT_TRUE(decodePng(good));
    // Cut anywhere before the end of the pixel data (the last 12 bytes are
    // the closing chunk, which adds nothing to the picture). Each cut is a
    // copy of its own, so that a read past its end is seen by the sanitizers.
    for (std::size_t length = 0; length + 12 < good.size(); length += 7) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(decodePng(cut)) << "cut to " << length << " of " << good.size() << " bytes";
    }
    struct Damage {
        const char* what;
        std::size_t offset;
    };
    for (const Damage& damage : {Damage{"signature", 1}, Damage{"header's length", 8}, Damage{"header's kind", 12},
                                 Damage{"width", 18}, Damage{"colour type", 25}, Damage{"header's checksum", 30},
                                 Damage{"pixel data", good.size() / 2}}) {
        Bytes bad = good;
        bad[damage.offset] ^= 0x5A;
        EXPECT_FALSE(decodePng(bad)) << damage.what;
    }
    EXPECT_FALSE(decodePng(Bytes(200, 0)));
}

TEST(GdiPngReading, RefusesSizesBeyondTheCapOrTheData)
{
    // Wider than any bitmap may be; and within the cap, but with far too
    // little data to hold it, which must fail before gigabytes are asked for.
    EXPECT_FALSE(decodePng(claimingSize(Bitmap::kMaxSide + 1, 1)));
    EXPECT_FALSE(decodePng(claimingSize(1, Bitmap::kMaxSide + 1)));
    EXPECT_FALSE(decodePng(claimingSize(Bitmap::kMaxSide, Bitmap::kMaxSide)));
    EXPECT_FALSE(decodePng(claimingSize(0, 4)));
}

}  // namespace
}  // namespace platform
