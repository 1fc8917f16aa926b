// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state of the game in play: fixed tables indexed by small integers and
// nothing allocated during play. Cards are named by their card index 1..104
// (the order in which they leave the shuffled deck), columns by 0..9 and
// foundations by 0..7. Entry 0 of every table is a sentinel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kovani {

inline constexpr int kCardCount = 104;
inline constexpr int kFaceCount = 52;
inline constexpr int kColumnCount = 10;
inline constexpr int kFoundationCount = 8;
// A column has room for every card of the game, so no sequence of deals and
// moves can overrun its table, however unlikely a column of 53 cards is.
inline constexpr int kColumnSlots = kCardCount + 1;
inline constexpr int kFoundationCards = 13;
inline constexpr int kCardSize = 56;
// The caption buffers hold 29 bytes of text and a terminator.
inline constexpr std::size_t kCaptionSize = 30;

// Image ids of the markers shown by an empty foundation and an empty stock.
inline constexpr std::uint16_t kEmptyPileMarker = 301;
inline constexpr std::uint16_t kStockEmptyMarker = 302;

// Back image ids by deck number.
inline constexpr std::array<std::uint16_t, 8> deckBackIds = {101, 102, 103, 104, 201, 202, 203, 204};

// Board geometry, in client pixels of the main window.
inline constexpr int kColumnLeft = 15;
inline constexpr int kColumnPitch = 65;
inline constexpr int kTopRowY = 10;
inline constexpr int kTableauTop = 75;
inline constexpr int kEmptyTopY = 60;
inline constexpr int kFaceUpStep = 15;
inline constexpr int kFaceDownStep = 5;
inline constexpr int kOpeningTopY = 85;
inline constexpr int kStockX = 600;
inline constexpr int kStockY = 10;

// Any face value above 52 is a back: the card lies face down.
constexpr bool isFaceDown(std::uint16_t face) { return face > kFaceCount; }
constexpr int colourOf(int face) { return (face - 1) / 13; }  // 0 red, 1 blue, 2 green, 3 purple
constexpr int valueOf(int face) { return (face - 1) % 13 + 1; }
constexpr int columnXOf(int column) { return kColumnLeft + kColumnPitch * column; }

struct CardRecord {
    std::uint16_t face = 0;     // image id: 1..52 face up, a back id when face down
    std::int16_t x = 0;         // client x of the left edge
    std::int16_t y = 0;         // client y of the top edge
    std::uint16_t strip = 0;    // height of the band in which a press hits the card
    std::uint16_t covered = 0;  // 1 when a card lies on it, and on a foundation

    bool operator==(const CardRecord&) const = default;
};

struct Column {
    std::uint16_t count = 0;
    std::array<std::uint16_t, kColumnSlots> slots{};  // slots[0] is always 0

    [[nodiscard]] std::uint16_t top() const { return slots[count]; }
    bool operator==(const Column&) const = default;
};

struct Foundation {
    std::array<std::uint16_t, kFoundationCards + 1> cards{};  // cards[0] is the empty marker
    bool operator==(const Foundation&) const = default;
};

struct UndoRecord {
    std::uint16_t fromColumn = 0;
    std::uint16_t fromCount = 0;
    std::uint16_t toColumn = 0;
    std::uint16_t toCount = 0;
    bool operator==(const UndoRecord&) const = default;
};

struct Point16 {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool operator==(const Point16&) const = default;
};

struct GameState {
    std::array<CardRecord, kCardCount + 1> cards{};
    std::array<Column, kColumnCount> columns{};
    std::array<std::uint16_t, kCardCount + 1> deckOrder{};
    std::array<Foundation, kFoundationCount> foundations{};
    std::array<std::uint16_t, kFoundationCount> foundationCounts{};
    UndoRecord undo{};

    std::array<std::int16_t, kColumnCount> columnX{};
    std::array<std::int16_t, kColumnCount> topY{};
    std::int16_t stockX = 0;
    std::int16_t stockY = 0;

    // Counters.
    std::uint16_t dealtCount = 0;
    std::int16_t score = 0;
    std::int16_t finalScore = 0;
    std::uint16_t moveCount = 0;
    std::int16_t elapsedTime = 0;

    // Flags, 0 or 1.
    std::uint16_t stockEmpty = 0;
    std::uint16_t removeAvailable = 0;
    std::uint16_t undoAvailable = 0;
    std::uint16_t gameRunning = 0;
    std::uint16_t paused = 0;

    // Selection indices set by the input handling and read by the moves.
    std::uint16_t dragCard = 0;
    std::uint16_t sourceColumn = 0;
    std::uint16_t sourceSlot = 0;
    std::uint16_t pickedSlot = 0;
    std::uint16_t dropColumn = 0;
    std::uint16_t dropFoundation = 0;
    std::uint16_t runLength = 0;
    std::uint16_t dragHeight = 0;

    // Pointer and keyboard-carry state of the input handling.
    Point16 pointer{};
    Point16 lastPointer{};
    Point16 grabOffset{};
    std::uint16_t carrying = 0;
    std::uint16_t keyCarry = 0;
    std::uint16_t cursorInColumns = 0;
    std::uint16_t cursorColumn = 0;
    std::uint16_t cursorSlot = 0;
    std::uint16_t spriteShown = 0;

    // The clock's two tick counters: never reset, not by a new game, a
    // pause or a restore, so a game's first penalty and first second may
    // come after fewer ticks than the full count.
    std::uint16_t penaltyTicks = 0;
    std::uint16_t secondTicks = 0;
    // Whether the last double-click sent a card to a foundation (Remove
    // reads it after each card it tries).
    std::uint16_t autoMoveResult = 0;

    // The stock's back animation.
    std::uint16_t animationTicks = 0;
    std::uint16_t animationDelay = 0;
    std::uint16_t animationFrame = 0;
    std::uint16_t animationHold = 0;

    // The current saved game's path, as long as the host allows: a path cut
    // to a fixed length would name another file. It changes only at start-up
    // and when the game file dialog is accepted.
    std::string gameFilePath;
    // The caption prepared from a saved game's name ("Kovani - " and at most
    // eight characters), which a successful restore puts on the window.
    std::array<char, kCaptionSize> windowTitle{};
    // The caption kept while the game is paused, to come back on resume.
    // Deviation: the classic game kept it in windowTitle, where the game file
    // dialog prepares a new caption, so a resume after a save or a failed
    // restore during the pause showed the name of a file not loaded; the two
    // are kept apart here.
    std::array<char, kCaptionSize> pausedCaption{};

    [[nodiscard]] const CardRecord& topCard(int column) const { return cards[columns[column].top()]; }
    [[nodiscard]] std::uint16_t foundationTop(int f) const { return foundations[f].cards[foundationCounts[f]]; }

    bool operator==(const GameState&) const = default;
};

}  // namespace kovani
