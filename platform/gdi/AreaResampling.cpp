// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/AreaResampling.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

// The source pixels under one pixel of the result along one axis, with the
// length of each under it. Lengths are counted in units of 1/to of a source
// pixel, so that every share is a whole number and they add up to `from`.
struct Span {
    int first = 0;
    std::vector<std::uint32_t> weights;
};

std::vector<Span> spans(int from, int to)
{
    std::vector<Span> out(static_cast<std::size_t>(to));
    for (int t = 0; t < to; ++t) {
        // The result's pixel t covers [t * from, (t + 1) * from) and source
        // pixel s covers [s * to, (s + 1) * to), both in those units.
        const std::int64_t begin = std::int64_t{t} * from;
        const std::int64_t end = begin + from;
        Span& span = out[static_cast<std::size_t>(t)];
        span.first = static_cast<int>(begin / to);
        for (std::int64_t s = span.first; s * to < end; ++s) {
            const std::int64_t overlap = std::min(end, (s + 1) * to) - std::max(begin, s * to);
            span.weights.push_back(static_cast<std::uint32_t>(overlap));
        }
    }
    return out;
}

}  // namespace

Bitmap resampleArea(const Bitmap& source, Size size)
{
    if (source.empty() || size.width <= 0 || size.height <= 0 || size.width > Bitmap::kMaxSide
        || size.height > Bitmap::kMaxSide) {
        return {};
    }
    Bitmap result(size.width, size.height);
    const std::vector<Span> across = spans(source.width(), size.width);
    const std::vector<Span> down = spans(source.height(), size.height);
    // Every pixel's weights add up to the source's area; at most 16384^2 x
    // 255 per channel, which a 64-bit sum holds.
    const std::uint64_t area = std::uint64_t{static_cast<std::uint32_t>(source.width())}
                               * static_cast<std::uint32_t>(source.height());
    for (int y = 0; y < size.height; ++y) {
        const Span& rows = down[static_cast<std::size_t>(y)];
        Pixel* out = result.row(y);
        for (int x = 0; x < size.width; ++x) {
            const Span& columns = across[static_cast<std::size_t>(x)];
            std::uint64_t r = 0;
            std::uint64_t g = 0;
            std::uint64_t b = 0;
            for (std::size_t j = 0; j < rows.weights.size(); ++j) {
                const Pixel* in = source.row(rows.first + static_cast<int>(j)) + columns.first;
                for (std::size_t i = 0; i < columns.weights.size(); ++i) {
                    const std::uint64_t w = std::uint64_t{rows.weights[j]} * columns.weights[i];
                    r += w * redOf(in[i]);
                    g += w * greenOf(in[i]);
                    b += w * blueOf(in[i]);
                }
            }
            out[x] = pixelRgb(static_cast<std::uint8_t>((r + area / 2) / area),
                              static_cast<std::uint8_t>((g + area / 2) / area),
                              static_cast<std::uint8_t>((b + area / 2) / area));
        }
    }
    return result;
}

}  // namespace platform
