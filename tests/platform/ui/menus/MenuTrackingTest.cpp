// SPDX-License-Identifier: GPL-3.0-or-later
// Menu use by mouse and keyboard, through the headless device: the modal
// tracking loop, WM_MENUSELECT, and WM_COMMAND after the menu has closed.

#include "platform/gdi/Font.h"
#include "platform/menus/MenuLayout.h"
#include "platform/ui/Metrics.h"

#include "MenuTestWindow.h"

#include <functional>
#include <tuple>

namespace {

using namespace platform;

using Select = std::tuple<WParam, int, int>;  // item, flags, menu handle

// The notice sent when a menu closes. Its flags set it apart from the first title, which also has
// item 0 but comes with MF_POPUP and the bar's handle.
constexpr Select kClosed{0, 0xFFFF, 0};

// Input is queued on the device and handled by pumpUntilIdle, and an open menu runs its own loop
// inside that call. Whatever should be seen while the menu is open therefore has to go into a
// check() queued between the inputs. Selections are compared as tuples whose handle tells which
// menu they belong to, so the constructor reads the handles of the bar and both popups.
class MenuTrackingTest : public menutest::MenuWindowTest {
protected:
    MenuTrackingTest()
    {
        bar_.compute(*getMenu(window_), Font::system());
        barHandle_ = getMenu(window_)->handle();
        gameHandle_ = getMenu(window_)->items()[0].popup->handle();
        otherHandle_ = getMenu(window_)->items()[1].popup->handle();
    }

    [[nodiscard]] Point title(int index) const
    {
        const Rect r = bar_.titles[static_cast<std::size_t>(index)];
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The middle of an item of a title's popup, in the window's surface.
    [[nodiscard]] Point item(int titleIndex, int itemIndex) const
    {
        // The layout starts at (0, 0), while the popup opens at its title's left edge, just under
        // the bar, so both offsets are added. With a title at x 40 and an item from 2 to 102, the
        // point is at 40 + 52 = 92.
        PopupLayout layout;
        layout.compute(*getMenu(window_)->items()[static_cast<std::size_t>(titleIndex)].popup, Font::system(), 0);
        const Rect r = layout.items[static_cast<std::size_t>(itemIndex)];
        return {bar_.titles[static_cast<std::size_t>(titleIndex)].left + (r.left + r.right) / 2,
                metrics::kMenuBarHeight + (r.top + r.bottom) / 2};
    }
    // Runs f once the input before it has been handled (inside the menu's loop).
    void check(std::function<void()> f) { device_->call(std::move(f)); }

    // The flags are in the low word of lParam and the menu handle in the high word. For a title
    // that has a popup, the item is its position on the bar, as in {1, MF_POPUP, barHandle_}; for
    // a command it is the id, as in {201, 0, otherHandle_}.
    [[nodiscard]] std::vector<Select> selects() const
    {
        std::vector<Select> found;
        for (const Msg& m : messages(WM_MENUSELECT)) {
            found.emplace_back(m.wParam, loWord(m.lParam), hiWord(m.lParam));
        }
        return found;
    }
    // With nothing logged this is all zeros, which differs from kClosed in the flags, so a missing
    // closing notice cannot pass for one.
    [[nodiscard]] Select lastSelect() const { return selects().empty() ? Select{} : selects().back(); }
    // The letter must come between Alt going down and up; Alt pressed and released alone would
    // activate the bar instead.
    void altWith(unsigned letter)
    {
        device_->keyDown(window_, VK_MENU, modifier::Alt).key(window_, letter, modifier::Alt).keyUp(window_, VK_MENU);
    }

    BarLayout bar_;
    int barHandle_ = 0;
    int gameHandle_ = 0;
    int otherHandle_ = 0;
};

TEST_F(MenuTrackingTest, PressOnTitleAndReleaseOnItemChoosesItAfterTheMenuCloses)
{
    device_->press(window_, title(0)).move(window_, item(0, 0)).release(window_, item(0, 0));
    system_->pumpUntilIdle();

    // Comparing the whole list also rules out repeated or extra notices.
    EXPECT_EQ(selects(), (std::vector<Select>{{0, MF_POPUP, barHandle_}, {101, 0, gameHandle_}, kClosed}));
    ASSERT_EQ(commands(), std::vector<WParam>{101});
    EXPECT_EQ(log_.back().message, WM_COMMAND);  // after the closing notice
    EXPECT_EQ(log_.back().lParam, 0);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(system_->capture(), nullptr);
}

TEST_F(MenuTrackingTest, GrayedItemDoesNothingAndAClickOutsideCloses)
{
    device_->click(window_, title(0));
    check([this] { EXPECT_NE(popup(), nullptr) << "a click on a title leaves its popup open"; });
    device_->click(window_, item(0, 2));  // Undo, grayed
    check([this] {
        EXPECT_NE(popup(), nullptr);
        // A grayed item is still selected and reported, with MF_GRAYED, though clicking it chooses
        // nothing.
        EXPECT_EQ(lastSelect(), (Select{102, MF_GRAYED, gameHandle_}));
    });
    // This point is inside the 675 by 600 window but away from the bar and the popup.
    device_->click(window_, {400, 300});
    system_->pumpUntilIdle();

    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(lastSelect(), kClosed);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(MenuTrackingTest, MovingOverTitlesSwitchesPopupsWhileOneIsOpen)
{
    device_->click(window_, title(0)).move(window_, title(1));
    check([this] {
        ASSERT_NE(popup(), nullptr);
        // The left edge shows that the second title's popup is open, not the first one still.
        EXPECT_EQ(popup()->rect().left, bar_.titles[1].left);
        EXPECT_EQ(lastSelect(), (Select{1, MF_POPUP, barHandle_}));
    });
    device_->move(window_, item(1, 0));
    check([this] { EXPECT_EQ(lastSelect(), (Select{201, 0, otherHandle_})); });
    device_->click(window_, item(1, 0));
    system_->pumpUntilIdle();
    EXPECT_EQ(commands(), std::vector<WParam>{201});
}

TEST_F(MenuTrackingTest, AltHighlightsTheFirstTitleThenDownOpensAndEnterChooses)
{
    device_->key(window_, VK_MENU);
    check([this] {
        EXPECT_EQ(popup(), nullptr) << "Alt alone opens no popup";
        EXPECT_EQ(lastSelect(), (Select{0, MF_POPUP, barHandle_}));
        // Row 2 is near the top edge of the title, where the highlight colour shows.
        EXPECT_EQ(device_->frame(window_)->pixel(title(0).x, 2), pixelRgb(0, 0, 128));
    });
    device_->key(window_, VK_DOWN);
    check([this] {
        EXPECT_NE(popup(), nullptr);
        EXPECT_EQ(lastSelect(), (Select{101, 0, gameHandle_}));
    });
    device_->key(window_, VK_RETURN);
    system_->pumpUntilIdle();

    EXPECT_EQ(commands(), std::vector<WParam>{101});
    EXPECT_EQ(device_->frame(window_)->pixel(title(0).x, 2), pixelRgb(255, 255, 255)) << "title unhighlighted";
}

TEST_F(MenuTrackingTest, AltMnemonicOpensThatPopupAndEscClosesOneLevelAtATime)
{
    altWith('G');
    check([this] {
        EXPECT_NE(popup(), nullptr);
        EXPECT_EQ(lastSelect(), (Select{101, 0, gameHandle_}));
    });
    device_->key(window_, VK_ESCAPE);
    check([this] {
        EXPECT_EQ(popup(), nullptr);
        EXPECT_EQ(lastSelect(), (Select{0, MF_POPUP, barHandle_})) << "the bar is still active";
    });
    device_->key(window_, VK_ESCAPE);
    system_->pumpUntilIdle();

    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(lastSelect(), kClosed);
    EXPECT_EQ(system_->capture(), nullptr);
}

TEST_F(MenuTrackingTest, KeysMoveOverItemsAndTitlesAndGrayedItemsAreNotChosen)
{
    altWith('G');
    device_->key(window_, VK_DOWN);  // over the separator to Undo
    check([this] { EXPECT_EQ(lastSelect(), (Select{102, MF_GRAYED, gameHandle_})); });
    // Undo is selected here, so Enter and its own mnemonic both act on a grayed item, and the menu
    // has to stay open for the keys that follow.
    device_->key(window_, VK_RETURN).key(window_, 'U');
    device_->key(window_, VK_UP).key(window_, VK_UP);  // Deal, then round to Exit
    check([this] {
        EXPECT_NE(popup(), nullptr) << "Enter and the mnemonic of a grayed item do nothing";
        EXPECT_EQ(lastSelect(), (Select{104, 0, gameHandle_}));
    });
    device_->key(window_, VK_RIGHT);
    check([this] {
        const auto s = selects();
        // Guards the index below: with fewer than two entries, size() - 2 would wrap round to a
        // huge number.
        ASSERT_GE(s.size(), 2u);
        // Moving to the next title sends two notices, the title first and then the first item of
        // its popup.
        EXPECT_EQ(s[s.size() - 2], (Select{1, MF_POPUP, barHandle_}));
        EXPECT_EQ(s.back(), (Select{201, 0, otherHandle_}));
    });
    // Left goes back to "Game", where P without Alt chooses Pause.
    device_->key(window_, VK_LEFT).key(window_, 'P');
    system_->pumpUntilIdle();

    EXPECT_EQ(commands(), std::vector<WParam>{107});
    // The U of a grayed item is a known mnemonic and stays silent; a letter that matches no item
    // beeps, as the next test shows.
    EXPECT_EQ(device_->beeps(), 0);
}

TEST_F(MenuTrackingTest, AChangedItemIsChosenByItsNewMnemonicWithItsId)
{
    ASSERT_TRUE(modifyMenu(getMenu(window_), 107, MF_STRING, 107, "Resu&me\tF3"));
    altWith('G');
    device_->key(window_, 'P');  // the old mnemonic is gone
    check([this] { EXPECT_EQ(device_->beeps(), 1); });
    // The beep left the menu open, so M, now marked in "Resu&me", can still choose the item.
    device_->key(window_, 'M');
    system_->pumpUntilIdle();
    EXPECT_EQ(commands(), std::vector<WParam>{107});
}

TEST_F(MenuTrackingTest, CommandOnTheBarItselfIsChosenByClickOrMnemonic)
{
    // This title has no popup, so the click chooses its command directly.
    device_->click(window_, title(2));
    system_->pumpUntilIdle();
    altWith('S');
    system_->pumpUntilIdle();
    EXPECT_EQ(commands(), (std::vector<WParam>{401, 401}));
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(MenuTrackingTest, TimersAndPaintsGoOnWhileAMenuIsOpen)
{
    ASSERT_TRUE(system_->setTimer(window_, 555, 500));
    altWith('G');
    // Three waits of 500 against a timer period of 500 give the three WM_TIMER messages expected
    // below.
    device_->wait(500).wait(500).wait(500);
    check([this] {
        EXPECT_EQ(messages(WM_TIMER).size(), 3u);
        EXPECT_NE(popup(), nullptr);
        system_->invalidateRect(window_, nullptr, true);
    });
    // A separate check is needed: painting happens only after the one that invalidated the window
    // has returned to the menu's loop.
    check([this] { EXPECT_TRUE(window_->updateRect().empty()) << "the window was painted"; });
    device_->key(window_, VK_ESCAPE).key(window_, VK_ESCAPE);
    system_->pumpUntilIdle();
    EXPECT_EQ(lastSelect(), kClosed);
}

TEST_F(MenuTrackingTest, AltReleasedAfterAnotherKeyOpensNoMenu)
{
    device_->keyDown(window_, VK_MENU, modifier::Alt).key(window_, VK_F3, modifier::Alt).keyUp(window_, VK_MENU);
    system_->pumpUntilIdle();
    // No notice at all means that not even the bar was activated, which a test for an open popup
    // would miss.
    EXPECT_TRUE(selects().empty());
}

}  // namespace
