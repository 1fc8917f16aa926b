// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/menus/MenuTracker.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/menus/Menu.h"
#include "platform/menus/MenuPainter.h"
#include "platform/menus/MenuSystem.h"
#include "platform/menus/MenuText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// The state bits passed on with WM_MENUSELECT; a check mark is not among them, though announce
// reports it.
constexpr unsigned kItemStateFlags = MF_GRAYED | MF_DISABLED | MF_SEPARATOR;
// The notice that the menu has closed: flags 0xFFFF and no menu.
constexpr unsigned kMenuClosed = 0xFFFF;

// Tells who puts the screen into words of the item highlighted.
void announce(const WindowSystem& system, const Menu::Item& item, bool inBar)
{
    if (Announcements* listener = system.announcements()) {
        listener->menuItemHighlighted({item.text, inBar, item.isPopup(), item.grayed(), (item.flags & MF_CHECKED) != 0});
    }
}

}  // namespace

// The owner must have a menu bar, as bar() dereferences it; MenuSystem checks this before making a
// tracker. The titles are measured once here, and the session's hit tests and popup placement use
// that layout.
MenuTracker::MenuTracker(WindowSystem& system, Window& owner) : system_(system), owner_(owner)
{
    barLayout_.compute(bar(), Font::system());
}

MenuTracker::~MenuTracker()
{
    // Normally run() has tidied up; this covers a session left by an
    // exception, without sending the owner anything more.
    if (popup_ != nullptr && system_.isWindow(popup_)) {
        system_.destroyWindow(popup_);
    }
    if (system_.capture() == &owner_) {
        system_.releaseCapture();
    }
}

Menu& MenuTracker::bar() const { return *owner_.menu(); }

// The popup window and title_ together tell which menu is open, so callers may dereference the
// result only after finding popup_ set. selectTitle keeps the two in step.
Menu* MenuTracker::openMenu() const
{
    if (popup_ == nullptr || title_ < 0) {
        return nullptr;
    }
    return bar().items()[static_cast<std::size_t>(title_)].popup.get();
}

// A press beside the titles returns before the capture is taken, so no session starts. Otherwise
// the call returns only when the menu has closed.
void MenuTracker::trackMouse(Point surfacePoint)
{
    const int title = barLayout_.titleAt(surfacePoint);
    if (title < 0) {
        return;
    }
    // The press came before the loop, so buttonDown will not see it; without this, dragging from a
    // title that has no popup would not select its neighbours.
    buttonHeld_ = true;
    system_.setCapture(&owner_);
    selectTitle(title, true, false);
    run();
}

void MenuTracker::trackKeyboard(char mnemonic)
{
    if (bar().items().empty()) {
        return;
    }
    if (mnemonic == 0) {
        selectTitle(0, false, false);
    } else {
        // No popup is open yet, so letter searches the bar. It may already choose a plain command
        // there; run must still follow, because it posts the command.
        letter(static_cast<char>(std::tolower(static_cast<unsigned char>(mnemonic))));
        if (title_ < 0) {
            return;  // no title has that mnemonic
        }
    }
    system_.setCapture(&owner_);
    run();
}

// Ends the session in a fixed order: popup, capture, bar, notices, command. If the owner was
// destroyed during the loop, it stops before drawing on it or sending it anything.
void MenuTracker::run()
{
    system_.runModalLoop([this] { return finished_ || !system_.isWindow(&owner_); },
                         [this](Msg& msg) { return filter(msg); });
    closePopup();
    if (system_.capture() == &owner_) {
        system_.releaseCapture();
    }
    if (!system_.isWindow(&owner_)) {
        return;
    }
    // Cleared before drawing, since MenuSystem::drawMenuBar asks highlightedTitle() which title to
    // light.
    title_ = -1;
    drawBar();
    menuSelect(0, kMenuClosed, 0);
    if (Announcements* listener = system_.announcements()) {
        listener->menuClosed();
    }
    if (chosen_) {
        // Posted last, so the owner gets the closing notice before it handles the command.
        system_.postMessage(&owner_, WM_COMMAND, static_cast<WParam>(*chosen_), 0);
    }
}

// True means the message was used up here, false lets it go on, as timers and paints must. Key and
// mouse button messages are swallowed even when they change nothing, so the owner does not act on
// them behind the menu.
bool MenuTracker::filter(Msg& msg)
{
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: {
        // Mouse messages come to the owner by the capture; translate in case
        // something else took the capture meanwhile.
        const Point client{xOf(msg.lParam), yOf(msg.lParam)};
        const Point screen = system_.clientToScreen(msg.window, client);
        // Adding the client area's corner turns client into surface coordinates, in which the bar
        // lies above the client area: with the client top at 19, a client y of -5 becomes 14.
        const Point p = system_.screenToClient(&owner_, screen) + owner_.clientArea().topLeft();
        if (msg.message == WM_MOUSEMOVE) {
            mouseMove(p);
        } else if (msg.message == WM_LBUTTONUP) {
            buttonUp(p);
        } else {
            buttonDown(p);
        }
        // Takes the capture back if something else took it while the session goes on.
        if (!finished_ && system_.capture() != &owner_) {
            system_.setCapture(&owner_);
        }
        return true;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_CHAR:
    case WM_SYSCHAR:
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        key(static_cast<unsigned>(msg.wParam));
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Alt pressed and released again while the menu is open closes it;
        // the release of the Alt that opened it does not.
        if (msg.wParam == VK_MENU && altPressed_) {
            cancel();
        }
        return true;
    default:
        return false;
    }
}

Point MenuTracker::popupOrigin() const { return owner_.clientArea().topLeft() + popup_->rect().topLeft(); }

// Tests the framed box only, so a point on the shadow counts as outside. popupOrigin needs an open
// popup, hence the null test first.
bool MenuTracker::inPopup(Point p) const
{
    return popup_ != nullptr && popupLayout_.box.translated(popupOrigin()).contains(p);
}

void MenuTracker::mouseMove(Point p)
{
    if (p.y < owner_.clientArea().top) {
        const int title = barLayout_.titleAt(p);
        // With no popup open and no button held, as after Alt, the pointer does not change the
        // title. The current title is skipped because selecting it again would close and reopen
        // its popup.
        if (title >= 0 && title != title_ && (popup_ != nullptr || buttonHeld_)) {
            selectTitle(title, true, false);
        }
    } else if (inPopup(p)) {
        highlightItem(popupLayout_.itemAt(p - popupOrigin()));
    } else if (buttonHeld_) {
        // Dragging off the popup clears the highlight; with the button up, the last item stays
        // lit.
        highlightItem(-1);
    }
}

void MenuTracker::buttonDown(Point p)
{
    buttonHeld_ = true;
    if (p.y < owner_.clientArea().top) {
        const int title = barLayout_.titleAt(p);
        if (title < 0 || (title == title_ && popup_ != nullptr)) {
            dismissing_ = true;  // a second press on the open title closes, as one outside does
        } else {
            selectTitle(title, true, false);
        }
    } else if (inPopup(p)) {
        highlightItem(popupLayout_.itemAt(p - popupOrigin()));
    } else {
        dismissing_ = true;
    }
}

// A dismissing press wins wherever the button is let go. Otherwise releasing on an item chooses
// it, and since choose ignores grayed items, the menu then stays open.
void MenuTracker::buttonUp(Point p)
{
    buttonHeld_ = false;
    if (dismissing_) {
        cancel();
    } else if (inPopup(p)) {
        const int index = popupLayout_.itemAt(p - popupOrigin());
        if (index >= 0) {
            choose(*openMenu(), index);
        }
    } else if (p.y < owner_.clientArea().top) {
        // Releasing on a title leaves its popup open; a command on the bar
        // itself is chosen.
        const int title = barLayout_.titleAt(p);
        if (title >= 0 && title == title_ && !bar().items()[static_cast<std::size_t>(title)].isPopup()) {
            choose(bar(), title);
        }
    } else {
        cancel();  // dragged off the menu and let go
    }
}

// Needs a selected title: both ways into run() set title_ first, and it is used as an index here.
void MenuTracker::key(unsigned vk)
{
    const int titles = static_cast<int>(bar().items().size());
    switch (vk) {
    case VK_MENU:
        altPressed_ = true;
        break;
    case VK_ESCAPE:
        if (popup_ != nullptr) {
            // The first Escape closes the popup but keeps its title lit; the next one ends the
            // session.
            selectTitle(title_, false, false);
        } else {
            cancel();
        }
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        // Left steps by titles - 1 so that the remainder never goes negative: from title 0 of 4,
        // (0 + 3) % 4 is 3. An open popup is followed by the next title's popup, but passing a
        // title that cannot open one leaves the rest closed.
        const int step = vk == VK_RIGHT ? 1 : titles - 1;
        selectTitle((title_ + step) % titles, popup_ != nullptr, true);
        break;
    }
    case VK_UP:
    case VK_DOWN:
        if (popup_ != nullptr) {
            moveItem(vk == VK_DOWN ? 1 : -1);
        } else {
            openPopup(true);
        }
        break;
    case VK_RETURN:
        if (popup_ != nullptr) {
            if (item_ >= 0) {
                choose(*openMenu(), item_);
            }
        } else if (bar().items()[static_cast<std::size_t>(title_)].isPopup()) {
            openPopup(true);
        } else {
            choose(bar(), title_);
        }
        break;
    default:
        // The key codes of letters and digits equal their upper-case characters; letter expects
        // lower case, as menuMnemonic returns.
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
            letter(static_cast<char>(std::tolower(static_cast<int>(vk))));
        }
        break;
    }
}

// Searches the open popup, or the bar when none is open. The first match wins, so a later item
// with the same mnemonic cannot be reached by its letter. Without a match the session goes on
// unchanged.
void MenuTracker::letter(char c)
{
    const Menu& menu = popup_ != nullptr ? *openMenu() : bar();
    const auto& items = menu.items();
    const auto found = std::find_if(items.begin(), items.end(), [c](const Menu::Item& item) {
        return !item.isSeparator() && menuMnemonic(splitMenuText(item.text).label) == c;
    });
    if (found == items.end()) {
        system_.device().beep();
        return;
    }
    const int index = static_cast<int>(found - items.begin());
    if (popup_ != nullptr) {
        highlightItem(index);
        choose(menu, index);
    } else if (found->isPopup()) {
        selectTitle(index, true, true);
    } else {
        selectTitle(index, false, false);
        choose(menu, index);
    }
}

// The old popup must close before title_ changes, or openMenu would pair its window with the new
// title's menu. The bar is drawn after the change so that it lights the new title.
void MenuTracker::selectTitle(int index, bool open, bool highlightFirst)
{
    closePopup();
    title_ = index;
    drawBar();
    const Menu::Item& title = bar().items()[static_cast<std::size_t>(index)];
    announce(system_, title, true);
    if (title.isPopup()) {
        // A title with a popup is reported by its index and MF_POPUP, a plain command by its id.
        menuSelect(static_cast<WParam>(index), MF_POPUP | (title.flags & kItemStateFlags), bar().handle());
        if (open) {
            openPopup(highlightFirst);
        }
    } else {
        menuSelect(static_cast<WParam>(title.id), title.flags & kItemStateFlags, bar().handle());
    }
}

void MenuTracker::openPopup(bool highlightFirst)
{
    const Menu::Item& title = bar().items()[static_cast<std::size_t>(title_)];
    if (popup_ != nullptr || !title.isPopup() || !title.selectable()) {
        return;
    }
    const Menu& menu = *title.popup;
    popupLayout_.compute(menu, Font::system(), 0);
    const Size size = popupLayout_.size;
    const Rect client = owner_.clientArea();
    // Lines the popup up with its title but moves it left where it would pass the client's right
    // edge: at 246 with 120 to show in 320, x becomes 200. A popup wider than the client starts at
    // 0.
    const int x = std::max(0, std::min(barLayout_.titles[static_cast<std::size_t>(title_)].left - client.left,
                                       client.width() - size.width));
    CreateParams params;
    params.className = kMenuPopupClass;
    params.style = WS_CHILD;
    params.x = x;
    params.y = 0;
    params.width = size.width;
    params.height = size.height;
    params.parent = &owner_;
    popup_ = system_.createWindow(params);
    if (popup_ == nullptr) {
        return;
    }
    // The corners beside the shadow show what lies under the popup.
    const Point origin = popupOrigin();
    const Rect box = popupLayout_.box;
    const Rect corners[] = {Rect{box.right, 0, size.width, menulayout::kShadow},
                            Rect{0, box.bottom, menulayout::kShadow, size.height}};
    {
        DeviceContext under(owner_.surface(), {0, 0}, owner_.surface().bounds());
        DeviceContext corner(popup_->surface(), {0, 0}, popup_->surface().bounds());
        for (const Rect& c : corners) {
            // The origin shifts popup coordinates to those of the owner's surface. Copying once is
            // enough, as paintPopup leaves these corners alone.
            corner.bitBlt(c.left, c.top, c.width(), c.height(), under, origin.x + c.left, origin.y + c.top, Rop::SrcCopy);
        }
    }
    item_ = -1;
    MenuPainter::paintPopup(popup_->surface(), menu, popupLayout_, item_);
    // Shown only after painting, so that it appears complete.
    system_.showWindow(popup_, SW_SHOW);
    if (highlightFirst) {
        moveItem(1);
    }
}

void MenuTracker::closePopup()
{
    // The popup is a child of the owner and may have gone with it, so only a live window is
    // destroyed. Calling this with nothing open does no harm.
    if (popup_ != nullptr && system_.isWindow(popup_)) {
        system_.destroyWindow(popup_);
    }
    popup_ = nullptr;
    item_ = -1;
}

void MenuTracker::highlightItem(int index)
{
    const Menu* menu = openMenu();
    // Stops mouse moves within one item from redrawing and announcing it again. An index of -1
    // clears the highlight without a notice.
    if (menu == nullptr || index == item_) {
        return;
    }
    item_ = index;
    drawPopup();
    if (index >= 0) {
        const Menu::Item& item = menu->items()[static_cast<std::size_t>(index)];
        announce(system_, item, false);
        menuSelect(static_cast<WParam>(item.id), item.flags & kItemStateFlags, menu->handle());
    }
}

void MenuTracker::moveItem(int step)
{
    const Menu* menu = openMenu();
    if (menu == nullptr) {
        return;
    }
    const int count = static_cast<int>(menu->items().size());
    // With nothing lit, the start lies just outside the list: in a menu of 5, down goes from -1 to
    // 0 and up from 5 to 4. Separators are passed over but grayed items are not, and the count of
    // tries ends the search in a menu of separators alone.
    int index = item_ >= 0 ? item_ : (step > 0 ? -1 : count);
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (!menu->items()[static_cast<std::size_t>(index)].isSeparator()) {
            highlightItem(index);
            return;
        }
    }
}

// Only records the id and ends the loop; run posts it after closing the menu. An item with a popup
// of its own is ignored like a grayed one.
void MenuTracker::choose(const Menu& menu, int index)
{
    const Menu::Item& item = menu.items()[static_cast<std::size_t>(index)];
    if (!item.selectable() || item.isPopup()) {
        return;  // grayed and disabled items do nothing
    }
    chosen_ = item.id;
    finished_ = true;
}

void MenuTracker::drawBar()
{
    system_.redrawNonClient(owner_);
    system_.present(owner_);
}

void MenuTracker::drawPopup()
{
    if (const Menu* menu = openMenu(); menu != nullptr && system_.isWindow(popup_)) {
        MenuPainter::paintPopup(popup_->surface(), *menu, popupLayout_, item_);
        system_.present(*popup_);
    }
}

// Sent, not posted, so the owner has handled the notice before tracking goes on. The flags go into
// the low word and the menu handle into the high word.
void MenuTracker::menuSelect(WParam wParam, unsigned flags, unsigned handle)
{
    system_.sendMessage(&owner_, WM_MENUSELECT, wParam, makeLParam(static_cast<int>(flags), static_cast<int>(handle)));
}

}  // namespace platform
