// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of the Hall of Fame: "WINNER", which takes the name of a
// player who ranked a high score, and "SCORE", which shows the table. Both
// leave room on the left for the trophies their procedures draw.

#include "resources/script/GameResources.h"

#include "platform/dialogs/DialogTemplates.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"

#include <cstdint>
#include <utility>

namespace resources {

void registerScoreDialogTemplates()
{
    using namespace platform;
    constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
    constexpr std::uint32_t dialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

    // The name field does not scroll: a name ends where the field is full.
    DialogTemplate winner;
    winner.name = "WINNER";
    winner.x = 21;
    winner.y = 35;
    winner.cx = 182;
    winner.cy = 82;
    winner.style = dialogStyle;
    winner.caption = "Winner";
    winner.items = {
        {"EDIT", "", 101, 16, 63, 96, 12, child | WS_BORDER | WS_GROUP | WS_TABSTOP | ES_LEFT},
        {"BUTTON", "Ok", 102, 126, 62, 41, 14, child | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"STATIC", "Enter your name:", -1, 15, 53, 61, 8, child | SS_LEFT | WS_GROUP},
        {"STATIC", "Congratulations !!", -1, 46, 11, 99, 8, child | SS_CENTER | WS_GROUP},
        {"STATIC", "You have ranked a high score.", -1, 35, 24, 113, 8, child | SS_CENTER | WS_GROUP},
        {"STATIC", "You deserve a place in The Hall of Fame.", -1, 25, 35, 141, 8, child | SS_CENTER | WS_GROUP},
    };
    DialogTemplates::instance().add(std::move(winner));

    // The list keeps the table's order, best first, and lines the points
    // up on a tab stop.
    DialogTemplate score;
    score.name = "SCORE";
    score.x = 38;
    score.y = 24;
    score.cx = 181;
    score.cy = 132;
    score.style = dialogStyle;
    score.caption = "High Scores";
    score.items = {
        {"BUTTON", "Ok", 102, 13, 109, 109, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
        {"BUTTON", "Erase", 103, 133, 109, 36, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
        {"LISTBOX", "", 101, 38, 17, 131, 83,
         child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS | LBS_USETABSTOPS},
        {"STATIC", "Name", -1, 45, 6, 28, 8, child | SS_LEFT | WS_GROUP},
        {"STATIC", "Points", -1, 139, 6, 30, 8, child | SS_LEFT | WS_GROUP},
    };
    DialogTemplates::instance().add(std::move(score));
}

}  // namespace resources
