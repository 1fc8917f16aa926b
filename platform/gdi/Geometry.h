// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Points, sizes and rectangles in pixels. A rectangle's right and bottom edges
// are exclusive, as on the classic platform: {0, 0, 56, 56} covers 56 x 56
// pixels. A rectangle whose right <= left or bottom <= top is empty.

#include <algorithm>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;

    friend constexpr bool operator==(Point, Point) = default;
};

constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

struct Size {
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // The rectangle of w x h pixels whose top-left corner is (x, y).
    [[nodiscard]] static constexpr Rect ofSize(int x, int y, int w, int h)
    {
        return {x, y, x + w, y + h};
    }

    [[nodiscard]] constexpr int width() const { return right - left; }
    [[nodiscard]] constexpr int height() const { return bottom - top; }
    [[nodiscard]] constexpr Size size() const { return {width(), height()}; }
    [[nodiscard]] constexpr Point topLeft() const { return {left, top}; }
    [[nodiscard]] constexpr bool empty() const { return right <= left || bottom <= top; }
    [[nodiscard]] constexpr bool contains(Point p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    [[nodiscard]] constexpr Rect translated(int dx, int dy) const
    {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    [[nodiscard]] constexpr Rect translated(Point d) const { return translated(d.x, d.y); }

    friend constexpr bool operator==(Rect, Rect) = default;
};

// The common part of two rectangles; an empty result is normalised to
// {0, 0, 0, 0} so that callers can compare it without caring where it lies.
[[nodiscard]] constexpr Rect intersect(Rect a, Rect b)
{
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top),
                 std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
}

// The smallest rectangle holding both; an empty rectangle adds nothing.
[[nodiscard]] constexpr Rect unite(Rect a, Rect b)
{
    if (a.empty()) {
        return b.empty() ? Rect{} : b;
    }
    if (b.empty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top),
            std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace platform
