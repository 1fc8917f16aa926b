// SPDX-License-Identifier: GPL-3.0-or-later
// Image files: BMP decoding (good files of each depth and damaged ones),
// loading from the resources, and PNG writing.

#include "platform/gdi/BitmapLoading.h"
#include "platform/gdi/PngWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Picture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds BMP and ICO files in memory, gives them whole, cut and damaged to the decoders and
// resource loaders, and writes PNG files to read back from the disk. put16 and put32 append
// numbers low byte first, and makeBmp uses them to lay out a whole file. The tests that damage a
// file overwrite fields at fixed offsets, so those offsets depend on the order of the writes in
// makeBmp. indexAt and colourAt supply both the pixels that go into a file and the ones expected
// out of it.
void put16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A BMP file written field by field, as a paint program would. value(x, y)
// gives a palette index for depths up to 8 and a Pixel above; height < 0
// stores the rows top-down.
Bytes makeBmp(int bits, int width, int height, const std::vector<Pixel>& palette,
              const std::function<std::uint32_t(int, int)>& value)
{
    const int rows = height < 0 ? -height : height;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // is 4, so the row takes 16 bytes for 15 of data.
    const int stride = ((width * bits + 31) / 32) * 4;
    const auto paletteBytes = static_cast<std::uint32_t>(palette.size() * 4);
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32(b, 14 + 40 + paletteBytes + static_cast<std::uint32_t>(stride * rows));  // +2 file size
    put32(b, 0);                                                                    // +6 reserved
    put32(b, 14 + 40 + paletteBytes);                                               // +10 pixel offset
    // Offsets now count from this header, which starts 14 bytes into the file. Width is therefore
    // at 18 of the file, height at 22, depth at 28, compression at 30 and colours used at 46, the
    // numbers the damage tests use.
    put32(b, 40);                                  // +0 header size
    put32(b, static_cast<std::uint32_t>(width));   // +4 width
    // A negative height is stored in two's complement, so -3 becomes 0xFFFFFFFD; the sign is what
    // marks the rows as top-down.
    put32(b, static_cast<std::uint32_t>(height));  // +8 height
    put16(b, 1);                                   // +12 planes
    put16(b, static_cast<std::uint32_t>(bits));    // +14 bits per pixel
    put32(b, 0);                                   // +16 compression BI_RGB
    put32(b, 0);                                   // +20 image size
    put32(b, 2835);                                // +24 pixels per metre
    put32(b, 2835);                                // +28
    put32(b, static_cast<std::uint32_t>(palette.size()));  // +32 colours used
    put32(b, 0);                                   // +36 colours important
    // Palette entries are stored blue, green, red and a zero byte, which is why the palette takes
    // 4 bytes a colour.
    for (const Pixel p : palette) {
        b.push_back(blueOf(p));
        b.push_back(greenOf(p));
        b.push_back(redOf(p));
        b.push_back(0);
    }
    for (int stored = 0; stored < rows; ++stored) {
        // Bottom-up files begin with the last row: of 3 rows, stored row 0 is y = 2. value is
        // asked in picture coordinates either way, so both orders describe the same picture.
        const int y = height < 0 ? stored : rows - 1 - stored;
        Bytes row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = value(x, y);
            switch (bits) {
            case 1:
                // The leftmost pixel is the top bit: x = 0 is shifted by 7, and x = 9 goes to bit
                // 6 of byte 1. The |= keeps the neighbours already in the byte.
                row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
                break;
            case 4:
                // Two pixels share a byte, with the even x in the upper half.
                row[x / 2] |= static_cast<std::uint8_t>((v & 15) << (x % 2 == 0 ? 4 : 0));
                break;
            case 8:
                row[x] = static_cast<std::uint8_t>(v);
                break;
            default:
                // Depths 24 and 32: a pixel starts at x * 3 or x * 4. At 32 bits the fourth byte
                // keeps the 0 that the row was filled with.
                row[static_cast<std::size_t>(x * bits / 8)] = blueOf(v);
                row[static_cast<std::size_t>(x * bits / 8 + 1)] = greenOf(v);
                row[static_cast<std::size_t>(x * bits / 8 + 2)] = redOf(v);
                break;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

std::vector<Pixel> vgaPalette() { return {kVgaColours.begin(), kVgaColours.end()}; }

// A pattern whose every pixel differs from its neighbours and whose rows
// differ, so that a swapped axis or a flipped image shows.
std::uint32_t indexAt(int x, int y) { return static_cast<std::uint32_t>((x + 3 * y) % 16); }
// Red follows x and green follows y, so pixel (3, 1) is (30, 20, 7), and swapped axes give another
// colour.
Pixel colourAt(int x, int y) { return pixelRgb(static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(20 * y), 7); }

TEST(GdiBmp, DecodesEachDepthBottomUpAndTopDown)
{
    // The widths vary the padding: 11 pixels of 1 bit fill 2 of 4 bytes, 56 pixels of 4 bits fill
    // 28 bytes exactly, and 5 pixels of 24 bits leave one byte over.
    const struct {
        int bits;
        int width;
    } depths[] = {{1, 11}, {4, 5}, {4, 56}, {8, 3}, {24, 5}, {32, 4}};
    for (const auto& d : depths) {
        for (const int height : {3, -3}) {
            SCOPED_TRACE(testing::Message() << d.bits << " bits, width " << d.width << ", height " << height);
            const bool indexed = d.bits <= 8;
            // Two colours for 1 bit and 16 for 4 bits. For 8 bits it is 16 as well, so that file
            // has a palette shorter than the 256 entries its depth allows.
            const std::uint32_t colours = 1u << std::min(d.bits, 4);
            const auto index = [&](int x, int y) { return indexAt(x, y) % colours; };
            const std::vector<Pixel> palette =
                indexed ? std::vector<Pixel>(kVgaColours.begin(), kVgaColours.begin() + colours) : std::vector<Pixel>{};
            const Bytes file = makeBmp(d.bits, d.width, height, palette,
                                       [&](int x, int y) { return indexed ? index(x, y) : colourAt(x, y); });
            const std::optional<Bitmap> bitmap = decodeBmp(file);
            ASSERT_TRUE(bitmap.has_value());
            // The size has 3 rows for height -3 too: the sign gives the order of the rows and must
            // not reach the bitmap.
            ASSERT_EQ(bitmap->size(), (Size{d.width, 3}));
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < d.width; ++x) {
                    ASSERT_EQ(bitmap->pixel(x, y), indexed ? kVgaColours[index(x, y)] : colourAt(x, y))
                        << "at " << x << "," << y;
                }
            }
        }
    }
}

TEST(GdiBmp, IndicesBeyondAShortPaletteReadAsBlack)
{
    // Two palette entries, but the second pixel has index 9, which a 4-bit pixel can hold though
    // the palette has no such entry.
    const Bytes file = makeBmp(4, 2, 1, {kWhite, kWhite}, [](int x, int) { return x == 0 ? 1u : 9u; });
    const auto bitmap = decodeBmp(file);
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(bitmap->pixel(0, 0), kWhite);
    EXPECT_EQ(bitmap->pixel(1, 0), kBlack);
}

TEST(GdiBmp, RefusesMalformedFiles)
{
    const Bytes good = makeBmp(4, 5, 4, vgaPalette(), indexAt);
    // Checked first, so that the refusals below can be put down to the damage and not to the file
    // it started from.
    ASSERT_TRUE(decodeBmp(good).has_value());

    // Every truncation of a good file.
    for (std::size_t size = 0; size < good.size(); ++size) {
        ASSERT_FALSE(decodeBmp(std::span(good).first(size)).has_value()) << "cut to " << size;
    }

    // Returns a copy of the good file with four bytes replaced, low byte first, at an offset
    // counted from the start of the file.
    const auto patched = [&](std::size_t offset, std::uint32_t value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) {
            b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return b;
    };
    // Each row spoils one field. 0xFFFFFFFB is a width of -5; a height of 0x80000000 is the lowest
    // 32-bit number, which has no positive counterpart in 32 bits; and 17 colours are one more
    // than 4 bits can number.
    const struct {
        const char* what;
        Bytes file;
    } bad[] = {
        {"not BM", [&] { Bytes b = good; b[0] = 'X'; return b; }()},
        {"pixel offset past the end", patched(10, 0xFFFFFFF0u)},
        {"pixel offset inside the header", patched(10, 3)},
        {"header size absurd", patched(14, 0x7FFFFFFFu)},
        {"zero width", patched(18, 0)},
        {"negative width", patched(18, 0xFFFFFFFBu)},
        {"huge width", patched(18, 0x7FFFFFFFu)},
        {"huge height", patched(22, 0x80000000u)},
        {"zero height", patched(22, 0)},
        {"depth 16", [&] { Bytes b = good; b[28] = 16; return b; }()},
        {"RLE compression", patched(30, 2)},
        {"more colours than the depth", patched(46, 17)},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(decodeBmp(c.file).has_value()) << c.what;
    }

    // Random damage must never crash or read outside the bytes (run under
    // the sanitizers to see the latter).
    std::mt19937 random(1234);
    // The generator has a fixed seed, so the rounds are the same in each run and a failure can be
    // repeated.
    for (int round = 0; round < 2000; ++round) {
        Bytes b = good;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            // The first 60 bytes are the 54 of the two headers and the start of the palette, where
            // a changed byte affects how the rest is read.
            b[random() % 60] = static_cast<std::uint8_t>(random());
        }
        // The remainder runs from 0 to the full size, so a round may leave no bytes at all or the
        // whole file.
        b.resize(random() % (b.size() + 1));
        (void)decodeBmp(b);
        (void)decodeIcon(b);
    }
}

TEST(GdiResources, LoadBitmapByNumberAndByNameInAnyCase)
{
    const Bytes red = makeBmp(24, 2, 2, {}, [](int, int) { return pixelRgb(255, 0, 0); });
    const Bytes trophy = makeBmp(4, 24, 64, vgaPalette(), [](int, int) { return 11u; });
    // 20 bytes hold the file header and just the first 6 bytes of the next one, so the entry can
    // be found but not decoded.
    const Bytes broken(red.begin(), red.begin() + 20);
    const ResourceEntry entries[] = {
        {ResourceKind::Bitmap, 1, {}, red},
        {ResourceKind::Bitmap, 54, "TROPHY", trophy},
        {ResourceKind::Bitmap, 7, {}, broken},
        {ResourceKind::Icon, 0, "KOVANI", red},
    };
    const ResourceModule module(entries);

    const auto one = loadBitmap(module, 1);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->pixel(1, 1), pixelRgb(255, 0, 0));
    const auto byName = loadBitmap(module, "trophy");
    ASSERT_TRUE(byName.has_value());
    EXPECT_EQ(byName->size(), (Size{24, 64}));
    // Index 11 of the 4-bit picture is yellow in kVgaColours, which shows that the palette in the
    // file was used.
    EXPECT_EQ(byName->pixel(0, 0), pixelRgb(255, 255, 0));
    EXPECT_TRUE(loadBitmap(module, 54).has_value());

    EXPECT_FALSE(loadBitmap(module, 2).has_value());
    // Number 7 exists, but its bytes are cut short; it must give the same empty result as number
    // 2, which does not exist.
    EXPECT_FALSE(loadBitmap(module, 7).has_value());
    EXPECT_FALSE(loadBitmap(module, "KOVANI").has_value());  // an icon, not a bitmap
    // This entry holds the bytes of a BMP file, not an icon directory, so loadIcon has to accept
    // those as well.
    EXPECT_TRUE(loadIcon(module, "Kovani").has_value());
    // Number 1 belongs to a bitmap: the kind is part of the search, and a number of another kind
    // does not match.
    EXPECT_FALSE(loadIcon(module, 1).has_value());
}

TEST(GdiResources, IconFileGivesItsColourImage)
{
    // An ICO file: directory, one entry, then a 4-bit DIB of twice the height
    // (colour rows, then the 1-bit transparency mask rows).
    const Bytes bmp = makeBmp(4, 2, 2, vgaPalette(), [](int x, int y) { return x == 0 && y == 0 ? 9u : 15u; });
    // An icon stores the picture without the 14-byte file header, so the copy starts at the info
    // header.
    Bytes dib(bmp.begin() + 14, bmp.end());
    // The field counts colour rows and mask rows together, 2 + 2. The decoded icon must
    // nevertheless be 2 high.
    dib[8] = 4;  // height field: colour and mask
    // Two mask rows, each with 2 pixels of 1 bit padded to 4 bytes; zero bits mean opaque.
    const Bytes mask(2 * 4, 0);
    dib.insert(dib.end(), mask.begin(), mask.end());
    Bytes ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, 1);
    ico.insert(ico.end(), {2, 2, 16, 0});
    put16(ico, 1);
    put16(ico, 4);
    put32(ico, static_cast<std::uint32_t>(dib.size()));
    // Where the image starts: 6 bytes of directory and 16 bytes for its one entry.
    put32(ico, 22);
    ico.insert(ico.end(), dib.begin(), dib.end());

    const auto icon = decodeIcon(ico);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->size(), (Size{2, 2}));
    EXPECT_EQ(icon->pixel(0, 0), pixelRgb(255, 0, 0));
    EXPECT_EQ(icon->pixel(1, 1), kWhite);
}

TEST(GdiPng, WrittenFileReadsBackWithTheSameColours)
{
    Bitmap bitmap(3, 2);
    bitmap.setPixel(0, 0, pixelRgb(255, 0, 0));
    bitmap.setPixel(1, 0, pixelRgb(0, 255, 0));
    bitmap.setPixel(2, 1, pixelRgb(1, 2, 3));
    const std::filesystem::path path = testsupport::pictureFolder() / "gdi-png-roundtrip.png";
    // The folder for pictures may not exist yet, and writePng is expected to fail on a missing
    // folder, as the check near the end shows.
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(writePng(bitmap, path));

    // libpng wants this structure zeroed and its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Set after the header has been read, to ask for plain 3-byte pixels whatever format the file
    // uses. The buffer size is worked out from it, so it has to come before the vector.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> data(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, data.data(), 0, nullptr));
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 2u);
    EXPECT_EQ(data[0], 255);  // (0, 0) red
    EXPECT_EQ(data[4], 255);  // (1, 0) green
    // The last three bytes are pixel (2, 1), the lower right one, so both the row order and the
    // colour order are checked.
    EXPECT_EQ((std::vector<std::uint8_t>(data.end() - 3, data.end())), (std::vector<std::uint8_t>{1, 2, 3}));
    std::filesystem::remove(path);

    EXPECT_FALSE(writePng(bitmap, path.parent_path() / "no-such-folder" / "x.png"));
    // An empty bitmap has nothing to write and must be refused.
    EXPECT_FALSE(writePng(Bitmap(), path));
}

// A picture written over a name must never destroy what stands there: a
// failed write leaves the old file, a link stays a link, a pipe stays a pipe.
TEST(GdiPng, AWriteThatFailsOrIsRefusedLeavesWhatWasThere)
{
    namespace fs = std::filesystem;
    const kovani::test::TemporaryFolder folder("kovani-png");
    const fs::path& dir = folder.path();
    std::ofstream(dir / "old.png") << "keep";
    // The target is a relative name, which is looked up in the link's own folder, so it means
    // old.png beside it.
    fs::create_symlink("old.png", dir / "link.png");
    // Nobody reads from this pipe, so an ordinary open for writing would block and hang the test;
    // writePng has to turn it down without waiting.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    const auto oldContents = [&] {
        std::ifstream in(dir / "old.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const auto entries = [&] { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); };

    // Noise hardly compresses: 64 x 64 pixels of 3 bytes are 12288 bytes, far above the limit of
    // 512 below. A plain picture could fit and the write would not fail.
    std::mt19937 noise(7);
    Bitmap bitmap(64, 64);
    for (Pixel& p : bitmap.pixels()) {
        p = static_cast<Pixel>(noise() & 0xFFFFFF);
    }
    {
        // Lives for this block alone, so the two writes in it run into the limit while the
        // successful write at the end does not.
        const kovani::test::FileSizeLimit limit(512);
        EXPECT_FALSE(writePng(bitmap, dir / "link.png"));
        EXPECT_FALSE(writePng(bitmap, dir / "new.png"));
    }
    EXPECT_FALSE(writePng(bitmap, dir / "pipe.png"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(oldContents(), "keep");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.png"));
    // The three are old.png, link.png and pipe.png. A fourth would be new.png or a leftover
    // temporary file.
    EXPECT_EQ(entries(), 3) << "no temporary or half-written file is left";

    // Without the limit the same write succeeds: the new picture goes to old.png, which the link
    // points to, and the link itself stays.
    ASSERT_TRUE(writePng(bitmap, dir / "link.png"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    // A PNG file starts with the byte 0x89 followed by the letters "PNG", hence the three
    // characters from position 1.
    EXPECT_EQ(oldContents().substr(1, 3), "PNG");
}

}  // namespace
}  // namespace platform
