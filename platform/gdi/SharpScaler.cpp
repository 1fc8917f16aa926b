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

// Each byte of a, b and c with the weights w0, w1 and w2 of 256 (their sum).
inline void mixThree(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, std::uint16_t w0,
                     std::uint16_t w1, std::uint16_t w2, std::uint8_t* out, std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j) {
        const auto sum = static_cast<std::uint16_t>(a[j] * w0 + b[j] * w1 + c[j] * w2 + 128);
        out[j] = static_cast<std::uint8_t>(sum >> 8);
    }
}

// The same with a weight for each byte.
inline void mixThree(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, const std::uint16_t* w0,
                     const std::uint16_t* w1, const std::uint16_t* w2, std::uint8_t* out, std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j) {
        const auto sum = static_cast<std::uint16_t>(a[j] * w0[j] + b[j] * w1[j] + c[j] * w2[j] + 128);
        out[j] = static_cast<std::uint8_t>(sum >> 8);
    }
}

const std::uint8_t* bytes(const Pixel* p) { return reinterpret_cast<const std::uint8_t*>(p); }
std::uint8_t* bytes(Pixel* p) { return reinterpret_cast<std::uint8_t*>(p); }

}  // namespace

void SharpScaler::setGeometry(const FitGeometry& geometry, int pixelScale)
{
    geometry_ = geometry;
    pixelScale_ = std::clamp(pixelScale, 1, Bitmap::kMaxScale);
    const auto width = static_cast<std::size_t>(std::max(geometry.content().width(), 0));
    if (pixelScale_ > 1) {
        const std::int64_t num = geometry.numerator();
        const std::int64_t span = geometry.denominator() * pixelScale_;
        // Target pixel d covers the picture's pixels from d * span / num to
        // (d + 1) * span / num: in units of 1 / num of a pixel, from d * span
        // over span. Less than two pixels wide, it meets at most three.
        const auto taps = [num, span](std::vector<Reduction>& table, int length, int sourcePixels) {
            table.resize(static_cast<std::size_t>(std::max(length, 0)));
            for (int d = 0; d < length; ++d) {
                Reduction& tap = table[static_cast<std::size_t>(d)];
                const std::int64_t start = d * span;
                const std::int64_t end = start + span;
                tap.first = static_cast<std::int32_t>(std::min<std::int64_t>(start / num, sourcePixels - 1));
                if (span >= 2 * num) {
                    // Wider than two pixels: the pixel under the middle.
                    tap.first = static_cast<std::int32_t>(std::min<std::int64_t>((start + end) / 2 / num, sourcePixels - 1));
                    tap.weights[0] = 256;
                    tap.weights[1] = tap.weights[2] = 0;
                    continue;
                }
                int given = 0;
                for (int i = 0; i < 3; ++i) {
                    const std::int64_t from = std::max(start, (tap.first + i) * num);
                    const std::int64_t to = std::min(end, (tap.first + i + 1) * num);
                    const int w = to > from ? static_cast<int>(((to - from) * 256 + span / 2) / span) : 0;
                    tap.weights[i] = static_cast<std::uint16_t>(w);
                    given += w;
                }
                tap.weights[0] = static_cast<std::uint16_t>(tap.weights[0] + 256 - given);
                if (tap.first + 2 >= sourcePixels) {
                    // The last pixels of the picture: no pixel past them is read.
                    for (int i = 2; i >= 1; --i) {
                        if (tap.first + i >= sourcePixels) {
                            tap.weights[i - 1] = static_cast<std::uint16_t>(tap.weights[i - 1] + tap.weights[i]);
                            tap.weights[i] = 0;
                        }
                    }
                }
            }
        };
        const Rect content = geometry.content();
        taps(reducedColumns_, content.width(), geometry.source().width * pixelScale_);
        taps(reducedRows_, content.height(), geometry.source().height * pixelScale_);
        const int lastColumn = geometry.source().width * pixelScale_ - 1;
        for (int i = 0; i < 3; ++i) {
            reducedIndex_[i].resize(reducedColumns_.size());
            for (std::size_t x = 0; x < reducedColumns_.size(); ++x) {
                reducedIndex_[i][x] = std::min(reducedColumns_[x].first + i, lastColumn);
            }
            reducedWeights_[i].resize(reducedColumns_.size() * sizeof(Pixel));
            for (std::size_t x = 0; x < reducedColumns_.size(); ++x) {
                std::fill_n(reducedWeights_[i].begin() + static_cast<std::ptrdiff_t>(x * sizeof(Pixel)),
                            sizeof(Pixel), reducedColumns_[x].weights[i]);
            }
        }
        for (std::vector<Pixel>& buffer : reducedBuffers_) {
            buffer.resize(width);
        }
        firsts_.resize(width);
        seconds_.resize(width);
        thirds_.resize(width);
        std::fill(std::begin(reducedRow_), std::end(reducedRow_), -1);
        return;
    }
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

const Pixel* SharpScaler::reducedRow(const Bitmap& source, int y, int from, int to)
{
    for (int i = 0; i < 4; ++i) {
        if (reducedRow_[i] == y) {
            return reducedBuffers_[i].data();
        }
    }
    // Rows are asked for from the top down: the buffer of the lowest row
    // is the one no longer needed.
    int i = 0;
    for (int j = 1; j < 4; ++j) {
        if (reducedRow_[j] < reducedRow_[i]) {
            i = j;
        }
    }
    reducedRow_[i] = y;
    const Pixel* in = source.row(y);
    const auto count = static_cast<std::size_t>(to - from);
    Pixel* out = reducedBuffers_[i].data();
    const std::int32_t* at0 = reducedIndex_[0].data() + from;
    const std::int32_t* at1 = reducedIndex_[1].data() + from;
    const std::int32_t* at2 = reducedIndex_[2].data() + from;
    for (std::size_t x = 0; x < count; ++x) {
        firsts_[x] = in[at0[x]];
        seconds_[x] = in[at1[x]];
        thirds_[x] = in[at2[x]];
    }
    const std::size_t at = static_cast<std::size_t>(from) * sizeof(Pixel);
    mixThree(bytes(firsts_.data()), bytes(seconds_.data()), bytes(thirds_.data()), reducedWeights_[0].data() + at,
             reducedWeights_[1].data() + at, reducedWeights_[2].data() + at, bytes(out), count * sizeof(Pixel));
    return out;
}

Rect SharpScaler::reduce(const Bitmap& source, Rect drawn, Pixel* target, std::ptrdiff_t pitch)
{
    std::fill(std::begin(reducedRow_), std::end(reducedRow_), -1);
    const Rect content = geometry_.content();
    const int from = drawn.left - content.left;
    const int to = drawn.right - content.left;
    const auto width = static_cast<std::size_t>(to - from);
    const int k = pixelScale_;
    const bool exact = geometry_.wholeScale() == k;
    for (int y = drawn.top; y < drawn.bottom; ++y) {
        Pixel* out = target + y * pitch + drawn.left;
        if (exact) {
            // One target pixel for each of the picture's.
            std::copy_n(source.row(y - content.top) + from, width, out);
            continue;
        }
        const Reduction& tap = reducedRows_[static_cast<std::size_t>(y - content.top)];
        const Pixel* first = reducedRow(source, tap.first, from, to);
        if (tap.weights[0] == 256) {
            std::copy_n(first, width, out);
            continue;
        }
        const int last = source.pixelHeight() - 1;
        const Pixel* second = reducedRow(source, std::min(tap.first + 1, last), from, to);
        const Pixel* third = reducedRow(source, std::min(tap.first + 2, last), from, to);
        mixThree(bytes(first), bytes(second), bytes(third), tap.weights[0], tap.weights[1], tap.weights[2],
                 bytes(out), width * sizeof(Pixel));
    }
    return drawn;
}

Rect SharpScaler::scale(const Bitmap& source, Rect area, Pixel* target, std::ptrdiff_t pitch)
{
    if (source.size() != geometry_.source() || source.scale() != pixelScale_) {
        return {};
    }
    area = intersect(area, source.pixelBounds());
    if (area.empty()) {
        return {};
    }
    const int k = pixelScale_;
    const Rect units{area.left / k, area.top / k, (area.right + k - 1) / k, (area.bottom + k - 1) / k};
    const Rect drawn = geometry_.targetOf(units);
    if (drawn.empty()) {
        return {};
    }
    if (k > 1) {
        return reduce(source, drawn, target, pitch);
    }
    return magnify(source, drawn, target, pitch);
}

Rect SharpScaler::magnify(const Bitmap& source, Rect drawn, Pixel* target, std::ptrdiff_t pitch)
{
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

Rect SharpScaler::scaleRows(const Bitmap& source, int top, int bottom, Pixel* target, std::ptrdiff_t pitch)
{
    if (source.size() != geometry_.source() || source.scale() != pixelScale_) {
        return {};
    }
    const Rect place = geometry_.targetOf(source.bounds());
    const Rect drawn = intersect(place, Rect{place.left, top, place.right, bottom});
    if (drawn.empty()) {
        return {};
    }
    return pixelScale_ > 1 ? reduce(source, drawn, target, pitch) : magnify(source, drawn, target, pitch);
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
