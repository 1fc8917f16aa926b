// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The colours of the window furniture: windows, dialogs and the status strip
// on white with black text, light grey buttons with white and dark grey
// edges, the selection in navy with white text, grayed text in dark grey.

#include "platform/gdi/Colour.h"

namespace platform::colours {

inline constexpr ColorRef kWindow = rgb(255, 255, 255);
inline constexpr ColorRef kWindowText = rgb(0, 0, 0);
inline constexpr ColorRef kButtonFace = rgb(192, 192, 192);
inline constexpr ColorRef kButtonHighlight = rgb(255, 255, 255);
inline constexpr ColorRef kButtonShadow = rgb(128, 128, 128);
inline constexpr ColorRef kButtonText = rgb(0, 0, 0);
inline constexpr ColorRef kHighlight = rgb(0, 0, 128);
inline constexpr ColorRef kHighlightText = rgb(255, 255, 255);
inline constexpr ColorRef kGrayText = rgb(128, 128, 128);
inline constexpr ColorRef kFrame = rgb(0, 0, 0);
inline constexpr ColorRef kMenu = rgb(255, 255, 255);
inline constexpr ColorRef kMenuText = rgb(0, 0, 0);

}  // namespace platform::colours
