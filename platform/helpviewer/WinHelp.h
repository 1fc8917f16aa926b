// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's way into its help window.
//
//   HELP_KEY         opens `file` (a path the caller has resolved) at the
//                    topic whose keyword matches `keyword`.
//   HELP_HELPONHELP  shows the help window's own page on using help,
//                    whatever `file` says.
//   HELP_QUIT        closes the help window if it is open.
//
// Returns nonzero when the request was carried out: the help window opened,
// or was open and moved to the topic and came to the top; HELP_QUIT always
// returns 1. Returns 0 when the request was refused (the file is missing or
// not a help file, the keyword is unknown, the command is not one of the
// three); the help window then tells the player why in a message box of its
// own, captioned "Kovani Help", so the caller shows nothing.

#include "platform/ui/Controls.h"

#include <string_view>

namespace platform {

class Window;

int winHelp(Window* owner, std::string_view file, unsigned command, std::string_view keyword);

}  // namespace platform
