// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog of the game's records: "FILEIO", which chooses the saved game
// to restore or the file to save to.

#include "resources/script/GameResources.h"

#include "platform/dialogs/DialogTemplates.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"

namespace resources {

void registerRecordDialogTemplates()
{
    using namespace platform;
    constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
    constexpr std::uint32_t list = child | WS_BORDER | WS_VSCROLL | WS_GROUP | WS_TABSTOP | LBS_SORT | LBS_NOTIFY;

    DialogTemplate fileio;
    fileio.name = "FILEIO";
    fileio.x = 20;
    fileio.y = 41;
    fileio.cx = 193;
    fileio.cy = 92;
    fileio.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    fileio.caption = "";  // set by the dialog for its mode
    fileio.fontPointSize = 8;
    fileio.fontName = "Ms Sans Serif";
    fileio.items = {
        {"EDIT", "", 103, 46, 6, 131, 12, child | WS_BORDER | WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL},
        {"LISTBOX", "", 104, 9, 31, 56, 59, list},
        {"LISTBOX", "", 105, 80, 39, 56, 49, list},
        {"BUTTON", "Ok", 101, 151, 46, 33, 14, child | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", 102, 151, 69, 33, 14, child | WS_TABSTOP},
        {"STATIC", "Filename:", -1, 7, 8, 36, 8, child | WS_GROUP | SS_LEFT},
        {"STATIC", "", 106, 75, 23, 109, 11, child | WS_GROUP | SS_LEFT},
    };
    DialogTemplates::instance().add(std::move(fileio));
}

}  // namespace resources
