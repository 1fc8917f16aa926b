// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every step the player takes on the board, to be taken back and played
// again: a card or a run between columns, a turn-up, a card sent home, a
// Remove sweep, a deal from the stock. A step is what the engine's own move
// changed, recorded around it (begin before, end after): the board's places
// that changed, with their values before and after, and the step's own
// points and moves. Undo puts the places back and takes the points and the
// moves off; redo does the opposite. No rule is looked at twice: whatever
// the move did is what the step holds. The clock, and the points the time
// took, are never given back.
//
// Nothing here is drawn: the caller shows the cards that moved (movedCards)
// gliding, as it shows any move.

#include "engine/GameState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kovani {

class History {
public:
    // One place of the board and its values around a step.
    struct Change {
        std::uint16_t place = 0;
        std::uint16_t before = 0;
        std::uint16_t after = 0;
        bool operator==(const Change&) const = default;
    };
    struct Step {
        std::vector<Change> changes;
        std::int16_t points = 0;   // the step's own points (a turn-up's 10, a card home's 1)
        std::uint16_t moves = 0;   // the moves it counted
        bool operator==(const Step&) const = default;
    };

    // Before a step of the player: the board as it stands.
    void begin(const GameState& state);
    // After it: the step is what changed since begin(). A step that changed
    // nothing is none; a new step drops the steps undone before it. True
    // when a step was kept.
    bool end(const GameState& state);
    // Forgets a begin() whose step did not happen.
    void cancel() { pending_.reset(); }
    // The clock took `points` while a step was being made (a dialog was up
    // inside it): they are not the step's.
    void clockTook(int points);

    [[nodiscard]] bool canUndo() const { return !done_.empty(); }
    [[nodiscard]] bool canRedo() const { return !undone_.empty(); }
    [[nodiscard]] std::size_t steps() const { return done_.size(); }
    [[nodiscard]] std::size_t stepsUndone() const { return undone_.size(); }
    [[nodiscard]] bool empty() const { return done_.empty() && undone_.empty(); }

    // Takes the last step back: the board as it was before it, its points
    // and moves taken off. Face-down cards show `backId`. The step taken
    // back, or nothing when there is none.
    const Step* undo(GameState& state, std::uint16_t backId);
    // Plays the last step undone again; after restart(), every step it
    // undid at once. The last step played, or nothing.
    const Step* redo(GameState& state, std::uint16_t backId);
    // Takes every step back, as one: the next redo plays them all again.
    // False when there was nothing to take back.
    bool restart(GameState& state, std::uint16_t backId);
    // A new game: no history.
    void clear();

    // The cards a step moved (their place on the board changed), for the
    // caller to show gliding.
    [[nodiscard]] static std::vector<std::uint16_t> movedCards(const Step& step);

    // The history as bytes, and back. A history is read only when it leads
    // to `state` as it stands: every step's places hold, in order, what the
    // step left there (and what a step undone found there); anything else
    // gives nothing.
    [[nodiscard]] std::vector<std::uint8_t> encode() const;
    [[nodiscard]] static std::optional<History> decode(std::span<const std::uint8_t> bytes, const GameState& state);

    bool operator==(const History& other) const
    {
        return done_ == other.done_ && undone_ == other.undone_ && restartGroup_ == other.restartGroup_;
    }

    // The places of the board a step can change: each card's face (a back
    // counts as one value, whatever the deck), place, band and cover; each
    // column's count and slots; the foundations and their counts; the
    // columns' tops; the cards dealt, and the stock's and Remove's flags.
    static constexpr std::size_t kCardPlaces = 5;
    static constexpr std::size_t kPlaces = (kCardCount + 1) * kCardPlaces + kColumnCount * (1 + kColumnSlots)
                                         + kFoundationCount * (kFoundationCards + 1) + kFoundationCount + kColumnCount
                                         + 3;
    using Board = std::array<std::uint16_t, kPlaces>;
    [[nodiscard]] static Board boardOf(const GameState& state);

private:
    struct Pending {
        Board board{};
        std::int16_t score = 0;
        std::uint16_t moves = 0;
    };

    static void apply(GameState& state, const Step& step, bool forward, std::uint16_t backId);

    std::vector<Step> done_;
    std::vector<Step> undone_;  // the next to play again last
    // How many of the steps undone (from the last) one redo plays: those a
    // restart took back; 0 otherwise.
    std::size_t restartGroup_ = 0;
    std::optional<Pending> pending_;
};

}  // namespace kovani
