// SPDX-License-Identifier: GPL-3.0-or-later
// Menu data: graying, enabling and changing items by command id.

#include "platform/menus/MenuFunctions.h"
#include "platform/ui/Controls.h"

#include "MenuTestWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using menutest::testMenu;

// Calls the menu functions directly on a tree made by createMenu, without a window or device, so
// only the data is tested. Items are addressed by command id wherever they sit, on the bar or in a
// popup. Each test builds its own menu, but the calls within a test build on the state left by
// earlier ones.
TEST(MenuData, EnableAndGrayByCommandReturnThePreviousState)
{
    const auto menu = createMenu(testMenu());
    struct Step {
        int id;
        unsigned flags;
        unsigned expectedPrevious;
        bool grayedAfter;
    };
    // The rows share one menu and must run in this order: the second expects MF_ENABLED as the
    // previous state only because the first has just enabled item 102.
    const Step steps[] = {
        {102, MF_ENABLED, MF_GRAYED, false},   // created grayed, found inside a popup
        {102, MF_ENABLED, MF_ENABLED, false},  // twice in a row changes nothing
        {102, MF_GRAYED, MF_ENABLED, true},
        {102, MF_GRAYED, MF_GRAYED, true},
        {203, MF_ENABLED, MF_GRAYED, false},   // in the second popup
        {401, MF_GRAYED, MF_ENABLED, true},    // on the bar itself
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "id " << s.id << " flags " << s.flags);
        EXPECT_EQ(enableMenuItem(menu.get(), s.id, s.flags), s.expectedPrevious);
        EXPECT_EQ(isMenuItemGrayed(menu.get(), s.id), s.grayedAfter);
    }
    // No step named 101, so it must still be enabled.
    EXPECT_FALSE(isMenuItemGrayed(menu.get(), 101));
}

TEST(MenuData, MissingItemsAndMenusAreReportedNotTouched)
{
    const auto menu = createMenu(testMenu());
    EXPECT_EQ(enableMenuItem(menu.get(), 999, MF_GRAYED), kMenuItemNotFound);
    EXPECT_EQ(enableMenuItem(nullptr, 101, MF_GRAYED), kMenuItemNotFound);
    // Separators and popup titles carry id 0 but are not commands.
    EXPECT_EQ(enableMenuItem(menu.get(), 0, MF_GRAYED), kMenuItemNotFound);
    EXPECT_FALSE(modifyMenu(menu.get(), 999, MF_STRING, 999, "x"));
    EXPECT_FALSE(modifyMenu(nullptr, 101, MF_STRING, 101, "x"));
    // Item 101 exists, so it is the MF_POPUP flag that gets this call refused.
    EXPECT_FALSE(modifyMenu(menu.get(), 101, MF_POPUP, 101, "x"));
    EXPECT_FALSE(menuItemText(menu.get(), 999).has_value());
    EXPECT_FALSE(isMenuItemGrayed(nullptr, 101));
    // The refused call above must not have left its "x" behind.
    EXPECT_EQ(menuItemText(menu.get(), 101), "&Deal\tF2");
}

TEST(MenuData, ModifyMenuReplacesTextIdAndState)
{
    const auto menu = createMenu(testMenu());
    // The second argument finds the item and the fourth becomes its id; with 107 for both, only
    // the text changes.
    ASSERT_TRUE(modifyMenu(menu.get(), 107, MF_STRING, 107, "Resu&me\tF3"));
    EXPECT_EQ(menuItemText(menu.get(), 107), "Resu&me\tF3");
    ASSERT_TRUE(modifyMenu(menu.get(), 107, MF_STRING, 107, "&Pause\tF3"));
    EXPECT_EQ(menuItemText(menu.get(), 107), "&Pause\tF3");

    // A new id moves the command; the state comes from the flags.
    ASSERT_TRUE(modifyMenu(menu.get(), 102, MF_STRING, 108, "&Again"));
    EXPECT_FALSE(menuItemText(menu.get(), 102).has_value());
    // Item 102 was created grayed, but MF_STRING carries no MF_GRAYED, so replacing it also
    // enabled it.
    EXPECT_FALSE(isMenuItemGrayed(menu.get(), 108));
    ASSERT_TRUE(modifyMenu(menu.get(), 108, MF_GRAYED, 108, "&Again"));
    EXPECT_TRUE(isMenuItemGrayed(menu.get(), 108));
}

TEST(MenuData, EveryMenuHasItsOwnNonzeroHandle)
{
    const auto menu = createMenu(testMenu());
    const auto& items = menu->items();
    // Asserted, not just expected, because the lines below index into the items.
    ASSERT_EQ(items.size(), 3u);
    const std::uint16_t handles[] = {menu->handle(), items[0].popup->handle(), items[1].popup->handle()};
    for (std::uint16_t h : handles) {
        // Zero has to stay free: the WM_MENUSELECT sent when a menu closes carries 0 as its
        // handle.
        EXPECT_NE(h, 0);
    }
    EXPECT_NE(handles[0], handles[1]);
    EXPECT_NE(handles[1], handles[2]);
    EXPECT_EQ(items[2].popup, nullptr);
}

}  // namespace
