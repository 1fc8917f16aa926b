// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PlayHistory.h"

namespace kovani {

// Calls nest, and only the outermost records the board. Every enter needs its leave, or later
// steps would count as nested.
void PlayHistory::enter(const GameState& state)
{
    if (depth_++ == 0) {
        history_.begin(state);
    }
}

bool PlayHistory::leave(const GameState& state)
{
    // The zero test comes first, so a leave without an enter cannot take the depth below zero.
    if (depth_ == 0 || --depth_ != 0) {
        return false;
    }
    return changed(history_.end(state));
}

bool PlayHistory::glide(const History::Step* step, const GameState& after, const Glider& glider)
{
    // No step was taken, so nothing glides and the encoded bytes stay valid.
    if (step == nullptr) {
        return false;
    }
    const std::vector<std::uint16_t> moved = History::movedCards(*step);
    glide_.glide(glider.window, after, glider.settings, glider.images, StepGlide::between(glider.before, after, moved));
    return changed(true);
}

const std::vector<std::uint8_t>& PlayHistory::encoded() const
{
    if (!encoded_) {
        encoded_ = history_.empty() ? std::vector<std::uint8_t>() : history_.encode();
    }
    return *encoded_;
}

}  // namespace kovani
