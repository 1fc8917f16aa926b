// SPDX-License-Identifier: GPL-3.0-or-later
// The random player's events: presses, releases, moves, drags, clicks and
// double-clicks on the board, moves the rules allow, keys, the menus, time
// passing and the end of the game.

#include "tests/robustness/RandomPlayer.h"

#include "engine/Foundations.h"
#include "engine/Moves.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/menus/MenuFunctions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "shell/Shell.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kovani::test {

using namespace platform;

// Rolls 0 to 19 and turns the result into a point in the main window's frame: 8 in 20 aim at a
// card of a column, 4 at a column's top card, 3 at the top row, and the rest fall evenly over the
// client area. Roll 19 goes past the window's edges only when `anywhere` is set; otherwise it
// joins the even spread.
Point RandomPlayer::boardPoint(bool anywhere)
{
    const GameState& s = shell_->state();
    const Rect client = main_->clientArea();
    const int roll = static_cast<int>(below(20));
    if (roll < 8) {
        // A card of a column, within the band a press takes it by.
        const int column = static_cast<int>(below(kColumnCount));
        const Column& c = s.columns[column];
        const int x = columnXOf(column) + static_cast<int>(below(kCardSize));
        if (c.count == 0) {
            return frame(x, kTableauTop + static_cast<int>(below(kCardSize)));
        }
        // Slots count from 1, so in a column of 5 the draw gives slots 1 to 5, with 5 the top
        // card.
        const CardRecord& card = s.cards[c.slots[1 + below(c.count)]];
        // The floor of 1 keeps below() from being asked for a number out of an empty range when a
        // card's strip is 0.
        return frame(x, card.y + static_cast<int>(below(std::max<int>(card.strip, 1))));
    }
    if (roll < 12) {
        // On or just below a column's top card: where drops land.
        const int column = static_cast<int>(below(kColumnCount));
        const int y = s.columns[column].count == 0 ? kTableauTop : s.topCard(column).y;
        // The height runs 20 pixels past the card's own size, so some drops land just under it.
        return frame(columnXOf(column) + static_cast<int>(below(kCardSize)), y + static_cast<int>(below(kCardSize + 20)));
    }
    if (roll < 15) {
        // A place of the top row: a foundation, the empty ninth place or the stock.
        const int place = static_cast<int>(below(kColumnCount));
        return frame(columnXOf(place) + static_cast<int>(below(kCardSize)), kTopRowY + static_cast<int>(below(kCardSize)));
    }
    if (anywhere && roll == 19) {
        // Off the client area: over the menu bar, the frame or beyond.
        return frame(static_cast<int>(below(static_cast<std::uint64_t>(client.width()) + 200)) - 100,
                     static_cast<int>(below(static_cast<std::uint64_t>(client.height()) + 200)) - 100);
    }
    return frame(static_cast<int>(below(static_cast<std::uint64_t>(client.width()))),
                 static_cast<int>(below(static_cast<std::uint64_t>(client.height()))));
}

// Sends a press without its release, so the button can still be down when the next events come.
// One time in five it presses again where the pointer already is, with no move first, provided
// that spot belongs to the main window and is not above the client area.
void RandomPlayer::press()
{
    if (chance(20) && device_->pointerWindow() == main_ && device_->pointer().y >= main_->clientArea().top) {
        device_->press(main_, device_->pointer());
        describe("press where the pointer is");
        return;
    }
    const Point p = boardPoint(false);
    const int button = chance(5) ? 2 : 1;
    device_->move(main_, p).press(main_, p, button);
    describe("press ", button, " at ", p.x, ",", p.y);
}

// Chooses its button without regard to what was pressed, so a release may come with no press
// before it or for the other button. Unlike press(), it accepts a pointer above the client area
// and draws points off the window too.
void RandomPlayer::release()
{
    const int button = chance(5) ? 2 : 1;
    if (chance(20) && device_->pointerWindow() == main_) {
        device_->release(main_, device_->pointer(), button);
        describe("release where the pointer is");
        return;
    }
    const Point p = boardPoint(true);
    device_->move(main_, p).release(main_, p, button);
    describe("release ", button, " at ", p.x, ",", p.y);
}

// Sends one to three moves, and sometimes holds Shift through all of them. The points are gathered
// into one text so that the event is told as a single entry.
void RandomPlayer::move()
{
    const int steps = 1 + static_cast<int>(below(3));
    const unsigned modifiers = chance(10) ? modifier::Shift : 0;
    std::ostringstream text;
    text << "move";
    for (int i = 0; i < steps; ++i) {
        const Point p = boardPoint(true);
        device_->move(main_, p, modifiers);
        text << ' ' << p.x << ',' << p.y;
    }
    describeText(text.str());
}

// Presses at one point, moves along a straight line in 0 to 6 steps and releases at the other.
// Only the end may lie off the window. With 0 steps the loop is skipped and the pointer jumps
// straight to the end.
void RandomPlayer::drag()
{
    const Point from = boardPoint(false);
    const Point to = boardPoint(true);
    const int steps = static_cast<int>(below(7));
    const unsigned modifiers = chance(10) ? modifier::Shift : 0;
    device_->move(main_, from).press(main_, from);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the whole-number steps even: from x 100 to 160 in 4
        // steps gives 115, 130, 145 and 160. Dividing i by steps first would give 0 until the last
        // step.
        device_->move(main_, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, modifiers);
    }
    device_->move(main_, to, modifiers).release(main_, to);
    describe("drag ", from.x, ",", from.y, " to ", to.x, ",", to.y, " in ", steps, " steps");
}

void RandomPlayer::click(bool twice)
{
    Point p = boardPoint(false);
    if (twice && chance(60)) {
        // A double-click is mostly aimed at a top card, which may go home.
        const int column = static_cast<int>(below(kColumnCount));
        const GameState& s = shell_->state();
        const int y = s.columns[column].count == 0 ? kTableauTop : s.topCard(column).y;
        // Offsets of 5 to 49 keep the point off the card's left and top edges.
        p = frame(columnXOf(column) + 5 + static_cast<int>(below(45)), y + 5 + static_cast<int>(below(45)));
    }
    device_->click(main_, p);
    if (twice) {
        // The second click lands within one pixel of the first in each direction, as a hand that
        // shakes a little would make it.
        device_->click(main_, {p.x + static_cast<int>(below(3)) - 1, p.y + static_cast<int>(below(3)) - 1});
    }
    describe(twice ? "double-click" : "click", " at ", p.x, ",", p.y);
}

void RandomPlayer::key()
{
    struct Key {
        unsigned vk;
        int weight;
        const char* name;
    };
    // The bit 0x100 lies above the key code and marks the Ctrl+Shift form, so 'Z' | 0x100 differs
    // from plain 'Z' in comparisons; the mask 0xFF takes it off before the key is sent. The
    // weights add up to 120, so Enter, at 20, comes once in six keys.
    static const Key keys[] = {
        {VK_LEFT, 12, "Left"}, {VK_RIGHT, 12, "Right"}, {VK_UP, 8, "Up"},        {VK_DOWN, 8, "Down"},
        {VK_TAB, 8, "Tab"},    {VK_RETURN, 20, "Enter"}, {VK_SPACE, 8, "Space"}, {VK_F1, 1, "F1"},
        {VK_F2, 3, "F2"},      {VK_F3, 4, "F3"},         {VK_F10, 4, "F10"},     {VK_BACK, 6, "Backspace"},
        {VK_ESCAPE, 2, "Esc"}, {'Q', 1, "Q"},           {'Z', 4, "Ctrl+Z"},     {'Y', 3, "Ctrl+Y"},
        {'Z' | 0x100, 2, "Ctrl+Shift+Z"}, {VK_F5, 1, "F5"},
        {'3', 3, "3"},         {'0', 2, "0"},           {'F', 2, "F"},          {'S', 1, "S"},
        {VK_HOME, 3, "Home"},  {'I', 1, "I"},           {'W', 1, "W"},
    };
    int total = 0;
    for (const Key& k : keys) {
        total += k.weight;
    }
    // Walks the table taking off each weight until the roll falls within one. A roll of 30 leaves
    // 18 after Left and 6 after Right, which is below Up's 8, so Up is chosen.
    int roll = static_cast<int>(below(static_cast<std::uint64_t>(total)));
    const Key* chosen = &keys[0];
    for (const Key& k : keys) {
        if (roll < k.weight) {
            chosen = &k;
            break;
        }
        roll -= k.weight;
    }
    if (chosen->vk == VK_SPACE && chance(20)) {
        // Held down: the auto-repeat deals nothing until the key comes up.
        device_->keyDown(main_, VK_SPACE).keyDown(main_, VK_SPACE, 0, true).keyUp(main_, VK_SPACE);
    } else if (chosen->vk == 'Q') {
        device_->type(main_, "q");
    } else if (chosen->vk == 'Z' || chosen->vk == 'Y' || chosen->vk == ('Z' | 0x100)) {
        const unsigned shift = chosen->vk == ('Z' | 0x100) ? modifier::Shift : 0;
        device_->keyDown(main_, VK_CONTROL, modifier::Control);
        if (shift != 0) {
            device_->keyDown(main_, VK_SHIFT, modifier::Control | modifier::Shift);
        }
        // The modifiers are passed with each key event as well as pressed as keys of their own;
        // Shift goes up before Ctrl, so its release still carries Control.
        device_->key(main_, chosen->vk & 0xFF, modifier::Control | shift);
        if (shift != 0) {
            device_->keyUp(main_, VK_SHIFT, modifier::Control);
        }
        device_->keyUp(main_, VK_CONTROL);
    } else {
        device_->key(main_, chosen->vk);
    }
    // These notes record what was asked for, not what came of it: Backspace with nothing to undo
    // still sets undo. Ctrl+Shift+Z counts as redo only, because its marked code is not equal to
    // 'Z'.
    notes_.deal = chosen->vk == VK_F2;
    notes_.undo = chosen->vk == VK_BACK || chosen->vk == 'Z';
    notes_.redo = chosen->vk == 'Y' || chosen->vk == ('Z' | 0x100);
    notes_.restart = chosen->vk == VK_F5;
    describe("key ", chosen->name);
}

// Picks an item by weight as key() does, then reaches it through the keyboard: Alt with the menu's
// letter, then the item's letter alone. The weights add up to 96, of which the walk that chooses
// nothing has 6, or one in sixteen.
void RandomPlayer::menu()
{
    struct Item {
        char title;
        char letter;
        int command;
        int weight;
    };
    static const Item items[] = {
        {'G', 'D', command::Deal, 8},          {'G', 'R', command::Restore, 12}, {'G', 'S', command::Save, 12},
        {'G', 'U', command::Undo, 6},          {'G', 'O', command::Redo, 4},     {'G', 'T', command::Restart, 2},
        {'G', 'P', command::Pause, 8},         {'G', 'H', command::HighScores, 6},
        {'G', 'E', command::Exit, 1},          {'O', 'D', command::Deck, 6},     {'O', 'P', command::Preference, 8},
        {'O', 'R', command::Remove, 8},        {'O', 'C', command::Speech, 2},        {'H', 'I', command::HelpIndex, 1}, {'H', 'H', command::HelpHowToPlay, 1},
        {'H', 'C', command::HelpCommands, 1},  {'H', 'U', command::HelpUsingHelp, 1}, {'H', 'A', command::About, 3},
        {0, 0, 0, 6},  // a walk over the menus that chooses nothing
    };
    int total = 0;
    for (const Item& item : items) {
        total += item.weight;
    }
    int roll = static_cast<int>(below(static_cast<std::uint64_t>(total)));
    const Item* chosen = &items[0];
    for (const Item& item : items) {
        if (roll < item.weight) {
            chosen = &item;
            break;
        }
        roll -= item.weight;
    }
    if (chosen->command == 0) {
        device_->key(main_, VK_MENU);
        const unsigned walk[] = {VK_LEFT, VK_RIGHT, VK_DOWN, VK_UP};
        // The number of arrows, 0 to 5, is drawn once as the loop starts. No Enter or letter is
        // sent, so the walk gives no command.
        for (std::uint64_t i = below(6); i > 0; --i) {
            device_->key(main_, walk[below(4)]);
        }
        device_->key(main_, VK_ESCAPE).key(main_, VK_ESCAPE).key(main_, VK_ESCAPE);
        describe("menu walk");
        return;
    }
    device_->keyDown(main_, VK_MENU, modifier::Alt).key(main_, static_cast<unsigned>(chosen->title), modifier::Alt);
    device_->keyUp(main_, VK_MENU);
    // The item's letter as its text now has it (Pause reads "Resume" while paused).
    char letter = chosen->letter;
    if (const auto text = menuItemText(getMenu(main_), chosen->command)) {
        // An ampersand marks the letter that follows it: a text of "Sa&ve" would give V. Without
        // one, or with one at the very end, the table's letter stands. The cast to unsigned char
        // is needed because toupper is undefined for negative values.
        if (const std::size_t amp = text->find('&'); amp != std::string::npos && amp + 1 < text->size()) {
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>((*text)[amp + 1])));
        }
    }
    device_->key(main_, static_cast<unsigned>(letter));
    const bool off = grayed(chosen->command);
    if (off) {
        // A grayed item does nothing and the menu stays open.
        device_->key(main_, VK_ESCAPE).key(main_, VK_ESCAPE);
    }
    describe("menu ", chosen->title, " ", letter, off ? " (grayed)" : "");
    // Returning here leaves the notes unset, since a grayed command must not be counted as given.
    if (off) {
        return;
    }
    switch (chosen->command) {
    case command::Deal: notes_.deal = true; break;
    case command::Restore: notes_.restore = true; break;
    case command::Save: notes_.save = true; break;
    case command::Undo: notes_.undo = true; break;
    case command::Redo: notes_.redo = true; break;
    case command::Restart: notes_.restart = true; break;
    case command::Preference: notes_.preference = true; break;
    default: break;
    }
}

void RandomPlayer::pause()
{
    // Three sizes of wait: 85% are 1 to 4 periods, about 13% up to 60, and the remaining 2% or so
    // up to 3000.
    const std::uint64_t count = chance(85) ? 1 + below(4) : chance(85) ? 1 + below(60) : 1 + below(3000);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t ms = chance(80) ? Shell::kTimerPeriodMs : 1 + below(1200);
        // Each wait is noted by itself, not as a sum, so the clock can be followed wait by wait.
        notes_.waits.push_back(ms);
        device_->wait(ms);
    }
    describe("wait ", count, " times");
}

void RandomPlayer::exitGame()
{
    switch (below(3)) {
    case 0:
        device_->keyDown(main_, VK_MENU, modifier::Alt).key(main_, 'X', modifier::Alt).keyUp(main_, VK_MENU);
        describe("Alt+X");
        break;
    case 1:
        device_->close(main_);
        describe("close the window");
        break;
    default:
        device_->keyDown(main_, VK_MENU, modifier::Alt).key(main_, 'G', modifier::Alt).keyUp(main_, VK_MENU);
        device_->key(main_, 'E');
        describe("menu G E");
        break;
    }
}

// Lists every candidate move from the state, picks one with equal chances and plays it by mouse or
// keyboard. This gets games further than blind clicks would. A column with several possible moves
// is therefore chosen more often than one with a single move.
void RandomPlayer::playAMove()
{
    // The moves the rules allow now: turning a card up, a card or run onto
    // another column, a top card home.
    struct Candidate {
        int column;
        int slot;
        // Foundation 3 is stored as 13. Column numbers must stay below 10, or a column would be
        // taken for a foundation.
        int target;  // a column, or 10 + a foundation; -1 to turn the card up
    };
    const GameState& s = shell_->state();
    std::vector<Candidate> candidates;
    for (int a = 0; a < kColumnCount; ++a) {
        const Column& c = s.columns[a];
        if (c.count == 0) {
            continue;
        }
        // A face-down top card can only be turned up, so the column's other moves are not looked
        // for.
        if (isFaceDown(s.topCard(a).face)) {
            candidates.push_back({a, c.count, -1});
            continue;
        }
        for (int f = 0; f < kFoundationCount; ++f) {
            if (foundationTakes(s, f, s.topCard(a).face)) {
                candidates.push_back({a, c.count, 10 + f});
            }
        }
        // Goes from the top card down towards slot 1, taking each slot as the start of a run that
        // reaches the top. In a column of 6 where slot 5 does not fit on slot 4, slots 6 and 5 are
        // tried and slot 4 ends the search, as any deeper run would contain the same break.
        for (int slot = c.count; slot >= 1 && !isFaceDown(s.cards[c.slots[slot]].face); --slot) {
            if (slot < c.count && !fitsOn(s.cards[c.slots[slot + 1]].face, s.cards[c.slots[slot]].face)) {
                break;  // no run from here down
            }
            const std::uint16_t face = s.cards[c.slots[slot]].face;
            for (int b = 0; b < kColumnCount; ++b) {
                // A king in slot 1 already has a column to itself; moving it to an empty one would
                // change nothing, hence slot > 1.
                const bool intoEmpty = s.columns[b].count == 0 && isKing(face) && slot > 1;
                // The count is tested before topCard(), so an empty column is never asked for its
                // top card.
                if (b != a && (intoEmpty || (s.columns[b].count != 0 && fitsOn(face, s.topCard(b).face)))) {
                    candidates.push_back({a, slot, b});
                }
            }
        }
    }
    if (candidates.empty()) {
        const Point stock = frame(kStockX + 20, kStockY + 20);
        device_->click(main_, stock);
        describe("no move: a click on the stock");
        return;
    }
    const Candidate m = candidates[below(candidates.size())];
    const CardRecord& card = s.cards[s.columns[m.column].slots[m.slot]];
    // A covered card shows only a strip kFaceUpStep high; a press lower down would take the card
    // lying over it.
    const int band = m.slot == s.columns[m.column].count ? kCardSize : kFaceUpStep;
    const Point from = frame(columnXOf(m.column) + 5 + static_cast<int>(below(45)), card.y + static_cast<int>(below(band)));
    if (m.target < 0) {
        device_->click(main_, from);
        describe("turn up column ", m.column);
        return;
    }
    if (m.target >= 10) {
        if (chance(50)) {
            // The double-click leaves the choice of foundation to the game, so m.target plays no
            // part here.
            device_->click(main_, from).click(main_, from);
            describe("double-click column ", m.column, " home");
        } else {
            // Foundations stand at the same x positions as the columns of the same number.
            const Point to = frame(columnXOf(m.target - 10) + 20, kTopRowY + 20);
            device_->move(main_, from).press(main_, from).move(main_, to).release(main_, to);
            describe("drag column ", m.column, " to foundation ", m.target - 10);
        }
        return;
    }
    const int targetY = s.columns[m.target].count == 0 ? kTableauTop + 10 : s.topCard(m.target).y + 10;
    const Point to = frame(columnXOf(m.target) + 10 + static_cast<int>(below(30)), targetY);
    if (chance(70)) {
        device_->move(main_, from).press(main_, from).move(main_, to).release(main_, to);
        describe("drag column ", m.column, " slot ", m.slot, " to column ", m.target);
        return;
    }
    // The same move from the keyboard: the cursor to the card, Enter, the
    // cursor to the other column, Enter.
    int column = s.cursorColumn;
    // Tab brings the cursor from the top row to the columns. The arrows counted below rely on it
    // staying at the same column number.
    if (s.cursorInColumns == 0) {
        device_->key(main_, VK_TAB);
    }
    // Holds `column` by reference, so the second walk starts where the first ended. With the
    // cursor at 2, a card in column 5 and a target of 4, it sends three Rights, then one Left
    // after the Enter.
    const auto walkTo = [this, &column](int target) {
        for (; column < target; ++column) {
            device_->key(main_, VK_RIGHT);
        }
        for (; column > target; --column) {
            device_->key(main_, VK_LEFT);
        }
    };
    walkTo(m.column);
    int slot = s.columns[m.column].count;
    // The cursor's own slot counts only if it is already in this column and the slot is valid;
    // otherwise the cursor is taken to arrive on the top card.
    if (m.column == s.cursorColumn && s.cursorInColumns != 0 && s.cursorSlot >= 1 && s.cursorSlot <= slot) {
        slot = s.cursorSlot;
    }
    // At most one of these two loops sends keys. From slot 7 to slot 5 takes two Ups; Down goes
    // back towards the top card.
    for (; slot > m.slot; --slot) {
        device_->key(main_, VK_UP);
    }
    for (; slot < m.slot; ++slot) {
        device_->key(main_, VK_DOWN);
    }
    // The first Enter takes up the card and the second, after the walk, puts it down.
    device_->key(main_, VK_RETURN);
    walkTo(m.target);
    device_->key(main_, VK_RETURN);
    describe("keys: column ", m.column, " slot ", m.slot, " to column ", m.target);
}

// Makes exactly one kind of event per call. Each bound minus the one before is its share of 1000:
// legal moves, drags and keys have 150 each, while ending the game has 3, so that runs between
// restarts stay long.
void RandomPlayer::makeEvent()
{
    const auto roll = below(1000);
    if (roll < 150) {
        playAMove();
    } else if (roll < 250) {
        press();
    } else if (roll < 340) {
        release();
    } else if (roll < 410) {
        move();
    } else if (roll < 560) {
        drag();
    } else if (roll < 630) {
        click(false);
    } else if (roll < 710) {
        click(true);
    } else if (roll < 860) {
        key();
    } else if (roll < 930) {
        menu();
    } else if (roll < 997) {
        pause();
    } else {
        exitGame();
    }
}

}  // namespace kovani::test
