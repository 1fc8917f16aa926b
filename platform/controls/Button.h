// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the BUTTON class offers beyond the shared control constants.

namespace platform {

// Clicks the button as a press and release of the mouse would: an automatic
// check box toggles, and the parent gets WM_COMMAND with BN_CLICKED.
inline constexpr unsigned BM_CLICK = 0x00F5;

// BM_GETCHECK and BM_SETCHECK values.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

}  // namespace platform
