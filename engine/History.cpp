// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/History.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace kovani {

namespace {

// A face-down card's face is a back id, which the deck in play decides: the
// history keeps it as one value, and puts the deck's back there again.
constexpr std::uint16_t kFaceDownPlace = 0xFFFF;

// With five places a card, the columns begin at 105 * 5 = 525, the foundations at 525 + 10 * 106 =
// 1585, their counts at 1697, the column tops at 1705 and the counters at 1715, which makes 1718
// places. The sums must follow the order in which forEachPlace visits, since fitsPlace and
// movedCards tell by them what a place holds.
constexpr std::size_t kColumnsAt = (kCardCount + 1) * History::kCardPlaces;
constexpr std::size_t kFoundationsAt = kColumnsAt + kColumnCount * (1 + kColumnSlots);
constexpr std::size_t kFoundationCountsAt = kFoundationsAt + kFoundationCount * (kFoundationCards + 1);
constexpr std::size_t kTopYAt = kFoundationCountsAt + kFoundationCount;
constexpr std::size_t kCountersAt = kTopYAt + kColumnCount;
static_assert(kCountersAt + 3 == History::kPlaces);

// Every place of the board, in order, as a reference into the state.
template <typename State, typename Visit>
void forEachPlace(State& state, Visit visit)
{
    // Steps store these numbers and encode writes them out, so another order here would give bytes
    // already written another meaning. Only a card's face is flagged, being the one value where a
    // back id is translated.
    std::size_t place = 0;
    for (auto& card : state.cards) {
        visit(place++, card.face, true);
        visit(place++, card.x, false);
        visit(place++, card.y, false);
        visit(place++, card.strip, false);
        visit(place++, card.covered, false);
    }
    for (auto& column : state.columns) {
        visit(place++, column.count, false);
        for (auto& slot : column.slots) {
            visit(place++, slot, false);
        }
    }
    for (auto& foundation : state.foundations) {
        for (auto& card : foundation.cards) {
            visit(place++, card, false);
        }
    }
    for (auto& count : state.foundationCounts) {
        visit(place++, count, false);
    }
    for (auto& y : state.topY) {
        visit(place++, y, false);
    }
    visit(place++, state.dealtCount, false);
    visit(place++, state.stockEmpty, false);
    visit(place++, state.removeAvailable, false);
}

// Whether a value can stand in a place of the board at all: counts within
// their tables, cards and faces that exist, flags 0 or 1. Anything else
// would index outside the game's tables.
bool fitsPlace(std::size_t place, std::uint16_t value)
{
    if (place < kColumnsAt) {
        switch (place % History::kCardPlaces) {
        case 0: return value <= kFaceCount || value == kFaceDownPlace;  // face
        case 4: return value <= 1;                                       // covered
        default: return true;                                            // x, y, band
        }
    }
    if (place < kFoundationsAt) {
        // Each column takes 106 places, its count and then 105 slots: place 631 is 525 + 106, the
        // count of column 1. A count of 105 is refused, because top() would then read beyond slot
        // 104, the last.
        const bool count = (place - kColumnsAt) % (1 + kColumnSlots) == 0;
        return count ? value < kColumnSlots : value <= kCardCount;
    }
    if (place < kFoundationCountsAt) {
        return value <= kFaceCount || value == kEmptyPileMarker;
    }
    if (place < kTopYAt) {
        return value <= kFoundationCards;
    }
    if (place < kCountersAt) {
        return true;  // a column's top
    }
    return place == kCountersAt ? value <= kCardCount : value <= 1;  // cards dealt, then the two flags
}

// Callers compute in int, where a difference can leave the 16-bit range: 32767 - (-32768) is
// 65535, which becomes 32767 here instead of wrapping to -1.
std::int16_t clampedScore(int score)
{
    return static_cast<std::int16_t>(
        std::clamp(score, static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                   static_cast<int>(std::numeric_limits<std::int16_t>::max())));
}

void putWord(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Reads words from the front of `bytes`; nothing once they run out.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<std::uint16_t> word()
    {
        // A single byte left over is not consumed, so done() stays false.
        if (bytes_.size() < 2) {
            return std::nullopt;
        }
        const auto value = static_cast<std::uint16_t>(bytes_[0] | (bytes_[1] << 8));
        bytes_ = bytes_.subspan(2);
        return value;
    }
    [[nodiscard]] bool done() const { return bytes_.empty(); }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace

History::Board History::boardOf(const GameState& state)
{
    Board board{};
    // Coordinates are signed, so an x of -1 becomes 0xFFFF, the same word as kFaceDownPlace. The
    // face flag keeps the two apart, and apply casts the word back to the field's own type.
    forEachPlace(state, [&board](std::size_t place, const auto& value, bool face) {
        board[place] = face && isFaceDown(static_cast<std::uint16_t>(value)) ? kFaceDownPlace
                                                                              : static_cast<std::uint16_t>(value);
    });
    return board;
}

// Keeps the whole board, so the code that runs between begin and end need not report what it
// touches. A second begin replaces the first.
void History::begin(const GameState& state) { pending_ = Pending{boardOf(state), state.score, state.moveCount}; }

void History::clockTook(int points)
{
    // Lowering the starting score as well keeps the clock's points out of the step. From 10, with
    // 1 taken by the clock and 1 earned by the move, end compares 10 with 9 and records +1, so an
    // undo does not give the penalty back.
    if (pending_) {
        pending_->score = clampedScore(pending_->score - points);
    }
}

bool History::end(const GameState& state)
{
    if (!pending_) {
        return false;
    }
    const Pending before = *pending_;
    pending_.reset();
    const Board after = boardOf(state);
    Step step;
    // Walking the places upward leaves the changes sorted, as apply and movedCards need them.
    for (std::size_t place = 0; place < kPlaces; ++place) {
        if (before.board[place] != after[place]) {
            step.changes.push_back({static_cast<std::uint16_t>(place), before.board[place], after[place]});
        }
    }
    step.points = clampedScore(state.score - before.score);
    // The count wraps at 65536: from 65535 to 0 is one move, and apply wraps in the same way.
    step.moves = static_cast<std::uint16_t>(state.moveCount - before.moves);
    // An action that came to nothing returns before the undone steps are cleared, so they can
    // still be played again.
    if (step.changes.empty() && step.points == 0 && step.moves == 0) {
        return false;
    }
    done_.push_back(std::move(step));
    undone_.clear();
    restartGroup_ = 0;
    return true;
}

void History::apply(GameState& state, const Step& step, bool forward, std::uint16_t backId)
{
    // The places in order, each written once: a step's changes come sorted.
    auto change = step.changes.begin();
    // The cursor waits at the next change until its place comes up. A change out of order would
    // hold it there, and the ones after it would not be written.
    forEachPlace(state, [&](std::size_t place, auto& value, bool face) {
        if (change == step.changes.end() || change->place != place) {
            return;
        }
        const std::uint16_t word = forward ? change->after : change->before;
        using Value = std::remove_reference_t<decltype(value)>;
        value = static_cast<Value>(face && word == kFaceDownPlace ? backId : word);
        ++change;
    });
    const int points = forward ? step.points : -step.points;
    state.score = clampedScore(state.score + points);
    state.moveCount = static_cast<std::uint16_t>(forward ? state.moveCount + step.moves : state.moveCount - step.moves);
}

const History::Step* History::undo(GameState& state, std::uint16_t backId)
{
    if (done_.empty()) {
        return nullptr;
    }
    // An open begin holds the board from before this step is taken back; ending it later would
    // record the undo itself as part of a new step.
    pending_.reset();
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    apply(state, undone_.back(), false, backId);
    // Points into undone_, so it holds only until that vector next changes.
    return &undone_.back();
}

const History::Step* History::redo(GameState& state, std::uint16_t backId)
{
    if (undone_.empty()) {
        return nullptr;
    }
    pending_.reset();
    // After a restart one call plays the whole group, oldest step first, and returns only the last
    // step played. The group is then spent, and later calls go one step at a time.
    const std::size_t count = restartGroup_ != 0 ? std::min(restartGroup_, undone_.size()) : 1;
    restartGroup_ = 0;
    for (std::size_t i = 0; i < count; ++i) {
        done_.push_back(std::move(undone_.back()));
        undone_.pop_back();
        apply(state, done_.back(), true, backId);
    }
    return &done_.back();
}

bool History::restart(GameState& state, std::uint16_t backId)
{
    if (done_.empty()) {
        return false;
    }
    // The steps undone before stay beyond the group, to be played after it.
    const std::size_t before = undone_.size();
    restartGroup_ = 0;
    while (!done_.empty()) {
        (void)undo(state, backId);
    }
    // With 2 steps undone earlier and 5 done, undone_ ends up with 7 and the group is 5.
    restartGroup_ = undone_.size() - before;
    return true;
}

void History::clear()
{
    done_.clear();
    undone_.clear();
    restartGroup_ = 0;
    pending_.reset();
}

std::vector<std::uint16_t> History::movedCards(const Step& step)
{
    std::vector<std::uint16_t> cards;
    // Cards come first in the sorted changes, so the first place of a column ends the search.
    // Place 36 is 7 * 5 + 1, the x of card 7; its y is place 37, right after it, so comparing with
    // the last card added is enough to list it once. A card merely turned over or uncovered is
    // left out.
    for (const Change& change : step.changes) {
        if (change.place >= kColumnsAt) {
            break;
        }
        const auto card = static_cast<std::uint16_t>(change.place / kCardPlaces);
        const std::size_t field = change.place % kCardPlaces;
        const bool placed = field == 1 || field == 2;  // x or y
        if (placed && (cards.empty() || cards.back() != card)) {
            cards.push_back(card);
        }
    }
    return cards;
}

// The bytes, all words little-endian: the steps done, the steps undone
// (the next to play again last) and the restart's group; each step its
// points (signed), its moves and its changes, each change its place, the
// value before and the value after, places ascending.
std::vector<std::uint8_t> History::encode() const
{
    std::vector<std::uint8_t> out;
    // The three counts come first because decode has no other mark of where a list ends. An open
    // begin is not written.
    putWord(out, static_cast<std::uint16_t>(done_.size()));
    putWord(out, static_cast<std::uint16_t>(undone_.size()));
    putWord(out, static_cast<std::uint16_t>(restartGroup_));
    for (const std::vector<Step>* steps : {&done_, &undone_}) {
        for (const Step& step : *steps) {
            putWord(out, static_cast<std::uint16_t>(step.points));
            putWord(out, step.moves);
            putWord(out, static_cast<std::uint16_t>(step.changes.size()));
            for (const Change& change : step.changes) {
                putWord(out, change.place);
                putWord(out, change.before);
                putWord(out, change.after);
            }
        }
    }
    return out;
}

// Fills a separate history and returns it only when the bytes are well formed and its steps join
// up with the board in `state`, which is left unchanged.
std::optional<History> History::decode(std::span<const std::uint8_t> bytes, const GameState& state)
{
    Reader in(bytes);
    const std::optional<std::uint16_t> doneCount = in.word();
    const std::optional<std::uint16_t> undoneCount = in.word();
    const std::optional<std::uint16_t> group = in.word();
    if (!doneCount || !undoneCount || !group || *group > *undoneCount) {
        return std::nullopt;
    }
    History history;
    history.restartGroup_ = *group;
    for (std::vector<Step>* steps : {&history.done_, &history.undone_}) {
        const std::size_t count = steps == &history.done_ ? *doneCount : *undoneCount;
        for (std::size_t i = 0; i < count; ++i) {
            Step step;
            const std::optional<std::uint16_t> points = in.word();
            const std::optional<std::uint16_t> moves = in.word();
            const std::optional<std::uint16_t> changes = in.word();
            // Places must ascend without repeating, so a step cannot have more changes than the
            // board has places.
            if (!points || !moves || !changes || *changes > kPlaces) {
                return std::nullopt;
            }
            step.points = static_cast<std::int16_t>(*points);
            step.moves = *moves;
            for (std::size_t c = 0; c < *changes; ++c) {
                const std::optional<std::uint16_t> place = in.word();
                const std::optional<std::uint16_t> before = in.word();
                const std::optional<std::uint16_t> after = in.word();
                // The order of the tests matters: the words are known to exist before they are
                // read. Refusing an equal or lower place rules out duplicates, and the bound on
                // the place keeps the board lookups below within the array.
                if (!place || !before || !after || *place >= kPlaces
                    || (!step.changes.empty() && *place <= step.changes.back().place) || !fitsPlace(*place, *before)
                    || !fitsPlace(*place, *after)) {
                    return std::nullopt;
                }
                step.changes.push_back({*place, *before, *after});
            }
            steps->push_back(std::move(step));
        }
    }
    if (!in.done()) {
        return std::nullopt;
    }
    // The steps done, last first, lead back from the board as it stands;
    // the steps undone, next first, lead on from it.
    const Board now = boardOf(state);
    Board board = now;
    // If a place went from 10 to 75 and then to 90, the board must hold 90; the last step sets it
    // back to 75, which the step before must have as its value after. Points and moves are not
    // compared.
    for (auto step = history.done_.rbegin(); step != history.done_.rend(); ++step) {
        for (const Change& change : step->changes) {
            if (board[change.place] != change.after) {
                return std::nullopt;
            }
            board[change.place] = change.before;
        }
    }
    // Starts again from the present board, since the loop above has wound its copy back to the
    // first step.
    board = now;
    for (auto step = history.undone_.rbegin(); step != history.undone_.rend(); ++step) {
        for (const Change& change : step->changes) {
            if (board[change.place] != change.before) {
                return std::nullopt;
            }
            board[change.place] = change.after;
        }
    }
    return history;
}

}  // namespace kovani
