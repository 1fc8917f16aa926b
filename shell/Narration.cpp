// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Narration.h"

#include "engine/CarryTargets.h"
#include "engine/Stock.h"

#include <array>
#include <cctype>
#include <numeric>

namespace kovani {

namespace {

// A column lists at most this many face-up cards under the one named.
constexpr int kListedUnder = 4;

// Only exactly 1 takes the singular, so zero reads "0 cards".
std::string count(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Columns are numbered from 0 in the state and from 1 in speech. The name is in lower case for use
// inside a sentence; columnWords capitalises it.
std::string columnName(int column) { return "column " + std::to_string(column + 1); }

int cardsOnFoundations(const GameState& state)
{
    return std::accumulate(state.foundationCounts.begin(), state.foundationCounts.end(), 0);
}

// The card the keyboard's cursor names in its column: the slot it stands
// on, or the top card when that slot holds none (cards have left).
int cursorSlotIn(const GameState& state, const Column& column)
{
    // Slot 0 is never a card, so a cursor at 0 also falls back to the top card.
    const int slot = state.cursorSlot;
    return slot >= 1 && slot <= column.count ? slot : column.count;
}

// Builds up to two sentences: the card named with the number lying on it, then what lies under it.
// An empty column or a face-down card ends the description early.
std::string columnWords(const GameState& state, int index)
{
    const Column& column = state.columns[index];
    std::string words = capitalised(columnName(index)) + ": ";
    if (column.count == 0) {
        return words + "empty.";
    }
    const int slot = cursorSlotIn(state, column);
    const std::uint16_t face = state.cards[column.slots[slot]].face;
    if (isFaceDown(face)) {
        return words + count(column.count, "card", "cards") + " face down.";
    }
    words += cardWords(face);
    // With 7 cards and the cursor on slot 5, two cards lie on the named one: "and 2 more on it".
    if (slot < column.count) {
        words += " and " + std::to_string(column.count - slot) + " more on it";
    }
    words += ".";
    std::string under;
    int faceDown = 0;
    int listed = 0;
    // Walks from the card just under the named one towards slot 1, the bottom of the column.
    for (int s = slot - 1; s >= 1; --s) {
        const std::uint16_t below = state.cards[column.slots[s]].face;
        if (isFaceDown(below)) {
            // The slot number doubles as the count: a face-down card at slot 2 means slots 1 and
            // 2, since everything beneath the first one met is taken to be face down as well.
            faceDown = s;
            break;
        }
        // The list is full and another face-up card follows. With slot 8 named, slots 7 to 4 are
        // listed and slot 3 brings ", and more"; the search then goes on below it only for the
        // face-down count.
        if (listed == kListedUnder) {
            under += ", and more";
            // The cards face down lie under all of these.
            for (int d = s - 1; d >= 1; --d) {
                if (isFaceDown(state.cards[column.slots[d]].face)) {
                    faceDown = d;
                    break;
                }
            }
            break;
        }
        under += (listed == 0 ? "" : ", ") + cardWords(below);
        ++listed;
    }
    if (faceDown > 0) {
        // The semicolon parts the face-down count from the listed cards and is dropped when none
        // were listed.
        under += (under.empty() ? "" : "; ") + count(faceDown, "card", "cards") + " face down";
    }
    if (!under.empty()) {
        words += " Under it " + under + ".";
    }
    return words;
}

// The top row runs from the foundations, through one empty place at kFoundationCount, to the stock
// for any place beyond.
std::string topRowWords(const GameState& state, int place)
{
    if (place < kFoundationCount) {
        const int n = state.foundationCounts[place];
        std::string words = "Foundation " + std::to_string(place + 1) + ": ";
        if (n == 0) {
            return words + "empty.";
        }
        // Foundation cards are indexed from 1 like the slots of a column, so the count is also the
        // index of the top card.
        words += cardWords(state.foundations[place].cards[n]);
        return words + (n == kFoundationCards ? ", complete." : ".");
    }
    if (place == kFoundationCount) {
        return "Empty place beside the stock.";
    }
    const int deals = dealsLeft(state);
    return deals == 0 ? "Stock: empty." : "Stock: " + count(deals, "deal", "deals") + " left.";
}

// Whether the lifted cards go to the keyboard's place, for one lifted.
std::string fitWords(const GameState& state)
{
    const CarryTargets targets = carryTargets(state);
    const int place = state.cursorColumn;
    bool fits = false;
    if (state.cursorInColumns != 0) {
        // The column the cards came from is answered before the targets are looked at: setting
        // them down there is a return, not a move.
        if (place == state.sourceColumn) {
            return "Put back here.";
        }
        fits = targets.columns[static_cast<std::size_t>(place)];
    } else if (place < kFoundationCount) {
        fits = targets.foundations[static_cast<std::size_t>(place)];
    } else {
        // The empty place and the stock take no cards; placeWords adds nothing for an empty
        // answer.
        return {};
    }
    std::string words = capitalised(cardWords(state.cards[state.dragCard].face));
    words += fits ? " goes here." : " does not go here.";
    return words;
}

}  // namespace

std::string cardWords(int face)
{
    static constexpr std::array<const char*, 4> colours = {"red", "blue", "green", "purple"};
    // A face outside 1 to kFaceCount has no colour or value to name, and this test also keeps such
    // a face from indexing the colours.
    if (face < 1 || face > kFaceCount) {
        return "a face-down card";
    }
    return std::string(colours[static_cast<std::size_t>(colourOf(face))]) + " " + std::to_string(valueOf(face));
}

std::string capitalised(std::string words)
{
    // Changes only the letters a to z, so a string that is empty or starts with a digit comes back
    // as it was.
    if (!words.empty() && words.front() >= 'a' && words.front() <= 'z') {
        words.front() = static_cast<char>(words.front() - 'a' + 'A');
    }
    return words;
}

int dealsLeft(const GameState& state)
{
    int deals = 0;
    // Plays the remaining deals through on a local count, asking each time how many cards the next
    // one takes, so a last, smaller deal still counts as one. If 25 cards were left and deals took
    // 10, 10 and 5, the answer would be 3. The loop ends only because each deal takes at least one
    // card.
    for (int dealt = state.dealtCount; dealt < kCardCount; dealt += columnsInNextDeal(dealt)) {
        ++deals;
    }
    return deals;
}

std::string placeWords(const GameState& state)
{
    const int place = state.cursorColumn;
    // The place is used as an index further on, so one off the board gives no words at all.
    if (place < 0 || place >= kColumnCount) {
        return {};
    }
    std::string words = state.cursorInColumns != 0 ? columnWords(state, place) : topRowWords(state, place);
    // Both are needed: a keyboard carry under way, and a card in hand for fitWords to name.
    if (state.keyCarry != 0 && state.dragCard != 0) {
        const std::string fit = fitWords(state);
        if (!fit.empty()) {
            words += ' ';
            words += fit;
        }
    }
    return words;
}

std::string liftWords(const GameState& state)
{
    if (state.dragCard == 0) {
        return {};
    }
    std::string words = "Lifted " + cardWords(state.cards[state.dragCard].face);
    // The run's length includes the card already named, so a run of 3 reads "and 2 more".
    if (state.runLength > 1) {
        words += " and " + std::to_string(state.runLength - 1) + " more";
    }
    return words + ".";
}

// Finds the step by comparing the two boards, in a fixed order: a deal, cards gone home, a card
// turned up, then a move between columns. The first match decides the sentence, so a step that
// fits several is told by the earliest. undoneWords relies on being able to pass the boards in
// reverse.
std::string stepWords(const GameState& before, const GameState& after)
{
    // Tested first because a deal also makes columns grow, which the loop below would read as half
    // of a move.
    if (after.dealtCount > before.dealtCount) {
        const int deals = dealsLeft(after);
        return "Dealt " + count(after.dealtCount - before.dealtCount, "card", "cards") + "; "
             + (deals == 0 ? "the stock is empty." : count(deals, "deal", "deals") + " left.");
    }
    const int home = cardsOnFoundations(after) - cardsOnFoundations(before);
    // A single card is named by finding the foundation that grew; more than one are only counted.
    if (home == 1) {
        for (int f = 0; f < kFoundationCount; ++f) {
            if (after.foundationCounts[f] > before.foundationCounts[f]) {
                return capitalised(cardWords(after.foundations[f].cards[after.foundationCounts[f]])) + " sent home.";
            }
        }
    } else if (home > 1) {
        return count(home, "card", "cards") + " sent home.";
    }
    int from = -1;
    int to = -1;
    for (int c = 0; c < kColumnCount; ++c) {
        const int was = before.columns[c].count;
        const int now = after.columns[c].count;
        if (now < was) {
            from = c;
        } else if (now > was) {
            // An equal count with the top card now face up is a turn. A source column whose next
            // card was turned up in the same step has changed its count, so that step is told as a
            // move.
            to = c;
        } else if (now > 0 && isFaceDown(before.cards[before.columns[c].top()].face)
                   && !isFaceDown(after.cards[after.columns[c].top()].face)) {
            return "Turned up: " + cardWords(after.cards[after.columns[c].top()].face) + ".";
        }
    }
    // A move needs one column that lost cards and one that gained them.
    if (from < 0 || to < 0) {
        return {};
    }
    const Column& target = before.columns[to];
    const int moved = after.columns[to].count - target.count;
    // The first card moved lies just above the old top. If the column grew from 4 cards to 7, that
    // is slot 5, with 2 more on it.
    std::string words = capitalised(cardWords(after.cards[after.columns[to].slots[target.count + 1]].face));
    if (moved > 1) {
        words += " and " + std::to_string(moved - 1) + " more";
    }
    if (target.count == 0) {
        return words + " into the empty " + columnName(to) + ".";
    }
    // The card landed on is read from the board before the step; afterwards the column's top is
    // one of the moved cards.
    return words + " onto " + cardWords(before.cards[target.top()].face) + ", " + columnName(to) + ".";
}

std::string undoneWords(const GameState& before, const GameState& now)
{
    // Undoing a deal lowers the dealt count, and the deals left are those of the board as it now
    // stands, with the deal back in the stock.
    if (now.dealtCount < before.dealtCount) {
        return "Undone: the deal of " + count(before.dealtCount - now.dealtCount, "card", "cards") + "; "
             + count(dealsLeft(now), "deal", "deals") + " left.";
    }
    for (int c = 0; c < kColumnCount; ++c) {
        const Column& was = before.columns[c];
        const Column& is = now.columns[c];
        // This must come before the call to stepWords, which would see the same two boards as a
        // card turned up and say "Turned up" of it.
        if (was.count == is.count && is.count > 0 && !isFaceDown(before.cards[was.top()].face)
            && isFaceDown(now.cards[is.top()].face)) {
            return "Undone: " + cardWords(before.cards[was.top()].face) + " turned face down.";
        }
    }
    // With the boards swapped, `now` is the one the step started from and `before` the one it led
    // to, so the undone step is described as it was first played.
    std::string words = stepWords(now, before);
    if (words.empty()) {
        return "Undone.";
    }
    // The sentence now follows a colon. The string is known not to be empty here, and the cast is
    // needed because tolower is undefined for negative char values.
    words.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(words.front())));
    return "Undone: " + words;
}

std::string refusalWords(const GameState& state, bool home)
{
    if (state.dragCard == 0) {
        return {};
    }
    std::string words = capitalised(cardWords(state.cards[state.dragCard].face));
    // A refusal by a foundation names no target, and dropColumn is not read for it.
    if (home) {
        return words + (state.runLength > 1 ? " and the cards on it do not go home." : " does not go home.");
    }
    const Column& target = state.columns[state.dropColumn];
    if (target.count == 0) {
        return words + " does not go into the empty " + columnName(state.dropColumn) + ".";
    }
    return words + " does not go on " + cardWords(state.cards[target.top()].face) + ".";
}

std::string figuresWords(const GameState& state, bool timed, std::uint32_t dealNumber)
{
    std::string words = "Score " + std::to_string(state.score) + ", " + count(state.moveCount, "move", "moves");
    if (timed) {
        // 185 seconds read "3 minutes 5 seconds" and 45 read "45 seconds". Zero minutes are left
        // out but zero seconds are said, so 180 gives "3 minutes 0 seconds".
        const int minutes = state.elapsedTime / 60;
        const int seconds = state.elapsedTime % 60;
        words += ", ";
        if (minutes > 0) {
            words += count(minutes, "minute", "minutes") + " ";
        }
        words += count(seconds, "second", "seconds");
    }
    words += ".";
    if (dealNumber != 0) {
        words += " Deal " + std::to_string(dealNumber) + ".";
    }
    return words;
}

}  // namespace kovani
