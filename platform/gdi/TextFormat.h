// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Format flags of DeviceContext::drawText, with the classic values.

namespace platform::dt {

inline constexpr unsigned Left = 0x0000;
inline constexpr unsigned Top = 0x0000;
inline constexpr unsigned Center = 0x0001;
inline constexpr unsigned Right = 0x0002;
inline constexpr unsigned VCenter = 0x0004;  // with SingleLine only, as on the classic platform
inline constexpr unsigned Bottom = 0x0008;   // with SingleLine only
inline constexpr unsigned WordBreak = 0x0010;
inline constexpr unsigned SingleLine = 0x0020;
inline constexpr unsigned ExpandTabs = 0x0040;  // tab stops every 8 average character widths
inline constexpr unsigned NoClip = 0x0100;
// Our own flag: "&x" draws x underlined and hides the '&'; "&&" draws one '&'.
// Menus and dialog controls use it for their keyboard mnemonics.
inline constexpr unsigned Mnemonic = 0x10000;

}  // namespace platform::dt
