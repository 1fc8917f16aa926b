// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/menus/MenuSystem.h"

#include "platform/menus/Menu.h"
#include "platform/menus/MenuPainter.h"
#include "platform/menus/MenuTracker.h"

#include <utility>

namespace platform {

namespace {

// Marks the session as the one whose highlight the bar shows, for exactly as
// long as it runs (a failing headless test may leave it by an exception).
class ActiveSession {
public:
    ActiveSession(MenuTracker*& slot, MenuTracker& tracker) : slot_(slot) { slot_ = &tracker; }
    ActiveSession(const ActiveSession&) = delete;
    ActiveSession& operator=(const ActiveSession&) = delete;
    ~ActiveSession() { slot_ = nullptr; }

private:
    MenuTracker*& slot_;
};

}  // namespace

MenuSystem& MenuSystem::instance()
{
    static MenuSystem system;
    return system;
}

void MenuSystem::drawMenuBar(Window& window)
{
    const Menu* bar = window.menu();
    if (bar == nullptr) {
        return;
    }
    layout_.compute(*bar, Font::system());
    const int highlighted = active_ != nullptr && &active_->owner() == &window ? active_->highlightedTitle() : -1;
    MenuPainter::paintBar(window.surface(), *bar, layout_, highlighted);
}

void MenuSystem::pressOnMenuBar(Window& window, Point position)
{
    if (active_ != nullptr || window.menu() == nullptr) {
        return;
    }
    MenuTracker tracker(WindowSystem::current(), window);
    const ActiveSession session(active_, tracker);
    tracker.trackMouse(position);
}

void MenuSystem::keyboardMenu(Window& window, char mnemonic)
{
    if (active_ != nullptr || window.menu() == nullptr) {
        return;
    }
    MenuTracker tracker(WindowSystem::current(), window);
    const ActiveSession session(active_, tracker);
    tracker.trackKeyboard(mnemonic);
}

void installMenus(WindowSystem& system)
{
    if (!system.isClassRegistered(kMenuPopupClass)) {
        WindowClass popup;
        popup.name = std::string(kMenuPopupClass);
        // The tracker draws the popup straight into its surface, which keeps
        // its pixels; painting and erasing have nothing to add.
        popup.proc = [](Window* window, unsigned message, WParam wParam, LParam lParam) -> LResult {
            if (message == WM_ERASEBKGND) {
                return 1;
            }
            return WindowSystem::current().defWindowProc(window, message, wParam, lParam);
        };
        (void)system.registerClass(std::move(popup));
    }
    system.setMenuHandler(&MenuSystem::instance());
}

}  // namespace platform
