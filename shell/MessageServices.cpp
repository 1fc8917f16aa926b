// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MessageServices.h"

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/menus/MenuFunctions.h"
#include "platform/ui/Controls.h"

namespace kovani {

int showMessage(platform::Window* owner, int beep, int index, unsigned styles)
{
    if (beep != 0) {
        platform::messageBeep(-1);
    }
    // Indices come from the program's own callers; one outside the table
    // would be a bug, and shows nothing rather than reading past it.
    if (index < 0 || index >= static_cast<int>(MessageTable.size())) {
        return platform::IDOK;
    }
    return platform::messageBox(owner, MessageTable[static_cast<std::size_t>(index)], kMessageCaption, styles);
}

void setMenuItemEnabled(platform::Window* window, int commandId, int enable)
{
    static constexpr unsigned flags[2] = {platform::MF_GRAYED, platform::MF_ENABLED};
    platform::enableMenuItem(platform::getMenu(window), commandId,
                             platform::MF_BYCOMMAND | flags[enable != 0 ? 1 : 0]);
}

int runDialog(platform::Window* owner, std::string_view name, DialogProc proc)
{
    const int result = platform::dialogBox(name, owner, std::move(proc));
    if (result == -1) {
        platform::messageBox(nullptr, "Unable to display dialog", "System Error",
                             platform::MB_SYSTEMMODAL | platform::MB_ICONSTOP);
        return 0;
    }
    return result;
}

}  // namespace kovani
