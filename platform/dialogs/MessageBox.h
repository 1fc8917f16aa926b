// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Message boxes and the beep.

#include <string_view>

namespace platform {

class Window;

// Shows a modal box owned by `owner` (or by no window): the icon of the
// MB_ICON bits, the text wrapped to fit, and OK, or Yes and No with MB_YESNO
// (Yes the default, or No with MB_DEFBUTTON2). Enter answers the default
// button; Esc and the close button answer OK in a box with only OK, No in a
// Yes/No box whose default is No, and do nothing in another Yes/No box.
// MB_SYSTEMMODAL disables every window, not just the owner. Returns IDOK,
// IDYES or IDNO; 0 when the box could not be made.
int messageBox(Window* owner, std::string_view text, std::string_view caption, unsigned style);

// A short beep (the argument, the kind of sound, is not told apart). Where
// no sound can be made it does nothing.
void messageBeep(int type);

}  // namespace platform
