// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A compact copy of a game's position for the solver: the cards of the ten
// columns by face, the heights of the foundations, and how far the stock is
// dealt. Every rule it applies is the game's own (fitsOn, isKing, pileTakes,
// columnsInNextDeal); this class only keeps the cards in a small array so
// that millions of positions can be made and hashed.

#include "engine/GameState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kovani::solver {

// A card of a position: its face 1..52, with kFaceDownBit added while it
// lies face down (which the game's rules then see as a back: above 52).
inline constexpr std::uint8_t kFaceDownBit = 0x80;

struct Move {
    enum class Kind : std::uint8_t { Deal, Turn, Run, Home };
    Kind kind = Kind::Deal;
    std::uint8_t from = 0;   // column 0..9 (Turn, Run, Home)
    std::uint8_t count = 0;  // cards moved (Run)
    std::uint8_t to = 0;     // column 0..9 (Run)
    bool operator==(const Move&) const = default;
};

// Two independent 64-bit hashes of a position's canonical form.
struct Fingerprint {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    bool operator==(const Fingerprint&) const = default;
};

// The faces of the deck by card index (deckOrder), which the stock deals.
using DeckFaces = std::array<std::uint8_t, kCardCount + 1>;

[[nodiscard]] DeckFaces deckFaces(const GameState& game);

class Position {
public:
    // The position of a game in play, or nothing when it is not one the
    // rules can make (more than two piles of one colour, a stock that would
    // deal past the deck): the game's reader refuses such files already.
    [[nodiscard]] static std::optional<Position> fromGame(const GameState& game);

    [[nodiscard]] int size(int column) const { return start_[column + 1] - start_[column]; }
    [[nodiscard]] std::uint8_t cardAt(int column, int index) const { return cards_[start_[column] + index]; }
    // The top card of a column, 0 when it is empty.
    [[nodiscard]] std::uint8_t top(int column) const
    {
        return size(column) == 0 ? 0 : cards_[start_[column + 1] - 1];
    }
    [[nodiscard]] int cardsInColumns() const { return start_[kColumnCount]; }
    [[nodiscard]] int dealtCount() const { return dealt_; }
    [[nodiscard]] bool stockLeft() const { return stockLeft_; }
    [[nodiscard]] bool won() const { return !stockLeft_ && cardsInColumns() == 0; }
    [[nodiscard]] int pileHeight(int colour, int which) const { return piles_[colour * 2 + which]; }

    // The number of cards at the top of a column that form a run (the top
    // card alone is a run of one; 0 for an empty or face-down top).
    [[nodiscard]] int topRunLength(int column) const;
    // Whether a foundation takes the column's top card.
    [[nodiscard]] bool homeTakes(std::uint8_t card) const;
    // Whether sending the card home can never spoil a win: nothing can ever
    // be put on it again (every card one lower of its colour and its partner
    // colour is home, or it is an ace), and its twin still finds a pile.
    [[nodiscard]] bool homeIsSafe(std::uint8_t card) const;
    // Whether the top `count` cards of `from` may go onto column `to`.
    [[nodiscard]] bool runFits(int from, int count, int to) const;

    void deal(const DeckFaces& deck);
    void turn(int column);
    void home(int column);
    void moveRun(int from, int count, int to);
    void apply(const Move& move, const DeckFaces& deck);

    // The position with equal faces merged, and, once the stock is dealt
    // out, the columns taken as a multiset (before that a column's place
    // decides which cards the deals bring it). The foundations follow from
    // the cards left, so they are not hashed.
    [[nodiscard]] Fingerprint fingerprint() const;
    // The position as it lies, every column in its place, the stock out or
    // not: equal only for positions a line of play cannot tell apart.
    [[nodiscard]] Fingerprint exactFingerprint() const;

private:
    void insertCard(int column, std::uint8_t card);
    [[nodiscard]] Fingerprint hashed(bool inPlace) const;

    std::array<std::uint8_t, kCardCount> cards_{};
    std::array<std::uint8_t, kColumnCount + 1> start_{};
    std::array<std::uint8_t, kFoundationCount> piles_{};  // two heights per colour
    std::uint8_t dealt_ = 0;
    bool stockLeft_ = false;
};

// Every move the rules allow in a position, unordered and unpruned: what a
// player may do, where the search leaves out the moves that change nothing.
[[nodiscard]] std::vector<Move> everyMove(const Position& p);

}  // namespace kovani::solver
