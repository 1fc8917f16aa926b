// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few calls the rules make upward: drawing a card at once, graying a menu
// item, showing a message. The engine declares them; the shell provides them,
// so the rules run and are tested without any window.

#include <cstdint>

namespace kovani {

// Menu command ids, shared by the menu, the accelerators and the status hints.
namespace command {
inline constexpr int Deal = 101;
inline constexpr int Undo = 102;
inline constexpr int HighScores = 103;
inline constexpr int Exit = 104;
inline constexpr int Restore = 105;
inline constexpr int Save = 106;
inline constexpr int Pause = 107;
// Deviation: commands the classic game did not have (menu items shown only
// when the game is not asked to be classic).
inline constexpr int DealNumber = 108;
inline constexpr int Hint = 109;
inline constexpr int Redo = 110;
inline constexpr int Restart = 111;
inline constexpr int BackToWinnable = 112;
inline constexpr int Deck = 201;
inline constexpr int Preference = 202;
inline constexpr int Remove = 203;
inline constexpr int Statistics = 204;  // an addition, as DealNumber and Hint
inline constexpr int Speech = 205;      // an addition too
inline constexpr int HelpIndex = 301;
inline constexpr int HelpHowToPlay = 302;
inline constexpr int HelpCommands = 303;
inline constexpr int HelpUsingHelp = 304;
inline constexpr int About = 305;
}  // namespace command

// Indices into the table of the game's messages.
enum class Message : int {
    NoMoreCards = 0,
    Won = 1,
    GameOver = 2,
    GraphicError = 3,
    FileIoError = 4,
    MemoryError = 5,
    CannotCreateGameFile = 6,
    CannotOpenGameFile = 7,
    WildcardsNotAllowed = 8,
    FileExistsOverwrite = 9,
    NotAGameFile = 10,
};

enum class MessageIcon { Exclamation, Stop, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

class GameHost {
public:
    virtual ~GameHost() = default;

    // Draws a 56 x 56 image into the main window at once: a face 1..52 from
    // the face cache, or any other bitmap (a back, a marker) by its id.
    virtual void drawCardNow(std::uint16_t face, int x, int y) = 0;
    virtual void drawBitmapNow(int bitmapId, int x, int y) = 0;

    virtual void setMenuItemEnabled(int commandId, bool enabled) = 0;

    virtual MessageAnswer showMessage(Message message, MessageIcon icon, MessageButtons buttons, bool beep) = 0;

    // The sprite of lifted cards, for the glides the rules ask for: made
    // `height` pixels tall from the run at sourceColumn, sourceSlot and
    // runLength; glided from a pointer position to dragCard's recorded
    // place; released. And the mouse capture given back.
    virtual void createSprite(int height) = 0;
    virtual void glideSprite(int fromX, int fromY) = 0;
    virtual void releaseSprite() = 0;
    virtual void releaseCapture() = 0;
};

}  // namespace kovani
