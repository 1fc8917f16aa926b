// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every step of the player taken back and played again, around the window
// procedure: a message of the player that may change the board (a press, a
// release, a double-click, a key, a command) is one step, whatever messages
// it sends on the way (Remove's double-clicks belong to its one step).

#include "display/CardImages.h"
#include "display/StepGlide.h"
#include "engine/GameState.h"
#include "engine/History.h"
#include "engine/Settings.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kovani {

class PlayHistory {
public:
    // Where and how the cards glide: the window, the settings and the
    // images, and the board as it lay before the step (kept by the caller
    // until the step is taken).
    struct Glider {
        platform::Window* window;
        const Settings& settings;
        CardImages& images;
        const GameState& before;
    };

    // Around a message of the player; nested ones are part of the outer one.
    void enter(const GameState& state);
    // True when the message made a step.
    bool leave(const GameState& state);
    // The clock took points while a message was being handled (a dialog
    // was up inside it): they are not the step's.
    void clockTook(int points) { history_.clockTook(points); }
    // A new game (also one won, which is over): nothing to take back, and
    // the step under way, if any, is none.
    void newGame()
    {
        history_.clear();
        changed(true);
    }

    [[nodiscard]] bool canUndo() const { return history_.canUndo(); }
    [[nodiscard]] bool canRedo() const { return history_.canRedo(); }
    bool undo(GameState& state, std::uint16_t backId) { return changed(history_.undo(state, backId) != nullptr); }
    bool redo(GameState& state, std::uint16_t backId) { return changed(history_.redo(state, backId) != nullptr); }
    // The same, with the cards the step moved gliding to where they now
    // lie before the board is painted again.
    bool undo(GameState& state, std::uint16_t backId, const Glider& glider) { return glide(history_.undo(state, backId), state, glider); }
    bool redo(GameState& state, std::uint16_t backId, const Glider& glider) { return glide(history_.redo(state, backId), state, glider); }
    bool restart(GameState& state, std::uint16_t backId) { return changed(history_.restart(state, backId)); }
    // The history of a game kept across a close, which comes back with it.
    void resume(History history)
    {
        history_ = std::move(history);
        changed(true);
    }

    [[nodiscard]] const History& history() const { return history_; }
    // The history as bytes, made again only when it changed.
    [[nodiscard]] const std::vector<std::uint8_t>& encoded() const;

private:
    bool glide(const History::Step* step, const GameState& after, const Glider& glider);
    bool changed(bool did)
    {
        encoded_.reset();
        return did;
    }

    History history_;
    StepGlide glide_;
    int depth_ = 0;
    mutable std::optional<std::vector<std::uint8_t>> encoded_;
};

}  // namespace kovani
