// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A solid brush: the colour that fills areas. It holds no outside resource,
// so a Brush is a plain value; the colour is resolved once, when it is made.

#include "platform/gdi/Colour.h"

namespace platform {

class Brush {
public:
    [[nodiscard]] static Brush solid(ColorRef colour) { return Brush(colour); }

    // The stock brushes.
    [[nodiscard]] static const Brush& white();
    [[nodiscard]] static const Brush& black();

    [[nodiscard]] ColorRef colour() const { return colour_; }
    [[nodiscard]] Pixel pixel() const { return pixel_; }

private:
    explicit Brush(ColorRef colour) : colour_(colour), pixel_(toPixel(colour)) {}

    ColorRef colour_;
    Pixel pixel_;
};

inline const Brush& Brush::white()
{
    static const Brush brush(rgb(255, 255, 255));
    return brush;
}

inline const Brush& Brush::black()
{
    static const Brush brush(rgb(0, 0, 0));
    return brush;
}

}  // namespace platform
