#include "display/StatusLine.h"

#include "platform/ui/WindowSystem.h"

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

std::string StatusLine::statusText(bool timed, const GameState& state)
{
    char text[64];
    if (timed) {
        std::snprintf(text, sizeof text, "   Time: %d Score: %d Moves: %u", state.elapsedTime, state.score,
                      static_cast<unsigned>(state.moveCount));
    } else {
        std::snprintf(text, sizeof text, "Score: %d Moves: %u", state.score, static_cast<unsigned>(state.moveCount));
    }
    return text;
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
    dc.dc().drawText(statusText(timed, state), r, platform::dt::Right);
}

}  // namespace kovani
