// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sizes of the window furniture, in one place. A top-level window's
// outer size includes the caption that the desktop draws; everything below
// it (menu bar, client area) is drawn by us into the window's surface.

namespace platform::metrics {

inline constexpr int kCaptionHeight = 20;  // drawn by the desktop, part of the outer size
inline constexpr int kMenuBarHeight = 20;
inline constexpr int kBorder = 1;          // WS_BORDER: one black line
inline constexpr int kDoubleClickMs = 500;
inline constexpr int kDoubleClickDistance = 4;
inline constexpr int kDefaultX = 40;       // where CW_USEDEFAULT places a window
inline constexpr int kDefaultY = 40;

}  // namespace platform::metrics
