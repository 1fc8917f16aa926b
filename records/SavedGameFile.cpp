// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/SavedGameFile.h"

#include "engine/Foundations.h"
#include "records/SavedGameLayout.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace kovani {

namespace {

using Layout = SavedGameLayout;

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    // A byte field holds the low 8 bits of a 16-bit value.
    void byte(unsigned value) { out_.push_back(static_cast<std::uint8_t>(value & 0xFF)); }
    void word(unsigned value)
    {
        byte(value);
        byte(value >> 8);
    }
    [[nodiscard]] std::size_t size() const { return out_.size(); }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads fields in order; every read past the end fails, and so does every
// later one.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool byte(std::uint16_t& value)
    {
        if (at_ >= bytes_.size()) {
            ok_ = false;
            return false;
        }
        value = bytes_[at_++];
        return true;
    }
    // A flag byte other than 0 counts as 1.
    bool flag(std::uint16_t& value)
    {
        const bool read = byte(value);
        value = value != 0 ? 1 : 0;
        return read;
    }
    template <typename T>
    bool word(T& value)
    {
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        if (!byte(low) || !byte(high)) {
            return false;
        }
        value = static_cast<T>(low | (high << 8));
        return true;
    }
    void skip(std::size_t count)
    {
        if (bytes_.size() - std::min(at_, bytes_.size()) < count) {
            ok_ = false;
        }
        at_ += count;
    }
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] std::size_t position() const { return at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Whether the columns, the foundations and the deal agree, so that no later
// deal, move, undo or paint can index outside the tables: the stock was
// dealt as only the game deals it, every card index in a column is a dealt
// card standing once, and the cards in the columns and on the foundations
// are all the cards dealt. Every card in a column also has the band and the
// covered flag of its place, which the moves read to tell the top card and
// a run from the cards beneath: a covered card taken for a top card would
// be moved while another card left the column, and a run dropped back on
// its own column would lose its cards.
//
// The game's other rules hold too, because the game and the solver both go
// by them: the shuffle holds every face twice, each pile runs from an ace to
// the top it names (an empty one shows its marker), and the piles hold
// exactly the faces of the dealt cards that left the columns, so that the
// columns, the stock and the piles hold two of each face. A face-up card
// shows its own face, and face-down cards lie only under face-down ones, as
// the opening deal left them. Each card lies where the game lays it: in its
// column's place, the bottom card at y 75 and each card 5 below a face-down
// card or 15 below a face-up one; and the column's top, from which the next
// card dealt lies 15 lower, is its top card's y (10 less for a face-down
// card, whose turn adds the 10). A press aimed at a card that lies anywhere
// else finds another card or none.
bool isSound(const GameState& s)
{
    const bool dealtAsTheGameDeals = s.stockEmpty == 0
        ? s.dealtCount >= 30 && s.dealtCount <= 100 && s.dealtCount % 10 == 0
        : s.dealtCount == kCardCount;
    if (!dealtAsTheGameDeals) {
        return false;
    }
    std::array<int, kFaceCount + 1> copies{};
    for (int k = 1; k <= kCardCount; ++k) {
        if (s.deckOrder[k] < 1 || s.deckOrder[k] > kFaceCount || ++copies[s.deckOrder[k]] > 2) {
            return false;
        }
    }
    // The faces on the piles, less the faces of the dealt cards outside the
    // columns: all zero in a game the game can make.
    std::array<int, kFaceCount + 1> home{};
    for (int f = 0; f < kFoundationCount; ++f) {
        const int count = s.foundationCounts[f];
        const int top = s.foundationTop(f);
        if (count > kFoundationCards) {
            return false;
        }
        if (count == 0) {
            if (top != kEmptyPileMarker) {
                return false;
            }
            continue;
        }
        if (top < 1 || top > kFaceCount || valueOf(top) != count) {
            return false;
        }
        for (int face = top - count + 1; face <= top; ++face) {
            ++home[face];
        }
    }
    std::bitset<kCardCount + 1> seen;
    for (int c = 0; c < kColumnCount; ++c) {
        const Column& column = s.columns[c];
        if (column.slots[0] != 0) {
            return false;
        }
        int y = kTableauTop;
        bool faceUpBelow = false;
        for (int slot = 1; slot <= column.count; ++slot) {
            const std::uint16_t card = column.slots[slot];
            if (card < 1 || card > s.dealtCount || seen[card]) {
                return false;
            }
            seen[card] = true;
            const CardRecord& record = s.cards[card];
            const bool down = isFaceDown(record.face);
            const bool top = slot == column.count;
            const int band = top ? kCardSize : down ? kFaceDownStep : kFaceUpStep;
            if (record.strip != band || record.covered != (top ? 0 : 1)) {
                return false;
            }
            // Face down only on face-down cards; face up with its own face.
            if (down ? faceUpBelow : record.face != s.deckOrder[card]) {
                return false;
            }
            if (record.x != columnXOf(c) || record.y != y) {
                return false;
            }
            faceUpBelow = faceUpBelow || !down;
            y += down ? kFaceDownStep : kFaceUpStep;
        }
        const int topY = column.count == 0 ? kEmptyTopY
                       : isFaceDown(s.cards[column.top()].face) ? s.cards[column.top()].y - (kFaceUpStep - kFaceDownStep)
                                                                 : s.cards[column.top()].y;
        if (s.topY[c] != topY) {
            return false;
        }
    }
    for (int k = 1; k <= s.dealtCount; ++k) {
        if (!seen[k]) {
            --home[s.deckOrder[k]];
        }
    }
    return std::all_of(home.begin(), home.end(), [](int n) { return n == 0; });
}

}  // namespace

std::vector<std::uint8_t> encodeSavedGame(const GameState& state, std::uint16_t timedGame)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kLongestSavedGame);
    Writer out(bytes);
    for (const char c : Layout::magic) {  // +0 "KVN", no terminator
        out.byte(static_cast<unsigned char>(c));
    }
    out.byte(Layout::version);          // +3 11: version 1.10
    out.byte(timedGame);                // +4
    out.byte(state.dealtCount);         // +5
    out.byte(state.stockEmpty);         // +6
    out.byte(state.removeAvailable);    // +7
    out.byte(state.undoAvailable);      // +8
    // +9. Deviation: the classic game stored gameRunning as it was, 0 for a
    // game saved while paused, which then restored with its clock stopped
    // and could be declared won with cards still in the columns; a paused
    // game is stored as the running game it is.
    out.byte(state.gameRunning != 0 || state.paused != 0 ? 1 : 0);
    out.word(static_cast<std::uint16_t>(state.elapsedTime));  // +10
    out.word(state.moveCount);                                // +12
    out.word(static_cast<std::uint16_t>(state.score));        // +14, signed
    for (std::size_t i = 0; i < Layout::reserved.size; ++i) {  // +16, 16 zero bytes
        out.byte(0);
    }
    for (int k = 1; k <= kCardCount; ++k) {  // +32 DeckOrder[1..104]
        out.byte(state.deckOrder[k]);
    }
    for (const CardRecord& card : state.cards) {  // +136, 105 records of 8 bytes, record 0 first
        out.byte(card.face);                           // +0
        out.word(static_cast<std::uint16_t>(card.x));  // +1
        out.word(static_cast<std::uint16_t>(card.y));  // +3
        out.word(card.strip);                          // +5
        out.byte(card.covered);                        // +7
    }
    for (const std::int16_t y : state.topY) {  // +976 ten words
        out.word(static_cast<std::uint16_t>(y));
    }
    for (const std::uint16_t count : state.foundationCounts) {  // +996 eight counts
        out.byte(count);
    }
    for (int f = 0; f < kFoundationCount; ++f) {  // +1004 eight top entries
        out.word(state.foundationTop(f));
    }
    for (const Column& column : state.columns) {  // +1020 count n, then slots[0..n]
        out.byte(column.count);
        for (int slot = 0; slot <= column.count; ++slot) {
            out.byte(column.slots[slot]);
        }
    }
    return bytes;
}

std::optional<std::uint16_t> decodeSavedGame(std::span<const std::uint8_t> bytes, std::uint16_t backId,
                                             GameState& state)
{
    if (bytes.size() < Layout::magic.size() + 1
        || !std::equal(Layout::magic.begin(), Layout::magic.end(), bytes.begin(),
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })
        || bytes[Layout::versionField.offset] != Layout::version) {
        return std::nullopt;
    }
    Reader in(bytes);
    in.skip(Layout::timedGame.offset);
    // Into a copy: the game in play changes only once the whole file is
    // read and found sound.
    GameState next = state;
    // The file fills the columns only up to their counts and the piles only
    // at their tops. Deviation: the classic game read them into the tables
    // of the game in play, where the slots above the counts and the piles'
    // lower entries kept the cards of the game before; they start empty
    // here and the piles are rebuilt from their tops, because every slot
    // above a count is 0 and a pile runs from its ace in a sound game.
    next.columns = {};
    next.foundations = {};
    std::uint16_t timedGame = 0;
    in.flag(timedGame);               // +4
    in.byte(next.dealtCount);         // +5
    in.flag(next.stockEmpty);         // +6
    in.flag(next.removeAvailable);    // +7
    in.flag(next.undoAvailable);      // +8
    in.flag(next.gameRunning);        // +9
    in.word(next.elapsedTime);        // +10
    in.word(next.moveCount);          // +12
    in.word(next.score);              // +14, signed
    in.skip(Layout::reserved.size);   // +16, not examined
    for (int k = 1; k <= kCardCount; ++k) {  // +32
        in.byte(next.deckOrder[k]);
    }
    for (CardRecord& card : next.cards) {  // +136
        in.byte(card.face);
        if (isFaceDown(card.face)) {
            card.face = backId;  // the back of the deck chosen now, whatever the file holds
        }
        in.word(card.x);
        in.word(card.y);
        in.word(card.strip);
        in.flag(card.covered);
    }
    for (std::int16_t& y : next.topY) {  // +976
        in.word(y);
    }
    for (std::uint16_t& count : next.foundationCounts) {  // +996
        in.byte(count);
        if (count > kFoundationCards) {
            return std::nullopt;
        }
    }
    for (int f = 0; f < kFoundationCount; ++f) {  // +1004
        Foundation& pile = next.foundations[f];
        const int count = next.foundationCounts[f];
        pile.cards[0] = kEmptyPileMarker;
        in.word(pile.cards[count]);
        // A pile runs from the ace of its colour up to its top card.
        const int top = pile.cards[count];
        if (count > 0 && top >= 1 && top <= kFaceCount && valueOf(top) == count) {
            for (int j = 1; j < count; ++j) {
                pile.cards[j] = static_cast<std::uint16_t>(top - count + j);
            }
        }
    }
    for (Column& column : next.columns) {  // +1020
        in.byte(column.count);
        if (column.count > next.dealtCount || column.count > kCardCount) {
            return std::nullopt;
        }
        for (int slot = 0; slot <= column.count; ++slot) {
            in.byte(column.slots[slot]);
        }
    }
    if (!in.ok() || !isSound(next)) {
        return std::nullopt;
    }
    // Deviation: the classic game restored undoAvailable while the undo
    // record still belonged to the game shown before; Undo here waits for
    // the restored game's next move, because undoing a move of another game
    // would break this one's columns.
    next.undoAvailable = 0;
    next.undo = {};
    // A game that is not over runs, also one saved while paused by a game
    // that stored it as stopped (see the writer).
    if (next.stockEmpty == 0 || !columnsEmpty(next)) {
        next.gameRunning = 1;
    }
    state = next;
    return timedGame;
}

}  // namespace kovani
