// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pen: the colour and width of outlines and lines. Only solid pens and the
// null pen (which draws nothing) exist. Like Brush it is a plain value.

#include "platform/gdi/Colour.h"

#include <algorithm>

namespace platform {

class Pen {
public:
    // A solid pen. A width below 1 draws 1 pixel wide, as on the classic
    // platform where width 0 meant "one pixel".
    [[nodiscard]] static Pen solid(int width, ColorRef colour) { return Pen(width, colour, false); }
    [[nodiscard]] static Pen none() { return Pen(0, 0, true); }

    // The stock pens.
    [[nodiscard]] static const Pen& black();
    [[nodiscard]] static const Pen& null();

    [[nodiscard]] bool isNull() const { return null_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] ColorRef colour() const { return colour_; }
    [[nodiscard]] Pixel pixel() const { return pixel_; }

private:
    Pen(int width, ColorRef colour, bool isNullPen)
        : width_(std::max(width, 1)), colour_(colour), pixel_(toPixel(colour)), null_(isNullPen)
    {
    }

    int width_;
    ColorRef colour_;
    Pixel pixel_;
    bool null_;
};

inline const Pen& Pen::black()
{
    static const Pen pen = Pen::solid(1, rgb(0, 0, 0));
    return pen;
}

inline const Pen& Pen::null()
{
    static const Pen pen = Pen::none();
    return pen;
}

}  // namespace platform
