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

class FitGeometry {
public:
    // Shows `source` as it is, at the target's top-left.
    FitGeometry() = default;
    // A target smaller than the source along an axis does not shrink the
    // picture: it is shown at scale 1 from its top-left and cut off there.
    FitGeometry(Size source, Size target);

    [[nodiscard]] Size source() const { return source_; }
    [[nodiscard]] Size target() const { return target_; }
    // Where the picture lies in the target (the rest is margin).
    [[nodiscard]] Rect content() const { return content_; }
    // The scale as the fraction numerator() / denominator(), at least 1.
    [[nodiscard]] std::int64_t numerator() const { return num_; }
    [[nodiscard]] std::int64_t denominator() const { return den_; }
    // The whole-number scale, or 0 when the scale is a fraction.
    [[nodiscard]] int wholeScale() const { return num_ % den_ == 0 ? static_cast<int>(num_ / den_) : 0; }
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
