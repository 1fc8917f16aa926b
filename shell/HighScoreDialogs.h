// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Hall of Fame's two dialogs. "WINNER" asks a player who ranked a high
// score for a name and puts the entry into the table and its file;
// "SCORE" shows the table and can erase it. Both draw the trophy beside
// their controls.

#include "engine/GameState.h"
#include "engine/Settings.h"
#include "platform/ui/Messages.h"
#include "records/HighScoreTable.h"

#include <string_view>

namespace platform {
class ResourceModule;
class Window;
}  // namespace platform

namespace kovani {

inline constexpr std::string_view kHighScoresCaption = "Kovani High Scores";
inline constexpr std::string_view kEraseQuestion = "Erase all high scores?";

class HighScoreDialogs {
public:
    // "WINNER".
    static constexpr int kNameId = 101;
    static constexpr int kWinnerOkId = 102;
    // "SCORE".
    static constexpr int kListId = 101;
    static constexpr int kScoresOkId = 102;
    static constexpr int kEraseId = 103;
    // The points line up at this many dialog units into the list.
    static constexpr int kPointsTabStop = 100;

    // The Erase button also sets the running game's score to 0.
    HighScoreDialogs(HighScoreTable& table, GameState& state, const Settings& settings,
                     const platform::ResourceModule& resources);

    // Ok (or Enter) enters the finalScore of the state under the typed name
    // and ends the dialog with 1; Close from the system menu ends it with 0
    // and enters nothing. Esc does nothing.
    platform::LResult winnerDialogProc(platform::Window* dialog, unsigned message, platform::WParam wParam,
                                       platform::LParam lParam);

    // Ok, Esc and a confirmed Erase end the dialog with 1, Close with 0;
    // Enter as Ok too, but not in the classic game.
    platform::LResult highScoresDialogProc(platform::Window* dialog, unsigned message, platform::WParam wParam,
                                           platform::LParam lParam);

    // Draws the bitmap "TROPHY" at its own size at (x, y) of the dialog's
    // client area, at once.
    void drawTrophy(platform::Window* dialog, int x, int y) const;

private:
    void acceptWinner(platform::Window* dialog);
    void fillHighScoreList(platform::Window* dialog) const;
    void eraseHighScores(platform::Window* dialog);

    HighScoreTable& table_;
    GameState& state_;
    const Settings& settings_;
    const platform::ResourceModule& resources_;
};

}  // namespace kovani
