// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/robustness/GameInvariants.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace kovani::test {

namespace {

// Collects the broken rules; a badly broken state stops after a screenful.
class Findings {
public:
    // Joins parts of any printable type into one line. Once 20 lines are held, further calls
    // return without even formatting, so the checks can call this freely inside their loops.
    template <typename... Parts>
    void add(const Parts&... parts)
    {
        if (lines_.size() < kMost) {
            std::ostringstream line;
            (line << ... << parts);
            lines_.push_back(line.str());
        }
    }
    [[nodiscard]] bool full() const { return lines_.size() >= kMost; }
    // Moves the lines out, so it belongs after the last add.
    std::vector<std::string> take() { return std::move(lines_); }

private:
    static constexpr std::size_t kMost = 20;
    std::vector<std::string> lines_;
};

bool isFlag(std::uint16_t value) { return value <= 1; }

// Looks at the single numbers of the state, each against its own range and without using any of
// them as an index. What the tables hold is left to the later checks.
void checkIndices(const GameState& s, Findings& out)
{
    if (s.dealtCount > kCardCount) {
        out.add("dealtCount ", s.dealtCount, " is above ", kCardCount);
    }
    const std::pair<const char*, std::uint16_t> flags[] = {
        {"stockEmpty", s.stockEmpty}, {"removeAvailable", s.removeAvailable}, {"undoAvailable", s.undoAvailable},
        {"gameRunning", s.gameRunning}, {"paused", s.paused}, {"carrying", s.carrying}, {"keyCarry", s.keyCarry},
        {"cursorInColumns", s.cursorInColumns},
    };
    for (const auto& [name, value] : flags) {
        if (!isFlag(value)) {
            out.add(name, " is ", value, ", not a flag");
        }
    }
    // Card numbers run from 1 to kCardCount with 0 for none, so dragCard may equal the count.
    // Columns and foundations are numbered from 0 and must stay below theirs. Slot 0 of a column
    // holds no card, so counts and run lengths must stay below kColumnSlots as well.
    const std::pair<const char*, bool> inTable[] = {
        {"dragCard", s.dragCard <= kCardCount},
        {"sourceColumn", s.sourceColumn < kColumnCount},
        {"dropColumn", s.dropColumn < kColumnCount},
        {"dropFoundation", s.dropFoundation < kFoundationCount},
        {"cursorColumn", s.cursorColumn < kColumnCount},
        {"sourceSlot", s.sourceSlot < kColumnSlots},
        {"pickedSlot", s.pickedSlot < kColumnSlots},
        {"cursorSlot", s.cursorSlot < kColumnSlots},
        {"runLength", s.runLength < kColumnSlots},
        {"undo.fromColumn", s.undo.fromColumn < kColumnCount},
        {"undo.toColumn", s.undo.toColumn < kColumnCount},
        {"undo.fromCount", s.undo.fromCount < kColumnSlots},
        {"undo.toCount", s.undo.toCount < kColumnSlots},
    };
    for (const auto& [name, fits] : inTable) {
        if (!fits) {
            out.add(name, " is outside its table");
        }
    }
    // A move puts at least one card on its target, so a target count of 0 contradicts an available
    // Undo.
    if (s.undoAvailable != 0 && s.undo.toCount == 0) {
        out.add("Undo is available with no card to take back");
    }
}

// Where each card lies: its column and slot, or nowhere in the columns.
struct Places {
    std::array<int, kCardCount + 1> column{};
    std::array<int, kCardCount + 1> slot{};
};

// Walks each column from the bottom card up and compares every record with what its place demands.
// The returned places tell checkFoundations which dealt cards are left over, so this has to run
// first.
Places checkColumns(const GameState& s, std::uint16_t backId, Findings& out)
{
    Places places;
    // Column 0 is a real column, so "nowhere" needs -1 rather than the zero of the initialiser.
    places.column.fill(-1);
    for (int i = 0; i < kColumnCount; ++i) {
        const Column& c = s.columns[i];
        if (s.columnX[i] != columnXOf(i)) {
            out.add("columnX[", i, "] is ", s.columnX[i]);
        }
        if (c.slots[0] != 0) {
            out.add("column ", i, " slot 0 holds card ", c.slots[0]);
        }
        // The count is used as an index below, so a column with a bad one is reported and left.
        if (c.count >= kColumnSlots) {
            out.add("column ", i, " count ", c.count, " is outside its table");
            continue;
        }
        // Leftovers above the count are reported once per column; the first one is enough to show
        // it.
        for (int k = c.count + 1; k < kColumnSlots; ++k) {
            if (c.slots[k] != 0) {
                out.add("column ", i, " slot ", k, " above its count ", c.count, " holds card ", c.slots[k]);
                break;
            }
        }
        for (int k = 1; k <= c.count; ++k) {
            const std::uint16_t card = c.slots[k];
            // The number indexes the records, the shuffle and the places, so one that was not
            // dealt is reported and skipped before any of these is read.
            if (card < 1 || card > s.dealtCount) {
                out.add("column ", i, " slot ", k, " holds card ", card, ", not a dealt card");
                continue;
            }
            // The first place found is kept, and the second is reported without further checks.
            if (places.column[card] >= 0) {
                out.add("card ", card, " lies in column ", places.column[card], " and in column ", i);
                continue;
            }
            places.column[card] = i;
            places.slot[card] = k;
            const CardRecord& r = s.cards[card];
            const bool down = isFaceDown(r.face);
            // Only cards 1 to 20, two for each of the ten columns, are dealt face down, and they
            // show the back now in use. A card that has been turned up is covered by the next
            // check instead.
            if (down && (card > 20 || r.face != backId)) {
                out.add("card ", card, " is face down as ", r.face, " (back ", backId, ")");
            }
            // A card's number is its place in the shuffle, not its face; the face comes from
            // deckOrder.
            if (!down && r.face != s.deckOrder[card]) {
                out.add("card ", card, " shows face ", r.face, " but is ", s.deckOrder[card]);
            }
            if (r.x != s.columnX[i]) {
                out.add("card ", card, " of column ", i, " lies at x ", r.x);
            }
            // Each card lies one step below the one under it, and that card's side decides the
            // step. In an opening column the second card is one kFaceDownStep below kTableauTop
            // and the third is two. The recorded y of the card beneath is used, so a column
            // shifted as a whole is reported once, at its first card.
            const int expectedY = k == 1 ? kTableauTop
                                         : s.cards[c.slots[k - 1]].y
                    + (isFaceDown(s.cards[c.slots[k - 1]].face) ? kFaceDownStep : kFaceUpStep);
            if (r.y != expectedY) {
                out.add("card ", card, " in column ", i, " slot ", k, " lies at y ", r.y, ", not ", expectedY);
            }
            const bool top = k == c.count;
            // The strip is the height left visible: the whole card at the top of a column,
            // otherwise the step to the next card.
            const int strip = top ? kCardSize : down ? kFaceDownStep : kFaceUpStep;
            if (r.strip != strip || r.covered != (top ? 0 : 1)) {
                out.add("card ", card, " in column ", i, " slot ", k, " of ", c.count, " has strip ", r.strip,
                        " and covered ", r.covered);
            }
        }
        // An empty column has a fixed value. Otherwise topY is the top card's y, or 10 less while
        // that card is face down.
        int topY = kEmptyTopY;
        if (c.count > 0 && c.count < kColumnSlots) {
            const CardRecord& top = s.cards[c.top()];
            topY = isFaceDown(top.face) ? top.y - 10 : top.y;
        }
        // Before the first deal nothing has set topY, and nothing reads it.
        if (s.dealtCount != 0 && s.topY[i] != topY) {
            out.add("topY[", i, "] is ", s.topY[i], ", not ", topY);
        }
    }
    // The empty slot 0 of a column holds 0, which as a card number leads to this record, so it
    // must stay without a face and uncovered.
    if (s.cards[0].face != 0 || s.cards[0].covered != 0) {
        out.add("the sentinel record shows face ", s.cards[0].face, " covered ", s.cards[0].covered);
    }
    return places;
}

// Checks the piles from both sides: first that each pile runs in order, then that the dealt cards
// missing from the columns are the very cards on the piles. It relies on the places found by
// checkColumns.
void checkFoundations(const GameState& s, const Places& places, Findings& out)
{
    // Counts rather than flags, because every face exists twice.
    std::array<int, kFaceCount + 1> onPiles{};
    for (int f = 0; f < kFoundationCount; ++f) {
        const Foundation& pile = s.foundations[f];
        const int count = s.foundationCounts[f];
        // The marker under each pile is only required once a game has been dealt.
        if (pile.cards[0] != kEmptyPileMarker && s.dealtCount != 0) {
            out.add("foundation ", f, " marker is ", pile.cards[0]);
        }
        if (count > kFoundationCards) {
            out.add("foundation ", f, " holds ", count, " cards");
            continue;
        }
        for (int j = 1; j <= count; ++j) {
            const int face = pile.cards[j];
            // A pile starts with value 1 of any colour and goes up by one. The colour must be
            // compared too: face 14 is one more than 13, but it is the first card of the next
            // colour and may not follow a king.
            const bool follows = j == 1 ? face >= 1 && face <= kFaceCount && valueOf(face) == 1
                                        : face == pile.cards[j - 1] + 1 && colourOf(face) == colourOf(pile.cards[j - 1]);
            if (!follows) {
                out.add("foundation ", f, " card ", j, " is face ", face, " after ", pile.cards[j - 1]);
                // The rest of a broken pile is not counted, so the comparison of the totals below
                // can report the same fault again.
                break;
            }
            ++onPiles[face];
        }
    }
    // The dealt cards outside the columns are exactly the foundations' cards.
    std::array<int, kFaceCount + 1> homeless{};
    for (int k = 1; k <= s.dealtCount && k <= kCardCount; ++k) {
        if (places.column[k] >= 0) {
            continue;
        }
        const CardRecord& r = s.cards[k];
        // Taken from the shuffle and not from the record, since the record is what is being
        // checked.
        const int face = s.deckOrder[k];
        if (face < 1 || face > kFaceCount) {
            out.add("card ", k, " has no face in the shuffle");
            continue;
        }
        ++homeless[face];
        // The division finds the pile from the x position. It rounds, so a card a few pixels off
        // still gives a pile number, and the exact comparison with columnXOf(f) then refuses it.
        const int f = (r.x - kColumnLeft) / kColumnPitch;
        // The order matters: f is tested against the range before it indexes the piles. A card of
        // value v belongs at position v of its pile, so a 5 needs a pile of at least five cards
        // with that face in fifth place.
        const bool onItsPile = r.face == face && r.covered == 1 && r.y == kTopRowY && f >= 0
            && f < kFoundationCount && r.x == columnXOf(f) && s.foundationCounts[f] >= valueOf(face)
            && s.foundations[f].cards[valueOf(face)] == face;
        if (!onItsPile) {
            out.add("card ", k, " (face ", face, ") is in no column and not on a foundation: face ", r.face, " at (",
                    r.x, ", ", r.y, ") covered ", r.covered);
        }
    }
    // Finds what the check of single cards cannot: if both copies of a face claim the same pile,
    // each passes alone, but the count is 2 here against 1 on the piles.
    if (homeless != onPiles) {
        out.add("the foundations do not hold the dealt cards that left the columns");
    }
    for (int k = s.dealtCount + 1; k <= kCardCount; ++k) {
        // Every field of an undealt card must be zero; the first that is not ends the search.
        if (!(s.cards[k] == CardRecord{})) {
            out.add("card ", k, " is still in the stock but its record is not zero");
            break;
        }
    }
}

// Checks the shuffle and the numbers that have to agree with each other, such as the cards dealt
// and the stock being empty.
void checkCounters(const GameState& s, Findings& out)
{
    if (s.dealtCount != 0) {
        std::array<int, kFaceCount + 1> copies{};
        for (int k = 1; k <= kCardCount; ++k) {
            // Entries outside the range are left out rather than used as an index; they still
            // show, because some face then falls short of two.
            if (s.deckOrder[k] >= 1 && s.deckOrder[k] <= kFaceCount) {
                ++copies[s.deckOrder[k]];
            }
        }
        if (s.deckOrder[0] != 0 || std::any_of(copies.begin() + 1, copies.end(), [](int n) { return n != 2; })) {
            out.add("the shuffle does not hold every face twice");
        }
        // The opening deal gives 30 and each later one adds ten, so 30, 40 and so on up to 100 are
        // allowed, then the full pack. Both 20 and 37 are refused.
        const bool betweenDeals = s.dealtCount == kCardCount || (s.dealtCount >= 30 && s.dealtCount % 10 == 0);
        if (!betweenDeals) {
            out.add("dealtCount ", s.dealtCount, " lies between deals");
        }
        // Holds in both directions: the stock is marked empty exactly when all cards are dealt.
        if ((s.dealtCount == kCardCount) != (s.stockEmpty == 1)) {
            out.add("stockEmpty ", s.stockEmpty, " with ", s.dealtCount, " cards dealt");
        }
    } else if (s.stockEmpty != 1) {
        // Before the first game there is nothing to deal from, so the flag must already be 1.
        out.add("no game dealt and yet the stock is not empty");
    }
    if (s.removeAvailable == 1 && s.stockEmpty == 0) {
        out.add("Remove is available before the last deal");
    }
    if (s.paused == 1 && s.gameRunning == 1) {
        out.add("the game runs while paused");
    }
    if (s.elapsedTime < 0) {
        out.add("elapsedTime ", s.elapsedTime, " is below zero");
    }
    // The counters must stay within 0 to 9 and 0 to 1; a value at the limit means that a restart
    // was missed.
    if (s.penaltyTicks >= 10 || s.secondTicks >= 2) {
        out.add("tick counters at ", s.penaltyTicks, " and ", s.secondTicks);
    }
}

}  // namespace

// Returns one line for each broken rule found, at most 20 in all, and an empty list when every
// rule holds. The four checks share one list, so a state with many faults in its columns may leave
// no room for later findings. backId is the back that face-down cards should show.
std::vector<std::string> brokenInvariants(const GameState& state, std::uint16_t backId)
{
    Findings out;
    checkIndices(state, out);
    const Places places = checkColumns(state, backId, out);
    checkFoundations(state, places, out);
    checkCounters(state, out);
    return out.take();
}

// Adds to the general rules what holds only straight after dealing. It collects in a list of its
// own, so its findings still appear when the general ones have used up their 20 lines.
std::vector<std::string> brokenOpeningDeal(const GameState& state, std::uint16_t backId)
{
    std::vector<std::string> broken = brokenInvariants(state, backId);
    Findings out;
    if (state.dealtCount != 30 || state.stockEmpty != 0 || state.removeAvailable != 0 || state.undoAvailable != 0) {
        out.add("an opening deal with ", state.dealtCount, " cards dealt, stockEmpty ", state.stockEmpty);
    }
    for (int i = 0; i < kColumnCount; ++i) {
        const Column& c = state.columns[i];
        // The face-down cards are numbered by column and the face-up ones follow: column 0 gets 1,
        // 2 and 21, column 9 gets 19, 20 and 30.
        const std::array<std::uint16_t, 3> cards = {static_cast<std::uint16_t>(2 * i + 1),
                                                    static_cast<std::uint16_t>(2 * i + 2),
                                                    static_cast<std::uint16_t>(21 + i)};
        // The comparison starts at slot 1, since slot 0 stays empty.
        if (c.count != 3 || !std::equal(cards.begin(), cards.end(), c.slots.begin() + 1)) {
            out.add("column ", i, " is not two face-down cards and card ", 21 + i);
        }
        // Goes by the fixed card numbers and not through the slots, so the sides are checked even
        // if the column holds other cards.
        if (!isFaceDown(state.cards[2 * i + 1].face) || !isFaceDown(state.cards[2 * i + 2].face)
            || isFaceDown(state.cards[21 + i].face)) {
            out.add("column ", i, " of the opening deal shows the wrong sides");
        }
    }
    for (int f = 0; f < kFoundationCount; ++f) {
        if (state.foundationCounts[f] != 0) {
            out.add("foundation ", f, " holds cards after an opening deal");
        }
    }
    if (state.score != 0 || state.moveCount != 0 || state.elapsedTime != 0) {
        out.add("an opening deal with score ", state.score, ", ", state.moveCount, " moves and ", state.elapsedTime,
                " seconds");
    }
    // The general findings come first, followed by those about the opening deal.
    std::vector<std::string> more = out.take();
    broken.insert(broken.end(), more.begin(), more.end());
    return broken;
}

}  // namespace kovani::test
