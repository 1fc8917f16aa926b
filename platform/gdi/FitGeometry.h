// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a picture is shown in a larger area: at the largest scale that fits,
// the same along both axes, and centred. Scales are exact fractions (the
// target's length over the picture's along the axis that limits), so that
// a whole-number scale is exactly that and no rounding drifts along a row.
//
// A target pixel shows the part of the picture its square covers (the
// picture magnified by the scale); a target point belongs to the picture's
// pixel under the target pixel's centre. The two mappings agree: the target
// pixel toTarget() gives for a picture pixel maps back to that pixel.

#include "platform/gdi/Geometry.h"

#include <cstdint>

namespace platform {

// Division rounding toward minus infinity, for points left of or above a
// picture.
[[nodiscard]] constexpr std::int64_t floorDivide(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A scale as an exact fraction, at least 1.
struct Scale {
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;

    // This scale, or 1 for one below 1 or not a scale at all.
    [[nodiscard]] Scale atLeastOne() const
    {
        return numerator >= denominator && denominator > 0 ? *this : Scale{};
    }
    // The whole-number scale, or 0 when the scale is a fraction.
    [[nodiscard]] int whole() const
    {
        return numerator % denominator == 0 ? static_cast<int>(numerator / denominator) : 0;
    }
    // How many target pixels `length` picture pixels fill wholly; for a
    // place, the target place rounded down.
    [[nodiscard]] int of(int length) const { return static_cast<int>(floorDivide(length * numerator, denominator)); }
    // The picture place under a target place, rounded down.
    [[nodiscard]] int inverse(int place) const
    {
        return static_cast<int>(floorDivide(place * denominator, numerator));
    }
    // How many picture pixels `length` target pixels show, the last one
    // perhaps in part: the inverse of of() for every length of() gives.
    [[nodiscard]] int shownBy(int length) const
    {
        return static_cast<int>((length * denominator + numerator - 1) / numerator);
    }
    friend bool operator==(const Scale& a, const Scale& b)
    {
        return a.numerator * b.denominator == b.numerator * a.denominator;
    }
};

class FitGeometry {
public:
    // Shows `source` as it is, at the target's top-left.
    FitGeometry() = default;
    // A target smaller than the source along an axis does not shrink the
    // picture: it is shown at scale 1 from its top-left and cut off there.
    FitGeometry(Size source, Size target);
    // Shows `source` at exactly `scale` from the target's top-left, cut off
    // where the target ends.
    FitGeometry(Size source, Size target, Scale scale);

    [[nodiscard]] Size source() const { return source_; }
    [[nodiscard]] Size target() const { return target_; }
    // Where the picture lies in the target (the rest is margin).
    [[nodiscard]] Rect content() const { return content_; }
    // The scale as the fraction numerator() / denominator(), at least 1.
    [[nodiscard]] std::int64_t numerator() const { return num_; }
    [[nodiscard]] std::int64_t denominator() const { return den_; }
    [[nodiscard]] Scale scale() const { return {num_, den_}; }
    // The whole-number scale, or 0 when the scale is a fraction.
    [[nodiscard]] int wholeScale() const { return scale().whole(); }
    // Scale 1 with the picture at the target's top-left.
    [[nodiscard]] bool identity() const { return num_ == den_ && content_.left == 0 && content_.top == 0; }

    // The picture's pixel under a target pixel's centre; outside the
    // picture (in the margin, or beyond the target) it lies outside too.
    [[nodiscard]] Point toSource(Point target) const;
    // The target pixel at the middle of a picture pixel's square.
    [[nodiscard]] Point toTarget(Point source) const;
    // The target pixels that show any part of `source`, within the content.
    [[nodiscard]] Rect targetOf(Rect source) const;

    friend bool operator==(const FitGeometry&, const FitGeometry&) = default;

private:
    Size source_{};
    Size target_{};
    Rect content_{};
    std::int64_t num_ = 1;
    std::int64_t den_ = 1;
};

}  // namespace platform
