// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs/DialogUnits.h"

#include <algorithm>

namespace platform {

namespace {

// value * numerator / denominator, rounded half away from zero.
int scale(int value, int numerator, int denominator)
{
    // Widened before multiplying, so the product cannot overflow an int. Half the denominator is
    // added away from zero: 1 unit at base 6 over 4 gives (6 + 2) / 4 = 2, and -1 gives -2.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

DialogBaseUnits dialogBaseUnits(const Font& font)
{
    const TextMetrics& m = font.metrics();
    // At least 1, so that a font reporting zero metrics does not shrink a whole dialog to nothing.
    return {std::max(1, m.averageCharWidth), std::max(1, m.height)};
}

int unitsToPixelsX(int units, DialogBaseUnits base) { return scale(units, base.x, 4); }
int unitsToPixelsY(int units, DialogBaseUnits base) { return scale(units, base.y, 8); }

Rect mapDialogRect(int x, int y, int cx, int cy, DialogBaseUnits base)
{
    return Rect::ofSize(unitsToPixelsX(x, base), unitsToPixelsY(y, base), unitsToPixelsX(cx, base),
                        unitsToPixelsY(cy, base));
}

}  // namespace platform
