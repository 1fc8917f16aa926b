// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Resizing a picture by area averaging: the way a rendition drawn for one
// scale is brought to another without losing its edges or its tones.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Geometry.h"

namespace platform {

// Each pixel of the result is the mean colour of the source over the square
// the pixel covers when the source is stretched over the result, shares of
// partly covered source pixels counted exactly. Works both ways (a reduction
// averages many pixels, a magnification blends neighbours only at the seams)
// and copies the source exactly at its own size. An empty source or size, or
// one beyond Bitmap::kMaxSide, gives an empty bitmap.
[[nodiscard]] Bitmap resampleArea(const Bitmap& source, Size size);

}  // namespace platform
