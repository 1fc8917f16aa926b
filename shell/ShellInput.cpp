// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's mouse and keyboard: presses, drags and releases on the
// board, and the keyboard cursor that steers the mouse cursor and stands in
// for the button.

#include "shell/Shell.h"

#include "engine/Foundations.h"
#include "engine/HitTest.h"
#include "engine/Moves.h"
#include "engine/Stock.h"
#include "platform/ui/WindowSystem.h"
#include "shell/MessageServices.h"
#include "shell/Narration.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace kovani {

using namespace platform;

namespace {

// A card carried by the keyboard is held this far below and right of the
// place the cursor names.
constexpr int kKeyCarryStep = 5;

}  // namespace

bool Shell::cardLifted() const { return state_.dragCard != 0 && sprite_.created(); }

Point16 Shell::liftedCardsHome() const
{
    const CardRecord& card = state_.cards[state_.dragCard];
    return {static_cast<std::int16_t>(card.x + state_.grabOffset.x),
            static_cast<std::int16_t>(card.y + state_.grabOffset.y)};
}

Point16 Shell::handOverToSprite()
{
    if (state_.spriteShown != 0 || state_.pointer == liftedCardsHome()) {
        return state_.pointer;
    }
    // The sprite takes over from the cards where they lie, before the rules
    // move them: the step draws the same picture there.
    const Point16 home = liftedCardsHome();
    sprite_.stepDragSprite(mainWindow_, home.x, home.y, home.x, home.y);
    return home;
}

void Shell::onMouseMove(WParam wParam, LParam lParam)
{
    if (state_.paused != 0) {
        return;
    }
    state_.lastPointer = state_.pointer;
    state_.pointer = {static_cast<std::int16_t>(xOf(lParam)), static_cast<std::int16_t>(yOf(lParam))};
    // Deviation: the mark of the keyboard's place goes at the first move of
    // the mouse itself; the moves the keyboard makes keep it.
    if (!keyMoving_
        && (std::abs(state_.pointer.x - keyboardPointer_.x) > 1 || std::abs(state_.pointer.y - keyboardPointer_.y) > 1)) {
        keyboardMarkWanted_ = false;
    }
    // Only a press in this window carries a card: a button held down
    // elsewhere and brought over the window takes no capture here and moves
    // nothing (dragCard outlives its release for the double-click).
    // Deviation: the classic game carried the last card lifted on any move
    // with the button held, even one that began in another window.
    if ((wParam == MK_LBUTTON || wParam == (MK_LBUTTON | MK_RBUTTON)) && system_.capture() == mainWindow_) {
        state_.carrying = 1;
    }
    if (state_.carrying != 0 && cardLifted()) {
        // Moves with Shift held carry no sprite, so the first step starts
        // where the cards still show: at their own place.
        // Deviation: the classic game drew the first step from the pointer's
        // previous place, where nothing had been drawn after such moves: a
        // card-sized patch of board stayed there and the cards stayed shown
        // at their own place too; the sprite starts from the cards here,
        // because that is where the screen shows them.
        const Point16 from = state_.spriteShown != 0 ? state_.lastPointer : liftedCardsHome();
        // Deviation: the places the cards may be put down are marked while
        // they are carried, before the sprite first covers any of them.
        if (settings_.additions() && state_.spriteShown == 0) {
            carryMarks_.show(mainWindow_, state_);
        }
        sprite_.stepDragSprite(mainWindow_, state_.pointer.x, state_.pointer.y, from.x, from.y);
    }
}

void Shell::onButtonDown()
{
    if (state_.paused != 0 || state_.carrying != 0) {
        return;
    }
    // A press before the release of one that lifted cards (nothing carried
    // them, so their sprite was never drawn) starts afresh: the bitmaps of
    // that lift go, so that no later double-click or Remove takes them for
    // cards still lifted.
    if (sprite_.created()) {
        sprite_.releaseDragBitmaps();
    }
    system_.setCapture(mainWindow_);
    state_.spriteShown = 0;
    state_.animationHold = 1;
    switch (hitTestPress(state_, state_.pointer.x, state_.pointer.y)) {
    case hitStock:
        state_.dragCard = 0;
        dealFromStock(state_, settings_, *this);
        break;
    case hitColumn:
        pressColumn(state_, *this);
        if (state_.dragCard != 0) {
            // Nothing shows yet: the sprite is drawn at the first move.
            sprite_.createDragBitmaps(mainWindow_, state_.dragHeight);
            sprite_.composeDragImage(mainWindow_);
        }
        break;
    default:
        state_.dragCard = 0;  // cards on the foundations cannot be taken back
        break;
    }
}

void Shell::onButtonUp()
{
    if (state_.paused != 0) {
        return;
    }
    if (cardLifted()) {
        // The drop is where the pointer is; the glide starts where the cards
        // show. After a drag with Shift held no sprite followed the pointer.
        // Deviation: the classic game glided from the pointer's place as if
        // the sprite were there, leaving a card-sized patch of board at the
        // release point and, after a move, the cards' old image at their old
        // place; the glide starts from the cards' own place here, because
        // that is where the screen shows them.
        const Point16 from = handOverToSprite();
        const int x = from.x;
        const int y = from.y;
        const int drop = hitTestDrop(state_, state_.pointer.x, state_.pointer.y);
        const bool byKey = std::exchange(keyRelease_, false);
        if (drop == hitFoundationRow) {
            // Deviation: a player who listens hears why cards came back.
            if (speaking() && !foundationTakes(state_, state_.dropFoundation, state_.cards[state_.dragCard].face)) {
                speak(refusalWords(state_, true));
            }
            (void)moveToFoundation(state_, state_.dropFoundation, *this);
            sprite_.glideDragSprite(mainWindow_, x, y);
            sprite_.releaseDragBitmaps();
            carryMarks_.clear(mainWindow_);
            endOfGame();
        } else if (drop == hitColumn) {
            const std::uint16_t target = cardAtPointer(state_, state_.dropColumn);
            const std::string refusal = speaking() ? refusalWords(state_, false) : std::string();
            if (moveToColumn(state_, target) == 0) {
                if (state_.dropColumn != state_.sourceColumn) {
                    speak(refusal);
                } else if (byKey) {
                    speak(capitalised(cardWords(state_.cards[state_.dragCard].face)) + " put back.");
                }
                state_.dropColumn = state_.sourceColumn;
            }
            kovani::setMenuItemEnabled(mainWindow_, command::Undo, state_.undoAvailable);
            sprite_.glideDragSprite(mainWindow_, x, y);
            sprite_.redrawColumnTail(mainWindow_, state_.dropColumn, state_.sourceSlot);
            sprite_.releaseDragBitmaps();
            carryMarks_.clear(mainWindow_);
        } else {
            // Outside the columns and the foundations: the run glides back.
            if (byKey) {
                speak(capitalised(cardWords(state_.cards[state_.dragCard].face)) + " put back.");
            }
            sprite_.glideDragSprite(mainWindow_, x, y);
            sprite_.redrawColumnTail(mainWindow_, state_.sourceColumn, state_.pickedSlot);
            sprite_.releaseDragBitmaps();
            carryMarks_.clear(mainWindow_);
        }
    }
    state_.carrying = 0;
    system_.releaseCapture();
    state_.animationHold = 0;
}

void Shell::onDoubleClick()
{
    if (state_.paused != 0) {
        return;
    }
    // A second press before the release of the first (or while the keyboard
    // carries a card) finds the cards still lifted: they glide back to where
    // they lie first, and the double-click then does what it always does.
    // Deviation: the classic game left the sprite drawn where the pointer
    // had carried it and the cards' place shown empty until the next
    // repaint; the cards are put back first here, as before a command, so
    // that the screen shows the board as it is.
    if (cardLifted()) {
        putLiftedCardsBack();
    }
    // The first press and release of the double-click lifted the card under
    // the pointer and dropped it back, leaving dragCard set. A first half
    // that moved it elsewhere leaves it no longer on top of sourceColumn,
    // and moveToFoundation refuses it.
    // Deviation: the classic game sent such a card to a foundation from the
    // column it had already left.
    const std::uint16_t card = state_.dragCard;
    state_.animationHold = 1;
    state_.autoMoveResult = 0;
    if (card != 0) {
        const int y0 = state_.cards[card].y;
        state_.autoMoveResult =
            static_cast<std::uint16_t>(moveToFoundation(state_, findFoundation(state_, card), *this));
        if (state_.autoMoveResult != 0) {
            // The glide's first step completes the card the leaving card lay
            // on, the one beneath the slot it left at the top of its column.
            // Deviation: the classic game took the slot the last release had
            // aimed at, which after a keyboard carry released over another
            // column is some slot of that column: the card beneath stayed cut
            // off until the next repaint; the slot the card left is taken here.
            state_.sourceSlot = static_cast<std::uint16_t>(state_.columns[state_.sourceColumn].count + 1);
            sprite_.createDragBitmaps(mainWindow_, kCardSize);
            sprite_.useFaceImage(state_.cards[card].face);
            state_.spriteShown = 0;
            sprite_.glideDragSprite(mainWindow_, state_.columnX[state_.sourceColumn] + state_.grabOffset.x,
                                    y0 + state_.grabOffset.y);
            sprite_.releaseDragBitmaps();
            endOfGame();
        }
    }
    state_.dragCard = 0;
}

int Shell::autoRemove()
{
    state_.runLength = 1;
    state_.dragHeight = kCardSize;
    state_.grabOffset = {};
    if (state_.stockEmpty == 0) {
        return 0;
    }
    const CursorShape replaced = system_.setCursor(CursorShape::Wait);
    for (int passes = 0; !columnsEmpty(state_) && passes <= 10; ++passes) {
        for (int i = 0; i < kColumnCount; ++i) {
            for (int n = state_.columns[i].count; n > 0; --n) {
                state_.sourceColumn = static_cast<std::uint16_t>(i);
                state_.dragCard = state_.columns[i].slots[n];
                state_.sourceSlot = static_cast<std::uint16_t>(n);
                system_.sendMessage(mainWindow_, WM_LBUTTONDBLCLK, 0, 0);
                if (state_.autoMoveResult == 0) {
                    break;
                }
            }
        }
    }
    system_.setCursor(replaced);
    return 1;
}

void Shell::putLiftedCardsBack()
{
    const Point16 from = handOverToSprite();
    sprite_.glideDragSprite(mainWindow_, from.x, from.y);
    sprite_.redrawColumnTail(mainWindow_, state_.sourceColumn, state_.pickedSlot);
    sprite_.releaseDragBitmaps();
    carryMarks_.clear(mainWindow_);
}

void Shell::endLift()
{
    if (cardLifted()) {
        putLiftedCardsBack();
        state_.dragCard = 0;
    }
    if (state_.carrying != 0 || state_.keyCarry != 0 || system_.capture() == mainWindow_) {
        state_.carrying = 0;
        state_.keyCarry = 0;
        system_.releaseCapture();
        state_.animationHold = 0;
    }
}

void Shell::onKeyUp(WParam key)
{
    if (state_.paused != 0) {
        return;
    }
    if (key == VK_SPACE) {
        // Deviation: the classic game dealt on Space also while a card was
        // lifted, onto the lifted card; Space waits for the card to be put
        // down here, because a deal then would break the column it lies in.
        if (!cardLifted()) {
            dealFromStock(state_, settings_, *this);
        }
    } else if (key == VK_RETURN && state_.dragCard == 0) {
        // Ends the capture of an Enter whose synthesized press lifted nothing.
        state_.carrying = 0;
        system_.releaseCapture();
        state_.animationHold = 0;
    }
}

void Shell::handleKey(WParam key)
{
    if (state_.paused != 0) {
        return;
    }
    if (state_.dragCard != 0 && state_.carrying == 0) {
        state_.keyCarry = 0;  // the carry ended, for instance by a mouse release
    }
    if (settings_.additions() && actOnKey(key)) {
        return;
    }
    // The moves this key sends are the keyboard's, not the mouse's.
    struct Moving {
        bool& flag;
        explicit Moving(bool& f) : flag(f) { flag = true; }
        ~Moving() { flag = false; }
        Moving(const Moving&) = delete;
        Moving& operator=(const Moving&) = delete;
    } moving(keyMoving_);
    bool enter = false;
    switch (key) {
    case VK_TAB:
        state_.cursorInColumns = static_cast<std::uint16_t>(1 - state_.cursorInColumns);
        break;
    case VK_RETURN:
        state_.keyCarry = static_cast<std::uint16_t>(1 - state_.keyCarry);
        enter = true;
        break;
    case VK_LEFT:
        if (state_.cursorColumn == 0) {
            state_.cursorInColumns = static_cast<std::uint16_t>(1 - state_.cursorInColumns);
            state_.cursorColumn = state_.cursorInColumns != 0 ? 9 : 7;
        } else {
            --state_.cursorColumn;
        }
        state_.cursorSlot = state_.columns[state_.cursorColumn].count;
        break;
    case VK_RIGHT: {
        const bool wraps = state_.cursorInColumns == 0 ? state_.cursorColumn >= 7 : state_.cursorColumn + 1 > 9;
        if (wraps) {
            state_.cursorInColumns = static_cast<std::uint16_t>(1 - state_.cursorInColumns);
            state_.cursorColumn = 0;
        } else {
            ++state_.cursorColumn;
        }
        state_.cursorSlot = state_.columns[state_.cursorColumn].count;
        break;
    }
    case VK_UP: {
        const int slot = state_.cursorSlot - 1;
        const Column& column = state_.columns[state_.cursorColumn];
        if (slot >= 1 && slot <= column.count && !isFaceDown(state_.cards[column.slots[slot]].face)) {
            state_.cursorSlot = static_cast<std::uint16_t>(slot);
        }
        break;
    }
    case VK_DOWN: {
        const int slot = state_.cursorSlot + 1;
        const Column& column = state_.columns[state_.cursorColumn];
        if (slot <= column.count && !isFaceDown(state_.cards[column.slots[slot]].face)) {
            state_.cursorSlot = static_cast<std::uint16_t>(slot);
        }
        break;
    }
    default:
        // Deviation: keys that take the cursor to a column by its number,
        // to the foundations and to the stock.
        if (!settings_.additions() || !moveCursorByKey(key)) {
            return;
        }
        break;
    }

    // Where the cursor points: the middle of the card's top edge.
    const int x = state_.columnX[state_.cursorColumn] + kCardSize / 2;
    int y = kTopRowY;
    if (state_.cursorInColumns != 0) {
        const Column& column = state_.columns[state_.cursorColumn];
        if (column.count == 0) {
            y = kTableauTop;
        } else {
            // A slot that names no card of the column (cards have left it
            // since) aims at the top card.
            // Deviation: the classic game aimed at the sentinel record's y,
            // no place on the board.
            if (state_.cursorSlot < 1 || state_.cursorSlot > column.count) {
                state_.cursorSlot = column.count;
            }
            y = state_.cards[column.slots[state_.cursorSlot]].y;
        }
    }
    const Point screen = system_.clientToScreen(mainWindow_, {x, y});
    system_.setCursorPos(screen);
    keyboardPointer_ = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    // Deviation: the keyboard's place is marked on the board, and said, as
    // it moves; while cards are carried the sprite shows it instead.
    if (settings_.additions()) {
        keyboardMarkWanted_ = true;
        updateKeyboardMark();
        if (enter && state_.keyCarry != 0) {
            system_.updateWindow(mainWindow_);  // the mark is gone before the cards are lifted
        }
        if (!enter) {
            speakPlace();
        }
    }

    if (enter) {
        if (state_.keyCarry != 0) {
            system_.sendMessage(mainWindow_, WM_MOUSEMOVE, 0, makeLParam(x, y));
            system_.sendMessage(mainWindow_, WM_LBUTTONDOWN, 0, makeLParam(x, y));
            if (cardLifted()) {
                state_.carrying = 1;
                speak(liftWords(state_));
                // Deviation: the classic game drew a run carried by the
                // keyboard 5 pixels below and right of the card the cursor
                // names, hiding it; a third of a card here, so that the card
                // it is about to go on shows. The pointer, and with it every
                // drop, stays where the classic game put it: only the
                // sprite's offset from the pointer changes, and the glide
                // home follows that offset to the cards' own place. Cards a
                // held mouse button already carries keep the offset they
                // are drawn with.
                if (settings_.additions() && state_.spriteShown == 0) {
                    constexpr int kFurther = kCardSize / 3 - kKeyCarryStep;
                    state_.grabOffset.x = static_cast<std::int16_t>(state_.grabOffset.x - kFurther);
                    state_.grabOffset.y = static_cast<std::int16_t>(state_.grabOffset.y - kFurther);
                }
            } else {
                state_.keyCarry = 0;  // the press dealt, turned a card up or hit nothing
            }
        } else {
            system_.postMessage(mainWindow_, WM_LBUTTONUP, 0, makeLParam(state_.pointer.x, state_.pointer.y));
            state_.carrying = 0;
            keyRelease_ = true;
        }
    }
    if (state_.keyCarry != 0) {
        system_.sendMessage(mainWindow_, WM_MOUSEMOVE, MK_LBUTTON, makeLParam(x + kKeyCarryStep, y + kKeyCarryStep));
        system_.setCursorPos(screen + Point{kKeyCarryStep, kKeyCarryStep});
        keyboardPointer_ = {static_cast<std::int16_t>(x + kKeyCarryStep), static_cast<std::int16_t>(y + kKeyCarryStep)};
    }
}

// --- The sprite the rules ask for ----------------------------------------------

void Shell::createSprite(int height)
{
    sprite_.createDragBitmaps(mainWindow_, height);
    sprite_.composeDragImage(mainWindow_);
}

void Shell::glideSprite(int fromX, int fromY) { sprite_.glideDragSprite(mainWindow_, fromX, fromY); }

void Shell::releaseSprite() { sprite_.releaseDragBitmaps(); }

void Shell::releaseCapture() { system_.releaseCapture(); }

}  // namespace kovani
