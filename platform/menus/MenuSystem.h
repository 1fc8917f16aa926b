// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The menu module's side of the windowing layer: it draws the menu bars of
// windows and starts menu tracking when the bar is pressed or Alt is used.

#include "platform/menus/MenuLayout.h"
#include "platform/ui/WindowSystem.h"

#include <string_view>

namespace platform {

class MenuTracker;

// The class of the child windows that show open popups.
inline constexpr std::string_view kMenuPopupClass = "#menu";

class MenuSystem : public MenuHandler {
public:
    [[nodiscard]] static MenuSystem& instance();

    void drawMenuBar(Window& window) override;
    void pressOnMenuBar(Window& window, Point position) override;
    void keyboardMenu(Window& window, char mnemonic) override;

private:
    MenuTracker* active_ = nullptr;
    BarLayout layout_;  // reused by every bar drawn outside tracking
};

// Registers the popup window class and makes the system draw and track
// menus through MenuSystem. Call once after making the WindowSystem.
void installMenus(WindowSystem& system);

}  // namespace platform
