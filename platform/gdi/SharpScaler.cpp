// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/SharpScaler.h"

#include <algorithm>

namespace platform {

namespace {

// Each byte of `a` with weight w of 256 and of `b` with the rest, rounded;
// the weight may differ from byte to byte. At weight 256 the result is
// exactly `a`. In 16-bit arithmetic (255 x 256 + 128 still fits), which the
// compiler turns into vector instructions working on many bytes at once.
inline void mixBytes(const std::uint8_t* a, const std::uint8_t* b, const std::uint16_t* w, std::uint8_t* out,
                     std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j) {
        const auto weight = w[j];
        const auto sum = static_cast<std::uint16_t>(a[j] * weight + b[j] * static_cast<std::uint16_t>(256 - weight) + 128);
        out[j] = static_cast<std::uint8_t>(sum >> 8);
    }
}

// The same with one weight for all.
inline void mixBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t weight, std::uint8_t* out,
                     std::size_t count)
{
    const auto rest = static_cast<std::uint16_t>(256 - weight);
    for (std::size_t j = 0; j < count; ++j) {
        const auto sum = static_cast<std::uint16_t>(a[j] * weight + b[j] * rest + 128);
        out[j] = static_cast<std::uint8_t>(sum >> 8);
    }
}

const std::uint8_t* bytes(const Pixel* p) { return reinterpret_cast<const std::uint8_t*>(p); }
std::uint8_t* bytes(Pixel* p) { return reinterpret_cast<std::uint8_t*>(p); }

}  // namespace

void SharpScaler::setGeometry(const FitGeometry& geometry)
{
    geometry_ = geometry;
    const std::int64_t num = geometry.numerator();
    const std::int64_t den = geometry.denominator();
    // Target pixel d covers the picture from d / scale to (d + 1) / scale:
    // in units of 1 / num of a picture pixel, from d * den to (d + 1) * den.
    // A scale of at least 1 makes that at most one picture pixel wide, so it
    // meets one picture pixel or two.
    const auto taps = [num, den](std::vector<Tap>& table, int length, int sourceLength) {
        table.resize(static_cast<std::size_t>(std::max(length, 0)));
        for (int d = 0; d < length; ++d) {
            const std::int64_t start = d * den;
            const std::int64_t end = start + den;
            const auto first = static_cast<std::int32_t>(start / num);
            const std::int64_t boundary = (first + 1) * num;
            Tap& tap = table[static_cast<std::size_t>(d)];
            if (end <= boundary) {
                tap = {first, first, 256};
            } else {
                tap = {first, std::min<std::int32_t>(first + 1, sourceLength - 1),
                       static_cast<std::uint32_t>(((boundary - start) * 256 + den / 2) / den)};
            }
        }
    };
    const Rect content = geometry.content();
    taps(columns_, content.width(), geometry.source().width);
    taps(rows_, content.height(), geometry.source().height);
    // The columns' weights byte by byte, for the mixing of whole rows.
    columnWeights_.resize(columns_.size() * sizeof(Pixel));
    for (std::size_t x = 0; x < columns_.size(); ++x) {
        std::fill_n(columnWeights_.begin() + static_cast<std::ptrdiff_t>(x * sizeof(Pixel)), sizeof(Pixel),
                    static_cast<std::uint16_t>(columns_[x].weight));
    }
    const auto width = static_cast<std::size_t>(std::max(content.width(), 0));
    for (std::vector<Pixel>& buffer : rowBuffers_) {
        buffer.resize(width);
    }
    firsts_.resize(width);
    seconds_.resize(width);
    bufferRow_[0] = bufferRow_[1] = -1;
}

const Pixel* SharpScaler::magnifiedRow(const Bitmap& source, int y, int from, int to)
{
    for (int i = 0; i < 2; ++i) {
        if (bufferRow_[i] == y) {
            return rowBuffers_[i].data();
        }
    }
    // Rows are asked for from the top down: the buffer with the higher row
    // may still be needed, the other not.
    const int i = bufferRow_[0] <= bufferRow_[1] ? 0 : 1;
    bufferRow_[i] = y;
    // The two picture pixels of each target column side by side, then
    // mixed all at once.
    const Pixel* in = source.row(y);
    const Tap* tap = columns_.data() + from;
    const auto count = static_cast<std::size_t>(to - from);
    for (std::size_t x = 0; x < count; ++x, ++tap) {
        firsts_[x] = in[tap->first];
        seconds_[x] = in[tap->second];
    }
    mixBytes(bytes(firsts_.data()), bytes(seconds_.data()), columnWeights_.data() + static_cast<std::size_t>(from) * sizeof(Pixel),
             bytes(rowBuffers_[i].data()), count * sizeof(Pixel));
    return rowBuffers_[i].data();
}

Rect SharpScaler::scale(const Bitmap& source, Rect area, Pixel* target, std::ptrdiff_t pitch)
{
    if (source.size() != geometry_.source()) {
        return {};
    }
    const Rect drawn = geometry_.targetOf(intersect(area, source.bounds()));
    if (drawn.empty()) {
        return {};
    }
    // The picture may have changed since the last call: no row is reused.
    bufferRow_[0] = bufferRow_[1] = -1;
    const Rect content = geometry_.content();
    const int from = drawn.left - content.left;
    const int to = drawn.right - content.left;
    const auto width = static_cast<std::size_t>(to - from);
    for (int y = drawn.top; y < drawn.bottom; ++y) {
        const Tap& tap = rows_[static_cast<std::size_t>(y - content.top)];
        Pixel* out = target + y * pitch + drawn.left;
        const Pixel* first = magnifiedRow(source, tap.first, from, to);
        if (tap.weight == 256) {
            std::copy_n(first, width, out);
            continue;
        }
        const Pixel* second = magnifiedRow(source, tap.second, from, to);
        mixBytes(bytes(first), bytes(second), static_cast<std::uint16_t>(tap.weight), bytes(out), width * sizeof(Pixel));
    }
    return drawn;
}

void SharpScaler::fillMargins(Pixel colour, Pixel* target, std::ptrdiff_t pitch) const
{
    const Size size = geometry_.target();
    const Rect content = intersect(geometry_.content(), Rect{0, 0, size.width, size.height});
    for (int y = 0; y < size.height; ++y) {
        Pixel* row = target + y * pitch;
        if (y < content.top || y >= content.bottom) {
            std::fill_n(row, size.width, colour);
        } else {
            std::fill(row, row + content.left, colour);
            std::fill(row + content.right, row + size.width, colour);
        }
    }
}

}  // namespace platform
