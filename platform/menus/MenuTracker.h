// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One session of menu use on a window: from the press on the bar, or the
// Alt key, until a command is chosen or the menu is closed. It runs a modal
// loop in which timers and paints go on, takes the mouse (by capture) and
// every key, draws the highlighted title on the bar and the open popup as a
// child window over the client area, and tells the window what is
// highlighted with WM_MENUSELECT. A chosen command is posted as WM_COMMAND
// after the menu has closed.

#include "platform/gdi/Geometry.h"
#include "platform/menus/MenuLayout.h"
#include "platform/ui/Messages.h"

#include <optional>

namespace platform {

class Menu;
class Window;
class WindowSystem;

class MenuTracker {
public:
    MenuTracker(WindowSystem& system, Window& owner);
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;
    ~MenuTracker();

    // A press of the left button at a point of the bar (window surface).
    void trackMouse(Point surfacePoint);
    // Alt alone (mnemonic 0) highlights the first title; Alt with a letter
    // opens the popup of the title with that mnemonic.
    void trackKeyboard(char mnemonic);

    [[nodiscard]] const Window& owner() const { return owner_; }
    [[nodiscard]] int highlightedTitle() const { return title_; }

private:
    void run();
    bool filter(Msg& msg);
    void mouseMove(Point p);
    void buttonDown(Point p);
    void buttonUp(Point p);
    void key(unsigned vk);
    void letter(char c);

    void selectTitle(int index, bool open, bool highlightFirst);
    void openPopup(bool highlightFirst);
    void closePopup();
    void highlightItem(int index);
    void moveItem(int step);
    void choose(const Menu& menu, int index);
    void cancel() { finished_ = true; }
    void drawBar();
    void drawPopup();
    void menuSelect(WParam wParam, unsigned flags, unsigned handle);

    [[nodiscard]] Menu& bar() const;
    [[nodiscard]] Menu* openMenu() const;
    [[nodiscard]] Point popupOrigin() const;  // in the owner's surface
    [[nodiscard]] bool inPopup(Point p) const;

    WindowSystem& system_;
    Window& owner_;
    BarLayout barLayout_;
    PopupLayout popupLayout_;
    Window* popup_ = nullptr;
    int title_ = -1;
    int item_ = -1;
    bool buttonHeld_ = false;
    bool dismissing_ = false;  // a press outside closes the menu at its release
    bool altPressed_ = false;
    bool finished_ = false;
    std::optional<int> chosen_;
};

}  // namespace platform
