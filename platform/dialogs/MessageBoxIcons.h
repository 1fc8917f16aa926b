// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three 32 x 32 message-box icons, drawn in code: a yellow triangle with
// "!", a red disc with a white cross, a speech balloon with "?".

#include "platform/gdi/DeviceContext.h"

namespace platform {

inline constexpr int kMessageBoxIconSize = 32;

// Draws the icon that the MB_ICONMASK bits of style name at `at`; draws
// nothing for a style without an icon.
void drawMessageBoxIcon(DeviceContext& dc, Point at, unsigned style);

}  // namespace platform
