// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Modal dialogs made from templates: dialogBox runs one until its procedure
// calls endDialog. The dialog's window procedure offers every message to the
// dialog procedure first and does the default dialog handling for what the
// procedure leaves (returns 0 for).

#include "platform/dialogs/DialogTemplate.h"
#include "platform/ui/Messages.h"

#include <functional>
#include <string_view>

namespace platform {

class Window;
class WindowSystem;
struct Msg;

// Returns nonzero when it handled the message. For WM_INITDIALOG a nonzero
// result asks for the focus on the first tab stop.
using DialogProc = std::function<LResult(Window*, unsigned, WParam, LParam)>;

inline constexpr std::string_view kDialogClassName = "KovaniDialog";

// Registers the dialog window class (once; later calls do nothing).
bool registerDialogClass(WindowSystem& system);

// Runs the named dialog (any letter case) owned by `owner`, which takes no
// input meanwhile but goes on getting timers and paints. Returns the value
// given to endDialog, -1 when the template is missing or the dialog or one of
// its controls cannot be made, and 0 when the dialog went away without
// endDialog (the session ended).
[[nodiscard]] int dialogBox(std::string_view templateName, Window* owner, DialogProc proc);
[[nodiscard]] int dialogBox(const DialogTemplate& dialog, Window* owner, DialogProc proc);

// Ends the modal loop of the dialog with `result`; the dialog window goes
// when the loop returns. False when `dialog` is no running dialog.
bool endDialog(Window* dialog, int result);

// WM_SYSCOMMAND as the game's dialogs take it: the system menu's Close (or
// Alt+F4) ends the dialog with 0 and answers 1; any other system command is
// left to the default handling (0). The default handling alone ends no
// dialog.
LResult endDialogOnClose(Window* dialog, WParam wParam);

// The dialog keys: Tab and Shift+Tab over tab stops, arrows within a group,
// Enter for the default push button (IDOK without one), Esc for IDCANCEL,
// Alt+F4 for SC_CLOSE, and a button's mnemonic letter. True when the message
// was taken and must not be dispatched.
bool isDialogMessage(Window* dialog, Msg& msg);

}  // namespace platform
