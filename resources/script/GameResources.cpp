// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/script/GameResources.h"

#include "engine/GameHost.h"
#include "platform/dialogs/DialogTemplates.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Device.h"
#include "resources/script/SettingsDialogs.h"

namespace resources {

using platform::MenuItemTemplate;
namespace command = kovani::command;

// Builds the menu bar anew on each call. The classic items come first and the additions are then
// inserted by position, so the order of the insertions matters. Command ids tie each item to its
// key in kovaniAccelerators() and its description in kovaniStrings(). Pass the same `additions` to
// kovaniAccelerators(), or the menu will name keys that do nothing.
std::vector<MenuItemTemplate> kovaniMenu(bool additions)
{
    // The text after the tab only shows the key; the key itself works through
    // kovaniAccelerators(), so change both together. The letter after & is different for every
    // item of a menu, additions included, and a new item should keep it so.
    std::vector<MenuItemTemplate> game = {
        MenuItemTemplate::command("&Deal\tF2", command::Deal),
        MenuItemTemplate::separator(),
        MenuItemTemplate::command("&Restore...", command::Restore),
        MenuItemTemplate::command("&Save...", command::Save),
        MenuItemTemplate::separator(),
        MenuItemTemplate::command("&Undo\tBksp", command::Undo),
        MenuItemTemplate::command("&Pause\tF3", command::Pause),
        MenuItemTemplate::command("&High Scores...", command::HighScores),
        MenuItemTemplate::separator(),
        MenuItemTemplate::command("&Exit\tAlt+X", command::Exit),
    };
    if (additions) {
        // Deviation: Deal Number and Hint, which the classic game did not
        // have, sit beside Deal and Undo.
        game.insert(game.begin() + 1, MenuItemTemplate::command("Deal &Number...", command::DealNumber));
        // Deviation: the classic Undo took back one move of a card onto
        // another; every step is taken back and played again here, and a
        // deal is played again from its start.
        game.insert(game.begin() + 7, MenuItemTemplate::command("Red&o\tCtrl+Y", command::Redo));
        // These positions count the items already inserted. Deal Number moved Undo from 5 to 6, so
        // Redo went in at 7, and Restart, Hint and Back to a Winnable Position follow at 8, 9 and
        // 10, which pushes Pause down to 11. An item added above them shifts all of these numbers.
        game.insert(game.begin() + 8, MenuItemTemplate::command("Res&tart\tF5", command::Restart));
        game.insert(game.begin() + 9, MenuItemTemplate::command("H&int\tH", command::Hint));
        // Deviation: the solver takes a lost game back to where it could
        // still be won.
        game.insert(game.begin() + 10,
                    MenuItemTemplate::command("&Back to a Winnable Position\tShift+Bksp", command::BackToWinnable));
    }
    std::vector<MenuItemTemplate> other = {
        MenuItemTemplate::command("&Deck...", command::Deck),
        MenuItemTemplate::command("&Preference...", command::Preference),
        MenuItemTemplate::command("&Remove\tF10", command::Remove),
    };
    if (additions) {
        // Deviation: the statistics, beside the Hall of Fame.
        other.push_back(MenuItemTemplate::command("&Statistics...", command::Statistics));
        // Deviation: the game can speak, for a player who plays by ear.
        other.push_back(MenuItemTemplate::command("Spee&ch", command::Speech));
    }
    return {
        MenuItemTemplate::popup("&Game", std::move(game)),
        MenuItemTemplate::popup("&Other", std::move(other)),
        MenuItemTemplate::popup("&Help",
                                {
                                    MenuItemTemplate::command("&Index\tF1", command::HelpIndex),
                                    MenuItemTemplate::command("&How to play", command::HelpHowToPlay),
                                    MenuItemTemplate::command("&Commands", command::HelpCommands),
                                    MenuItemTemplate::command("&Using help", command::HelpUsingHelp),
                                    MenuItemTemplate::separator(),
                                    MenuItemTemplate::command("&About Kovani...", command::About),
                                }),
    };
}

// Gives the keys that work without opening a menu. An entry is a key, its modifiers (0 for none)
// and the command it sends, the same ids the menu items send.
platform::AcceleratorTable kovaniAccelerators(bool additions)
{
    using platform::modifier::Alt;
    std::vector<platform::Accelerator> entries = {
        {platform::VK_F1, 0, command::HelpIndex},
        {platform::VK_F2, 0, command::Deal},
        {platform::VK_F3, 0, command::Pause},
        {platform::VK_BACK, 0, command::Undo},
        {'X', Alt, command::Exit},
        {platform::VK_F10, 0, command::Remove},
    };
    if (additions) {
        using platform::modifier::Control;
        using platform::modifier::Shift;
        // Undo and Redo each have two keys here, while the menu has room to show one: Backspace
        // for Undo and Ctrl+Y for Redo.
        entries.push_back({'H', 0, command::Hint});
        entries.push_back({'Z', Control, command::Undo});
        entries.push_back({'Z', Control | Shift, command::Redo});
        entries.push_back({'Y', Control, command::Redo});
        entries.push_back({platform::VK_F5, 0, command::Restart});
        // Differs from the classic Undo entry only by Shift, so the two rely on modifiers being
        // compared and not just the key.
        entries.push_back({platform::VK_BACK, Shift, command::BackToWinnable});
    }
    return platform::AcceleratorTable(std::move(entries));
}

// Describes every command of the menus, additions included, whether or not the menu was built with
// them. A new command needs a line here as well. The table is built once, and the reference stays
// good until the program ends.
const platform::StringTable& kovaniStrings()
{
    static const platform::StringTable strings{
        {command::Deal, "Deal a new game"},
        {command::Undo, "Undo last movement"},
        {command::HighScores, "Display the high scores"},
        {command::Exit, "Exit the game"},
        {command::Restore, "Restore a saved game"},
        {command::Save, "Save a game"},
        {command::Pause, "Pause or resume the game"},
        {command::DealNumber, "Deal a game by its number"},
        {command::Hint, "Show a move of a winning line"},
        {command::Redo, "Redo the last movement undone"},
        {command::Restart, "Play the deal again from its start"},
        {command::BackToWinnable, "Go back to the latest position that can be won"},
        {command::Statistics, "Display the games played and won"},
        {command::Speech, "Say the game aloud"},
        {command::Deck, "Choose a new deck design"},
        {command::Preference, "Change default settings"},
        {command::Remove, "Remove a completed card set"},
        {command::HelpIndex, "Display online help topics"},
        {command::HelpHowToPlay, "Details on how to play the game"},
        {command::HelpCommands, "Display keyboard commands"},
        {command::HelpUsingHelp, "Help on using the Help system"},
        {command::About, "Display version information"},
    };
    return strings;
}

// Fills the shared DialogTemplates registry, partly here and partly through the three functions it
// calls. The dialogs are found by name, so this has to run before any of them is opened. An item
// lists its class, text, id, position, size and style; ids need to be unique only within one
// dialog, which is why 101 appears in all three below.
void registerDialogTemplates()
{
    registerSettingsDialogTemplates();

    using platform::DialogItemTemplate;
    using namespace platform;

    constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
    constexpr std::uint32_t dialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

    DialogTemplate about;
    about.name = "ABOUT";
    about.x = 48;
    about.y = 30;
    about.cx = 166;
    about.cy = 150;
    about.style = dialogStyle;
    about.caption = "About Kovani";
    // With SS_ICON the text is the name of an icon resource, not words to show. The id -1 marks
    // items that no code needs to find again. The button's id is 101 and not IDOK, so whatever
    // handles this dialog must look for 101.
    about.items = {
        {"STATIC", "KOVANI", -1, 76, 5, 16, 16, child | SS_ICON},
        {"STATIC", "KOVANI  v1.10", -1, 12, 24, 142, 8, child | SS_CENTER | WS_GROUP},
        {"STATIC", "A patience game for two decks", -1, 12, 40, 142, 8, child | SS_CENTER | WS_GROUP},
        {"STATIC", "and one player.", -1, 12, 50, 142, 8, child | SS_CENTER | WS_GROUP},
        {"STATIC", "Build the runs, clear the board", -1, 12, 66, 142, 8, child | SS_CENTER | WS_GROUP},
        {"STATIC", "and enter the Hall of Fame.", -1, 12, 76, 142, 8, child | SS_CENTER | WS_GROUP},
        {"STATIC", "Made for today's desktop", -1, 12, 94, 142, 8, child | SS_CENTER | WS_GROUP},
        {"STATIC", "by the Kovani developers.", -1, 12, 104, 142, 8, child | SS_CENTER | WS_GROUP},
        {"BUTTON", "Ok", 101, 66, 131, 34, 14, child | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
    };
    DialogTemplates::instance().add(std::move(about));

    // Deviation: the classic game could not deal a chosen game. The number
    // field holds the number of the deal in play, selected, so that typing
    // replaces it.
    DialogTemplate dealNumber;
    dealNumber.name = "DEALNUMBER";
    dealNumber.x = 40;
    dealNumber.y = 40;
    dealNumber.cx = 160;
    dealNumber.cy = 62;
    dealNumber.style = dialogStyle;
    dealNumber.caption = "Deal Number";
    // The order of the items matters: the label's & letter moves the focus to the next control
    // that can take it, which must be the number field, and Tab follows the same order. The range
    // is only stated in the label; nothing in the template enforces it.
    dealNumber.items = {
        {"STATIC", "&Deal number (1 to 2147483647):", -1, 12, 10, 136, 8, child | SS_LEFT | WS_GROUP},
        {"EDIT", "", 101, 12, 22, 70, 12, child | WS_BORDER | WS_GROUP | WS_TABSTOP | ES_LEFT},
        {"BUTTON", "Ok", IDOK, 30, 42, 40, 14, child | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 90, 42, 40, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
    };
    DialogTemplates::instance().add(std::move(dealNumber));

    // Deviation: the statistics, which the classic game did not keep: a
    // figure a row, its value on the right, then Reset and Ok.
    DialogTemplate statistics;
    statistics.name = "STATISTICS";
    statistics.x = 40;
    statistics.y = 24;
    statistics.cx = 170;
    statistics.cy = 142;
    statistics.style = dialogStyle;
    statistics.caption = "Statistics";
    // The order sets the ids of the value fields: "Games played:" has 101 and "Fewest moves:" 109.
    // Moving a figure here means moving it in the code that fills the values too.
    const char* const figures[] = {"Games played:",          "Games won:",   "Win rate:",
                                   "Current streak:",        "Longest winning streak:",
                                   "Longest losing streak:", "Best score:",  "Best time:",
                                   "Fewest moves:"};
    int row = 0;
    for (const char* figure : figures) {
        // Rows are 11 apart: the first is at 8 and the ninth at 96, ending at 104, clear of the
        // buttons at 120.
        const int y = 8 + 11 * row;
        statistics.items.push_back({"STATIC", figure, -1, 10, y, 96, 8, child | SS_LEFT | WS_GROUP});
        // The dash stands until a value is set. A tenth row would get the id 110, which Reset
        // already has.
        statistics.items.push_back({"STATIC", "-", 101 + row, 106, y, 54, 8, child | SS_RIGHT | WS_GROUP});
        ++row;
    }
    statistics.items.push_back(
        {"BUTTON", "&Reset", 110, 24, 120, 44, 14, child | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON});
    // Ok is the default button, so Enter closes the dialog and does not reset the figures.
    statistics.items.push_back({"BUTTON", "Ok", IDOK, 102, 120, 44, 14, child | WS_TABSTOP | BS_DEFPUSHBUTTON});
    DialogTemplates::instance().add(std::move(statistics));
    registerRecordDialogTemplates();
    registerScoreDialogTemplates();
}

}  // namespace resources
