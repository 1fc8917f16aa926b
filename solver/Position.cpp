// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/Position.h"

#include "engine/Foundations.h"
#include "engine/Moves.h"
#include "engine/Stock.h"

#include <algorithm>
#include <cstring>

namespace kovani::solver {

namespace {

// Holds the cards of all columns in one packed byte array, column after column, with a table of
// starts whose last entry is the total. A position is built and checked once from a game, then
// changed by shifting bytes and adjusting the starts of later columns. The changing methods do not
// test whether a move is legal, so callers ask homeTakes, runFits or stockLeft first. The hashes
// read the same array, letting a search recognise positions it has met.
constexpr int partnerOf(int colour) { return (colour + 2) % 4; }

// A strong 64-bit mix (the finaliser of splitmix64).
constexpr std::uint64_t mix(std::uint64_t x)
{
    // Each step can be undone, so different inputs give different results; 0 stays 0.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

Fingerprint hashColumn(const std::uint8_t* cards, int size)
{
    // The size seeds both halves, so an empty column also adds a nonzero amount to the total.
    Fingerprint h{0x9e3779b97f4a7c15ULL ^ static_cast<std::uint64_t>(size), 0xc2b2ae3d27d4eb4fULL + static_cast<std::uint64_t>(size)};
    int i = 0;
    // Eight cards a word.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        // Copied because a column can start at any byte, where a direct 64-bit read could be
        // misaligned. The word follows the machine's byte order, so hashes compare only between
        // machines that share it.
        std::memcpy(&word, cards + i, 8);
        h.a = mix(h.a ^ word) + 0x632be59bd9b4e019ULL;
        h.b = mix(h.b + word * 0x9e3779b97f4a7c15ULL) ^ 0x85ebca6b;
    }
    std::uint64_t rest = 0;
    for (; i < size; ++i) {
        // At most seven cards are left, so no byte is shifted out: 13 cards make one word and five
        // bytes here.
        rest = (rest << 8) | cards[i];
    }
    h.a = mix(h.a ^ rest);
    h.b = mix(h.b + rest * 0xff51afd7ed558ccdULL);
    return h;
}

}  // namespace

DeckFaces deckFaces(const GameState& game)
{
    DeckFaces deck{};
    // Card indices start at 1 and entry 0 stays 0, which is why deal() advances its count before
    // reading.
    for (int k = 1; k <= kCardCount; ++k) {
        deck[k] = static_cast<std::uint8_t>(game.deckOrder[k]);
    }
    return deck;
}

std::optional<Position> Position::fromGame(const GameState& game)
{
    Position p;
    int at = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        p.start_[c] = static_cast<std::uint8_t>(at);
        const Column& column = game.columns[c];
        for (int s = 1; s <= column.count; ++s) {
            const std::uint16_t index = column.slots[s];
            // Checked before use: the first test keeps the write inside the card array, the others
            // keep the deck lookup in range.
            if (at >= kCardCount || index < 1 || index > kCardCount) {
                return std::nullopt;
            }
            const std::uint16_t face = game.deckOrder[index];
            if (face < 1 || face > kFaceCount) {
                return std::nullopt;
            }
            const bool down = isFaceDown(game.cards[index].face);
            p.cards_[at++] = static_cast<std::uint8_t>(face | (down ? kFaceDownBit : 0));
        }
    }
    // The closing entry lets size() and top() treat the last column like the others.
    p.start_[kColumnCount] = static_cast<std::uint8_t>(at);

    std::array<int, 4> used{};
    for (int f = 0; f < kFoundationCount; ++f) {
        const int count = game.foundationCounts[f];
        if (count == 0) {
            continue;
        }
        const int top = game.foundationTop(f);
        // A pile grows by one from the ace, so its top value must equal its count.
        if (top < 1 || top > kFaceCount || valueOf(top) != count) {
            return std::nullopt;
        }
        const int colour = colourOf(top);
        // A third pile of this colour would land in the next colour's pair of heights.
        if (used[colour] == 2) {
            return std::nullopt;
        }
        p.piles_[colour * 2 + used[colour]++] = static_cast<std::uint8_t>(count);
    }
    p.dealt_ = static_cast<std::uint8_t>(game.dealtCount);
    p.stockLeft_ = game.stockEmpty == 0 && game.dealtCount < kCardCount;
    // The stock deals ten cards at a time from card 31 on, the last deal
    // four: any other count would deal past the deck.
    if (p.stockLeft_ && (game.dealtCount < 30 || game.dealtCount > 100 || game.dealtCount % 10 != 0)) {
        return std::nullopt;
    }
    return p;
}

int Position::topRunLength(int column) const
{
    const int n = size(column);
    if (n == 0 || (top(column) & kFaceDownBit) != 0) {
        return 0;
    }
    const std::uint8_t* c = cards_.data() + start_[column];
    int length = 1;
    // Compares each card with the one beneath it, from the top down; the length test stops before
    // the column's first card is compared with its neighbour's.
    while (length < n && fitsOn(c[n - length], c[n - length - 1])) {
        ++length;
    }
    return length;
}

bool Position::homeTakes(std::uint8_t card) const
{
    if (card == 0 || (card & kFaceDownBit) != 0) {
        return false;
    }
    const int colour = colourOf(card);
    for (int j = 0; j < 2; ++j) {
        const int height = piles_[colour * 2 + j];
        // Only heights are kept, so the pile's top face is rebuilt: colour 1 at height 6 gives 1 *
        // 13 + 6 = 19.
        if (pileTakes(static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(height == 0 ? 0 : colour * 13 + height),
                      card)) {
            return true;
        }
    }
    return false;
}

bool Position::homeIsSafe(std::uint8_t card) const
{
    if (!homeTakes(card)) {
        return false;
    }
    // For a 7 this is 6, so all four piles of the two colours must have reached 6; for an ace it
    // is 0, which every height meets.
    const int below = valueOf(card) - 1;
    const int colour = colourOf(card);
    const int partner = partnerOf(colour);
    // Both piles of the colour at least one lower: the twin of this card
    // finds a pile whenever it comes. Both piles of the colour and of its
    // partner at least one lower: every card that could lie on this one is
    // home. An ace has nothing below it and takes nothing in a column.
    return std::min(piles_[colour * 2], piles_[colour * 2 + 1]) >= below
        && std::min(piles_[partner * 2], piles_[partner * 2 + 1]) >= below;
}

bool Position::runFits(int from, int count, int to) const
{
    // The run's lowest card decides the fit. That the cards above it form a run is not tested
    // here, so count must lie between 1 and topRunLength(from).
    const std::uint8_t base = cardAt(from, size(from) - count);
    const std::uint8_t target = top(to);
    return target == 0 ? isKing(base) : fitsOn(base, target);
}

void Position::insertCard(int column, std::uint8_t card)
{
    const int at = start_[column + 1];
    const int end = start_[kColumnCount];
    // The ranges overlap, hence memmove. There must be room for one more card in the array.
    std::memmove(cards_.data() + at + 1, cards_.data() + at, static_cast<std::size_t>(end - at));
    cards_[at] = card;
    // The column's own start stays: a card put on column 3 moves starts 4 to 10.
    for (int c = column + 1; c <= kColumnCount; ++c) {
        ++start_[c];
    }
}

void Position::deal(const DeckFaces& deck)
{
    // Read before the loop advances dealt_. With 100 dealt, four columns get a card and the stock
    // is then out.
    const int columns = columnsInNextDeal(dealt_);
    for (int i = 0; i < columns; ++i) {
        insertCard(i, deck[++dealt_]);
    }
    if (dealt_ >= kCardCount || columns < kColumnCount) {
        stockLeft_ = false;
    }
}

void Position::turn(int column)
{
    // Clears the flag and keeps the face. The column must not be empty, or the index would fall
    // outside it.
    cards_[start_[column + 1] - 1] &= static_cast<std::uint8_t>(~kFaceDownBit);
}

void Position::home(int column)
{
    const std::uint8_t card = top(column);
    const int colour = colourOf(card);
    const int value = valueOf(card);
    // The piles of one colour are alike: the card goes on one that holds
    // the value below it.
    std::uint8_t& first = piles_[colour * 2];
    std::uint8_t& second = piles_[colour * 2 + 1];
    // With heights 6 and 3, a 4 goes to the second pile. The second is not tested, so homeTakes()
    // must hold beforehand.
    if (first == value - 1) {
        first = static_cast<std::uint8_t>(value);
    } else {
        second = static_cast<std::uint8_t>(value);
    }
    const int at = start_[column + 1] - 1;
    const int end = start_[kColumnCount];
    std::memmove(cards_.data() + at, cards_.data() + at + 1, static_cast<std::size_t>(end - at - 1));
    // Keeps the bytes past the last card at 0.
    cards_[end - 1] = 0;
    for (int c = column + 1; c <= kColumnCount; ++c) {
        --start_[c];
    }
}

// The cards are moved by pointers, which may point one past the last card
// (a run at the end of the last column, all 104 cards in play): an index
// there would be out of the table's range.
void Position::moveRun(int from, int count, int to)
{
    // The run is set aside first, because closing its gap overwrites it.
    std::array<std::uint8_t, kCardCount> run{};
    const int first = start_[from + 1] - count;
    std::memcpy(run.data(), cards_.data() + first, static_cast<std::size_t>(count));
    const int end = start_[kColumnCount];
    std::memmove(cards_.data() + first, cards_.data() + first + count, static_cast<std::size_t>(end - first - count));
    for (int c = from + 1; c <= kColumnCount; ++c) {
        start_[c] = static_cast<std::uint8_t>(start_[c] - count);
    }
    // Must be read after the starts were lowered: when `to` lies right of `from`, its end has
    // already moved left by count. Moving 3 cards from column 2 to 5 lowers starts 3 to 5 by 3 and
    // leaves 6 to 10 as they were.
    const int at = start_[to + 1];
    const int newEnd = start_[kColumnCount];
    std::memmove(cards_.data() + at + count, cards_.data() + at, static_cast<std::size_t>(newEnd - at));
    std::memcpy(cards_.data() + at, run.data(), static_cast<std::size_t>(count));
    for (int c = to + 1; c <= kColumnCount; ++c) {
        start_[c] = static_cast<std::uint8_t>(start_[c] + count);
    }
}

void Position::apply(const Move& move, const DeckFaces& deck)
{
    switch (move.kind) {
    case Move::Kind::Deal:
        deal(deck);
        break;
    case Move::Kind::Turn:
        turn(move.from);
        break;
    case Move::Kind::Home:
        home(move.from);
        break;
    case Move::Kind::Run:
        moveRun(move.from, move.count, move.to);
        break;
    }
}

// Column places count only while stock is left.
Fingerprint Position::fingerprint() const { return hashed(stockLeft_); }

Fingerprint Position::exactFingerprint() const { return hashed(true); }

Fingerprint Position::hashed(bool inPlace) const
{
    // dealt_ fits in a byte, so the stock flag at 0x1000 cannot be mistaken for part of the count.
    Fingerprint total{mix(dealt_ + 0x1000ULL * (stockLeft_ ? 1 : 0)), mix(~static_cast<std::uint64_t>(dealt_))};
    for (int c = 0; c < kColumnCount; ++c) {
        const Fingerprint h = hashColumn(cards_.data() + start_[c], size(c));
        if (inPlace) {
            // In place: the column's number is part of it.
            total.a += mix(h.a + static_cast<std::uint64_t>(c) * 0x9e3779b97f4a7c15ULL);
            total.b += mix(h.b ^ (static_cast<std::uint64_t>(c) << 56));
        } else {
            // Addition ignores order, so the same columns rearranged give the same total, and two
            // equal columns add up where an exclusive or would cancel them.
            total.a += h.a;
            total.b += h.b;
        }
    }
    return total;
}

std::vector<Move> everyMove(const Position& p)
{
    std::vector<Move> moves;
    if (p.stockLeft()) {
        moves.push_back({Move::Kind::Deal, 0, 0, 0});
    }
    for (int from = 0; from < kColumnCount; ++from) {
        const std::uint8_t top = p.top(from);
        if (top == 0) {
            continue;
        }
        const auto column = static_cast<std::uint8_t>(from);
        if ((top & kFaceDownBit) != 0) {
            moves.push_back({Move::Kind::Turn, column, 0, 0});
            // A face-down top can only be turned, so no other move starts from this column.
            continue;
        }
        if (p.homeTakes(top)) {
            moves.push_back({Move::Kind::Home, column, 0, 0});
        }
        // Every part of the run counts, not just the whole: a run of three is tried with one, two
        // and three cards.
        for (int count = 1; count <= p.topRunLength(from); ++count) {
            for (int to = 0; to < kColumnCount; ++to) {
                if (to != from && p.runFits(from, count, to)) {
                    moves.push_back({Move::Kind::Run, column, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(to)});
                }
            }
        }
    }
    return moves;
}

}  // namespace kovani::solver
