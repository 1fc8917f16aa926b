// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/script/SettingsDialogs.h"

#include "platform/dialogs/DialogTemplates.h"
#include "platform/ui/Controls.h"

#include <cstdint>
#include <utility>

namespace resources {

void registerSettingsDialogTemplates()
{
    using namespace platform;

    constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
    constexpr std::uint32_t dialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

    // The eight samples are no controls: the dialog procedure draws them
    // above the buttons.
    DialogTemplate deck;
    deck.name = "DECK";
    deck.x = 26;
    deck.y = 39;
    deck.cx = 150;
    deck.cy = 105;
    deck.style = dialogStyle;
    deck.caption = "Change Deck";
    deck.items = {
        {"BUTTON", "Ok", 101, 23, 83, 31, 14, child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 102, 93, 83, 34, 14, child | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
    };
    DialogTemplate look = deck;
    DialogTemplates::instance().add(std::move(deck));

    // The same with the choice of how a larger window is drawn and of the
    // faces for colour-blind eyes, below the samples, and the buttons lower.
    look.name = "DECKLOOK";
    look.cy = 133;
    look.items = {
        {"BUTTON", "Ok", 101, 23, 112, 31, 14, child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 102, 93, 112, 34, 14, child | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Classic pixel art", 103, 23, 79, 104, 12, child | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Faces for colour-blind eyes", 104, 23, 93, 120, 12,
         child | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    };
    DialogTemplates::instance().add(std::move(look));

    // Ok is an ordinary push button, so Enter accepts nothing here; the
    // check boxes are plain ones, which the procedure checks and clears.
    DialogTemplate preference;
    preference.name = "PREFERENCE";
    preference.x = 37;
    preference.y = 47;
    preference.cx = 172;
    preference.cy = 65;
    preference.style = dialogStyle;
    preference.caption = "Preference";
    preference.items = {
        {"BUTTON", "Ok", 101, 14, 41, 37, 14, child | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 102, 67, 41, 37, 14, child | BS_PUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "Help", 103, 121, 41, 37, 14, child | BS_PUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "Status bar", 110, 14, 8, 52, 12, child | BS_CHECKBOX | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Beep on error", 111, 14, 21, 61, 12, child | BS_CHECKBOX | WS_TABSTOP},
        {"BUTTON", "Auto-deal on start", 108, 92, 8, 72, 12, child | BS_CHECKBOX | WS_TABSTOP},
        {"BUTTON", "Timed game", 109, 92, 21, 56, 12, child | BS_CHECKBOX | WS_TABSTOP},
    };
    DialogTemplates::instance().add(std::move(preference));
}

}  // namespace resources
