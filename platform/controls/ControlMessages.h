// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Messages of the edit field and the list box beyond the ones the game's
// dialogs send: the control font, and queries of what a control shows
// (the first visible character or line, a character's position). Dialog
// code sets a dialog font on its controls with WM_SETFONT.

#include "platform/ui/Messages.h"

namespace platform {

// wParam: const Font* (null: the system font); lParam: nonzero to redraw now.
// The caller keeps the font alive as long as the control uses it.
inline constexpr unsigned WM_SETFONT = 0x0030;
// Answers the const Font* last set, or 0 for the system font.
inline constexpr unsigned WM_GETFONT = 0x0031;

// Single-line edit: the index of the first character that is at least
// partly visible.
inline constexpr unsigned EM_GETFIRSTVISIBLELINE = 0x00CE;
// Single-line edit: the client position (x, y) of the character at wParam,
// packed as makeLParam(x, y); -1 when the index lies past the text.
inline constexpr unsigned EM_POSFROMCHAR = 0x00D6;

// List box: the index of the item on the first visible line, and the item to
// scroll to the first line (LB_ERR when out of range).
inline constexpr unsigned LB_GETTOPINDEX = 0x018E;
inline constexpr unsigned LB_SETTOPINDEX = 0x0197;

}  // namespace platform
