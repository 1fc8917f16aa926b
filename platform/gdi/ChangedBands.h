// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What changed between the last picture shown and a new one, found while the
// new one is copied over the old: the changed rows, as bands of consecutive
// rows each as wide as its changes. A drag step that jumps across the window
// changes two small places far apart; as two bands, only those two are
// magnified and sent to the screen, not the rectangle over both.

#include "platform/gdi/Colour.h"
#include "platform/gdi/Geometry.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>

namespace platform {

class ChangedBands {
public:
    // More bands than this are merged into the last one.
    static constexpr int kMaxBands = 8;

    // Copies the rows of `area` of `from` that differ from `to` into `to`
    // (both pictures of at least the area's size, their rows `fromPitch`
    // and `toPitch` pixels apart) and notes the changes; with `whole`, every
    // row is copied and the whole area counts as changed.
    void copy(const Pixel* from, std::ptrdiff_t fromPitch, Pixel* to, std::ptrdiff_t toPitch, Rect area, bool whole)
    {
        begin();
        if (area.empty()) {
            return;
        }
        if (whole) {
            for (int y = area.top; y < area.bottom; ++y) {
                std::copy_n(from + y * fromPitch + area.left, area.width(), to + y * toPitch + area.left);
            }
            add(area);
            return;
        }
        for (int y = area.top; y < area.bottom; ++y) {
            copyRow(from + y * fromPitch + area.left, to + y * toPitch + area.left, y, area.left, area.width());
        }
        end();
    }

    // The same a row at a time, for rows made one by one: begin(), then
    // copyRow() for each row from the top down, then end(). `from` and `to`
    // point at the row's pixel `left`.
    void begin()
    {
        count_ = 0;
        band_ = {};
    }
    void copyRow(const Pixel* from, Pixel* to, int y, int left, int width)
    {
        const int first = firstDifference(from, to, width);
        if (first == width) {
            if (!band_.empty()) {
                add(band_);
                band_ = {};
            }
            return;
        }
        const int last = lastDifference(from, to, first, width);
        std::copy(from + first, from + last, to + first);
        const Rect row{left + first, y, left + last, y + 1};
        band_ = band_.empty() ? row : unite(band_, row);
    }
    void end()
    {
        if (!band_.empty()) {
            add(band_);
            band_ = {};
        }
    }

    [[nodiscard]] std::span<const Rect> bands() const { return {rects_.data(), static_cast<std::size_t>(count_)}; }
    [[nodiscard]] bool empty() const { return count_ == 0; }

private:
    // Rows are compared a block at a time with memcmp, which is much faster
    // than comparing pixel by pixel; only the block that differs is looked
    // into.
    static constexpr int kBlock = 32;

    // The first pixel of the row that differs, or `width`.
    static int firstDifference(const Pixel* a, const Pixel* b, int width)
    {
        int x = 0;
        while (x + kBlock <= width && std::memcmp(a + x, b + x, kBlock * sizeof(Pixel)) == 0) {
            x += kBlock;
        }
        while (x < width && a[x] == b[x]) {
            ++x;
        }
        return x;
    }

    // One past the last pixel that differs, knowing that pixel `first` does.
    static int lastDifference(const Pixel* a, const Pixel* b, int first, int width)
    {
        int x = width;
        while (x - kBlock > first && std::memcmp(a + x - kBlock, b + x - kBlock, kBlock * sizeof(Pixel)) == 0) {
            x -= kBlock;
        }
        while (x > first + 1 && a[x - 1] == b[x - 1]) {
            --x;
        }
        return x;
    }

    void add(Rect band)
    {
        if (count_ == kMaxBands) {
            rects_[kMaxBands - 1] = unite(rects_[kMaxBands - 1], band);
        } else {
            rects_[static_cast<std::size_t>(count_++)] = band;
        }
    }

    std::array<Rect, kMaxBands> rects_{};
    int count_ = 0;
    Rect band_{};  // the band the rows copied last make
};

}  // namespace platform
