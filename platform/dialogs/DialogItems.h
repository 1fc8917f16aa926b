// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reaching a dialog's controls by their ids.

#include "platform/ui/Messages.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Window;

// The dialog's control with that id; null when there is none.
[[nodiscard]] Window* getDlgItem(Window* dialog, int id);

// The control's text, cut to at most maxChars characters. Empty when the
// control is missing.
[[nodiscard]] std::string getDlgItemText(Window* dialog, int id, std::size_t maxChars = std::string::npos);
// Sets the control's text (WM_SETTEXT); false when the control is missing.
bool setDlgItemText(Window* dialog, int id, std::string_view text);
// The control's text as a decimal number (blanks around it allowed); none
// when it is missing, not a number or out of range.
[[nodiscard]] std::optional<int> getDlgItemInt(Window* dialog, int id);

// BM_SETCHECK and BM_GETCHECK on a check box.
bool checkDlgButton(Window* dialog, int id, bool checked);
[[nodiscard]] bool isDlgButtonChecked(Window* dialog, int id);

// Sends the message to the control; 0 when the control is missing.
LResult sendDlgItemMessage(Window* dialog, int id, unsigned message, WParam wParam = 0, LParam lParam = 0);

}  // namespace platform
