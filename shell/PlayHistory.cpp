// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PlayHistory.h"

namespace kovani {

void PlayHistory::enter(const GameState& state)
{
    if (depth_++ == 0) {
        history_.begin(state);
    }
}

bool PlayHistory::leave(const GameState& state)
{
    if (depth_ == 0 || --depth_ != 0) {
        return false;
    }
    return history_.end(state);
}

}  // namespace kovani
