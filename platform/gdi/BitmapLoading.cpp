// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/BitmapLoading.h"

#include <array>
#include <cstddef>

namespace platform {

namespace {

// Little-endian readers that refuse to step outside the bytes.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] bool has(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    [[nodiscard]] std::optional<std::uint16_t> u16(std::uint64_t offset) const
    {
        if (!has(offset, 2)) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    }
    [[nodiscard]] std::optional<std::uint32_t> u32(std::uint64_t offset) const
    {
        if (!has(offset, 4)) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(bytes_[offset]) | (std::uint32_t{bytes_[offset + 1]} << 8)
             | (std::uint32_t{bytes_[offset + 2]} << 16) | (std::uint32_t{bytes_[offset + 3]} << 24);
    }
    [[nodiscard]] const std::uint8_t* at(std::uint64_t offset) const { return bytes_.data() + offset; }

private:
    std::span<const std::uint8_t> bytes_;
};

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Decodes a device-independent bitmap whose header starts at headerOffset.
// pixelOffset is where the pixel rows start; when absent they follow the
// colour table (as in an icon). An icon's header gives twice the height (the
// colour image and the transparency mask), so halveHeight takes the top half.
std::optional<Bitmap> decodeDib(const ByteReader& in, std::uint64_t headerOffset,
                                std::optional<std::uint64_t> pixelOffset, bool halveHeight)
{
    const auto headerSize = in.u32(headerOffset);
    if (!headerSize) {
        return std::nullopt;
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t paletteEntrySize = 4;
    if (*headerSize == kCoreHeaderSize) {
        // +4 width u16, +6 height u16, +8 planes u16, +10 bits per pixel u16.
        const auto w = in.u16(headerOffset + 4);
        const auto h = in.u16(headerOffset + 6);
        const auto bits = in.u16(headerOffset + 10);
        if (!w || !h || !bits) {
            return std::nullopt;
        }
        width = *w;
        height = static_cast<std::int16_t>(*h);
        bitCount = *bits;
        paletteEntrySize = 3;
    } else if (*headerSize >= kInfoHeaderSize && *headerSize <= 1024) {
        // +4 width i32, +8 height i32 (negative: top-down), +12 planes u16,
        // +14 bits per pixel u16, +16 compression u32, +32 colours used u32.
        const auto w = in.u32(headerOffset + 4);
        const auto h = in.u32(headerOffset + 8);
        const auto bits = in.u16(headerOffset + 14);
        const auto compression = in.u32(headerOffset + 16);
        const auto used = in.u32(headerOffset + 32);
        if (!w || !h || !bits || !compression || !used || *compression != kBiRgb) {
            return std::nullopt;
        }
        width = static_cast<std::int32_t>(*w);
        height = static_cast<std::int32_t>(*h);
        bitCount = *bits;
        coloursUsed = *used;
    } else {
        return std::nullopt;
    }

    const bool topDown = height < 0;
    if (topDown) {
        height = -height;
    }
    if (halveHeight) {
        height /= 2;
    }
    if (width <= 0 || height <= 0 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) {
        return std::nullopt;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
        return std::nullopt;
    }

    // The colour table follows the header; images of 24 and 32 bits have none
    // that we need (a table given anyway is skipped).
    std::array<Pixel, 256> palette{};
    std::uint64_t paletteCount = 0;
    if (bitCount <= 8) {
        paletteCount = coloursUsed != 0 ? coloursUsed : (1u << bitCount);
        if (paletteCount > (1u << bitCount)) {
            return std::nullopt;
        }
    } else {
        paletteCount = coloursUsed;
    }
    const std::uint64_t paletteOffset = headerOffset + *headerSize;
    if (paletteCount > 4096 || !in.has(paletteOffset, paletteCount * paletteEntrySize)) {
        return std::nullopt;
    }
    if (bitCount <= 8) {
        for (std::uint64_t i = 0; i < paletteCount; ++i) {
            const std::uint8_t* entry = in.at(paletteOffset + i * paletteEntrySize);
            palette[i] = pixelRgb(entry[2], entry[1], entry[0]);  // stored blue, green, red
        }
    }

    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    const std::uint64_t rowsOffset =
        pixelOffset ? *pixelOffset : paletteOffset + paletteCount * paletteEntrySize;
    if (!in.has(rowsOffset, stride * static_cast<std::uint64_t>(height))) {
        return std::nullopt;
    }

    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < bitmap.height(); ++y) {
        const int storedRow = topDown ? y : bitmap.height() - 1 - y;
        const std::uint8_t* src = in.at(rowsOffset + stride * static_cast<std::uint64_t>(storedRow));
        Pixel* dst = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            switch (bitCount) {
            case 1:
                dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                dst[x] = palette[(src[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F];
                break;
            case 8:
                dst[x] = palette[src[x]];
                break;
            case 24:
                dst[x] = pixelRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            default:  // 32: blue, green, red, unused
                dst[x] = pixelRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
                break;
            }
        }
    }
    return bitmap;
}

constexpr std::uint32_t kFileHeaderSize = 14;

}  // namespace

std::optional<Bitmap> decodeBmp(std::span<const std::uint8_t> file)
{
    const ByteReader in(file);
    // File header: +0 "BM", +2 file size u32 (not trusted), +6 reserved,
    // +10 offset of the pixel rows u32.
    if (!in.has(0, kFileHeaderSize) || file[0] != 'B' || file[1] != 'M') {
        return std::nullopt;
    }
    const auto pixelOffset = in.u32(10);
    if (!pixelOffset || *pixelOffset < kFileHeaderSize) {
        return std::nullopt;
    }
    return decodeDib(in, kFileHeaderSize, *pixelOffset, false);
}

std::optional<Bitmap> decodeIcon(std::span<const std::uint8_t> file)
{
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') {
        return decodeBmp(file);
    }
    const ByteReader in(file);
    // Icon directory: +0 reserved u16 (0), +2 type u16 (1 = icon), +4 count
    // u16; then 16-byte entries whose +8 is the image size u32 and +12 the
    // image offset u32.
    const auto reserved = in.u16(0);
    const auto type = in.u16(2);
    const auto count = in.u16(4);
    const auto imageSize = in.u32(6 + 8);
    const auto imageOffset = in.u32(6 + 12);
    if (!reserved || !type || !count || !imageSize || !imageOffset || *reserved != 0 || *type != 1
        || *count == 0 || !in.has(*imageOffset, *imageSize)) {
        return std::nullopt;
    }
    const ByteReader image(file.subspan(*imageOffset, *imageSize));
    return decodeDib(image, 0, std::nullopt, true);
}

std::optional<Bitmap> loadBitmap(const ResourceModule& module, int id)
{
    const ResourceEntry* entry = module.find(ResourceKind::Bitmap, id);
    return entry != nullptr ? decodeBmp(entry->data) : std::nullopt;
}

std::optional<Bitmap> loadBitmap(const ResourceModule& module, std::string_view name)
{
    const ResourceEntry* entry = module.find(ResourceKind::Bitmap, name);
    return entry != nullptr ? decodeBmp(entry->data) : std::nullopt;
}

std::optional<Bitmap> loadIcon(const ResourceModule& module, int id)
{
    const ResourceEntry* entry = module.find(ResourceKind::Icon, id);
    return entry != nullptr ? decodeIcon(entry->data) : std::nullopt;
}

std::optional<Bitmap> loadIcon(const ResourceModule& module, std::string_view name)
{
    const ResourceEntry* entry = module.find(ResourceKind::Icon, name);
    return entry != nullptr ? decodeIcon(entry->data) : std::nullopt;
}

}  // namespace platform
