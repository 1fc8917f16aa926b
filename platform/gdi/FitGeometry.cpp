// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/FitGeometry.h"

#include <algorithm>

namespace platform {

namespace {

// Computes the scale and placement of a picture in a target and maps points and rectangles between
// them. The constructors fix the fraction num_ / den_ and the content rectangle, and the mappings
// use only those, in 64-bit integers. Both constructors leave num_ >= den_ >= 1, so no mapping
// divides by zero. Rounding is toward minus infinity, or upward through ceilDiv, which negates
// around the floor.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDivide(-a, b); }

}  // namespace

FitGeometry::FitGeometry(Size source, Size target) : source_(source), target_(target)
{
    // A picture without area keeps scale 1 and an empty content, avoiding a zero denominator.
    if (source.width <= 0 || source.height <= 0) {
        source_ = {};
        return;
    }
    // The smaller of the two ratios, compared without rounding.
    const std::int64_t byWidth = std::int64_t{target.width} * source.height;
    const std::int64_t byHeight = std::int64_t{target.height} * source.width;
    // For 320x200 in 1024x768, 204800 <= 245760, so width limits: the scale is 1024/320, the
    // height 640 and the top margin 64.
    if (byWidth <= byHeight) {
        num_ = target.width;
        den_ = source.width;
    } else {
        num_ = target.height;
        den_ = source.height;
    }
    if (num_ < den_) {
        num_ = 1;
        den_ = 1;
    }
    const int width = static_cast<int>(std::int64_t{source.width} * num_ / den_);
    const int height = static_cast<int>(std::int64_t{source.height} * num_ / den_);
    content_ = Rect::ofSize(std::max(0, (target.width - width) / 2), std::max(0, (target.height - height) / 2), width,
                            height);
}

FitGeometry::FitGeometry(Size source, Size target, Scale scale) : source_(source), target_(target)
{
    if (source.width <= 0 || source.height <= 0) {
        source_ = {};
        return;
    }
    // After this the fraction is at least 1 with a positive denominator, as the mappings need.
    scale = scale.atLeastOne();
    num_ = scale.numerator;
    den_ = scale.denominator;
    content_ = Rect::ofSize(0, 0, scale.of(source.width), scale.of(source.height));
}

Point FitGeometry::toSource(Point target) const
{
    // The centre of target pixel d lies at (2d + 1) / 2 target units, which
    // is (2d + 1) * den / (2 * num) picture units.
    const auto axis = [this](int t, int origin) {
        // Negative in the left or top margin, where flooring matters: at 1024/320, d = -1 gives
        // -1, while truncation would give picture pixel 0.
        const std::int64_t d = t - origin;
        return static_cast<int>(floorDivide((2 * d + 1) * den_, 2 * num_));
    };
    return {axis(target.x, content_.left), axis(target.y, content_.top)};
}

Point FitGeometry::toTarget(Point source) const
{
    const auto axis = [this](int s, int origin) {
        return origin + static_cast<int>(floorDivide((2 * std::int64_t{s} + 1) * num_, 2 * den_));
    };
    return {axis(source.x, content_.left), axis(source.y, content_.top)};
}

Rect FitGeometry::targetOf(Rect source) const
{
    // Start edges round down and end edges up, so partly covered pixels count: at 1024/320,
    // picture column 1 gives 3 to 7.
    const Rect r{static_cast<int>(floorDivide(std::int64_t{source.left} * num_, den_)),
                 static_cast<int>(floorDivide(std::int64_t{source.top} * num_, den_)),
                 static_cast<int>(ceilDiv(std::int64_t{source.right} * num_, den_)),
                 static_cast<int>(ceilDiv(std::int64_t{source.bottom} * num_, den_))};
    // Cuts to the target as well, since content may reach beyond it.
    return intersect(r.translated(content_.topLeft()), intersect(content_, Rect{0, 0, target_.width, target_.height}));
}

}  // namespace platform
