// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog units: a quarter of the font's average character width across and
// an eighth of its line height down. With the system font (8 pixels wide on
// average, 16-pixel lines) one unit is 2 pixels each way.

#include "platform/gdi/Font.h"
#include "platform/gdi/Geometry.h"

namespace platform {

struct DialogBaseUnits {
    int x = 8;   // pixels per 4 units across
    int y = 16;  // pixels per 8 units down
};

[[nodiscard]] DialogBaseUnits dialogBaseUnits(const Font& font);

// Units to pixels, rounded to the nearest pixel.
[[nodiscard]] int unitsToPixelsX(int units, DialogBaseUnits base);
[[nodiscard]] int unitsToPixelsY(int units, DialogBaseUnits base);
[[nodiscard]] Rect mapDialogRect(int x, int y, int cx, int cy, DialogBaseUnits base);

}  // namespace platform
