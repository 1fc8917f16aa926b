// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/StatusLine.h"

#include "platform/gdi/Brush.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <cstdio>

namespace kovani {

namespace {

// The strip's 20-pixel interior, from `left` to `right`.
platform::Rect interior(platform::Window* statusWindow, int left, int right)
{
    platform::Rect r = statusWindow->clientRect();
    r.top = r.bottom - 20;
    r.left = left;
    r.right = right;
    return r;
}

}  // namespace

void StatusLine::showMenuHint(platform::Window* statusWindow, int itemId, const platform::StringTable& strings)
{
    auto& system = platform::ui();
    if (!system.isWindow(statusWindow)) {
        return;
    }
    hintBuffer_.fill(' ');
    hintBuffer_[79] = '\0';
    const platform::Rect r = interior(statusWindow, 3, statusWindow->clientRect().right);
    platform::WindowDC dc(system, *statusWindow, statusWindow->clientRect());
    dc.dc().drawText(std::string_view(hintBuffer_.data(), 79), r, 0);
    if (strings.load(itemId, hintBuffer_.data(), static_cast<int>(hintBuffer_.size())) > 0) {
        dc.dc().drawText(hintBuffer_.data(), r, 0);
    }
}

void StatusLine::showNote(platform::Window* statusWindow, std::string_view note, const Settings& settings)
{
    auto& system = platform::ui();
    if (settings.StatusBar == 0 || !system.isWindow(statusWindow)) {
        return;
    }
    const platform::Rect r = interior(statusWindow, 3, statusWindow->clientRect().right);
    platform::WindowDC dc(system, *statusWindow, statusWindow->clientRect());
    dc.dc().fillRect(interior(statusWindow, 0, r.right), platform::Brush::solid(dc.dc().backgroundColour()));
    dc.dc().drawText(note, r, 0);
}

std::string_view StatusLine::statusText(bool timed, const GameState& state, std::array<char, 64>& buffer)
{
    // Deviation: the classic game printed the move count as a signed
    // number, so 40000 moves showed as -25536; it is printed unsigned here,
    // because the count is unsigned and no game makes a negative number of
    // moves.
    int length = 0;
    if (timed) {
        length = std::snprintf(buffer.data(), buffer.size(), "   Time: %d Score: %d Moves: %u", state.elapsedTime,
                               state.score, static_cast<unsigned>(state.moveCount));
    } else {
        length = std::snprintf(buffer.data(), buffer.size(), "Score: %d Moves: %u", state.score,
                               static_cast<unsigned>(state.moveCount));
    }
    return {buffer.data(), static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(buffer.size()) - 1))};
}

std::string StatusLine::statusText(bool timed, const GameState& state)
{
    std::array<char, 64> buffer{};
    return std::string(statusText(timed, state, buffer));
}

void StatusLine::drawStatusText(platform::Window* statusWindow, bool timed, const GameState& state,
                                const Settings& settings)
{
    auto& system = platform::ui();
    if (settings.StatusBar == 0 || !system.isWindow(statusWindow)) {
        return;
    }
    const int w = statusWindow->clientRect().width();
    const platform::Rect r = interior(statusWindow, w - w / 2, w - 5);
    platform::WindowDC dc(system, *statusWindow, statusWindow->clientRect());
    // Drawn every tick: the text is made on the stack, not on the heap.
    std::array<char, 64> buffer{};
    // The whole right half takes the text's background first, so that
    // nothing of a wider text before stays beside a narrower one. The menu
    // hints are short and never reach into it.
    // Deviation: the classic game covered only the character cells of the
    // new text, so after an undo from 10 moves to 9, or a penalty from 10
    // points to 9, the first letter of the wider untimed text stayed beside
    // the narrower one until the next repaint; the half is cleared here, in
    // the same single write to the screen.
    dc.dc().fillRect(r, platform::Brush::solid(dc.dc().backgroundColour()));
    dc.dc().drawText(statusText(timed, state, buffer), r, platform::dt::Right);
}

}  // namespace kovani
