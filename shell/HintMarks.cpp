// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HintMarks.h"

#include "engine/Foundations.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"

namespace kovani {

namespace {

// The frame's black line and yellow band, outside the cards: the gap between
// two columns holds two of them.
constexpr int kFrameWidth = 4;

// The corner given is the card's upper left; each card is a square of kCardSize.
platform::Rect cardAt(int x, int y) { return platform::Rect::ofSize(x, y, kCardSize, kCardSize); }

platform::Rect inflated(const platform::Rect& r, int by)
{
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

}  // namespace

HintMarks hintMarksFor(const GameState& state, const solver::Move& move)
{
    using Kind = solver::Move::Kind;
    switch (move.kind) {
    case Kind::Deal:
        return {cardAt(state.stockX, state.stockY), std::nullopt};
    case Kind::Turn: {
        const CardRecord& top = state.cards[state.columns[move.from].top()];
        return {cardAt(top.x, top.y), std::nullopt};
    }
    case Kind::Home: {
        const CardRecord& top = state.cards[state.columns[move.from].top()];
        const int pile = findFoundation(state, state.columns[move.from].top());
        HintMarks marks{cardAt(top.x, top.y), std::nullopt};
        // A negative pile means there is no foundation to point at, so only the card itself is
        // framed.
        if (pile >= 0) {
            // Foundations share the columns' x positions and the stock's row, so the pile number
            // indexes columnX.
            marks.to = cardAt(state.columnX[pile], state.stockY);
        }
        return marks;
    }
    case Kind::Run: {
        const Column& from = state.columns[move.from];
        // Slots count from 1 up to `count`, the top card. With 7 cards in the column and 3 to
        // move, the run starts at slot 7 - 3 + 1 = 5.
        const CardRecord& first = state.cards[from.slots[from.count - move.count + 1]];
        const CardRecord& last = state.cards[from.top()];
        // One rectangle covers the whole run, from the upper edge of its first card to the lower
        // edge of its last.
        HintMarks marks{{first.x, first.y, first.x + kCardSize, last.y + kCardSize}, std::nullopt};
        const Column& to = state.columns[move.to];
        // An empty column has no top card to take a position from, so the column's own place is
        // used.
        if (to.count == 0) {
            marks.to = cardAt(state.columnX[move.to], kTableauTop);
        } else {
            const CardRecord& target = state.cards[to.top()];
            marks.to = cardAt(target.x, target.y);
        }
        return marks;
    }
    }
    // Reached only when the kind is none of the four above.
    return {};
}

// Grows by the same width as the outermost ring in drawMarkFrame, so the two must change together.
platform::Rect markedArea(const platform::Rect& marked) { return inflated(marked, kFrameWidth); }

void drawMarkFrame(platform::DeviceContext& dc, const platform::Rect& marked, platform::ColorRef band)
{
    const platform::Brush black = platform::Brush::solid(platform::rgb(0, 0, 0));
    const platform::Brush inside = platform::Brush::solid(band);
    // Four nested outlines make up the frame, black outermost and three of the band's colour
    // within. For cards whose left edge is at 100 they start at 96, 97, 98 and 99, so none lies on
    // the cards.
    dc.frameRect(inflated(marked, kFrameWidth), black);
    dc.frameRect(inflated(marked, kFrameWidth - 1), inside);
    dc.frameRect(inflated(marked, kFrameWidth - 2), inside);
    dc.frameRect(inflated(marked, kFrameWidth - 3), inside);
}

void drawHintMarks(platform::DeviceContext& dc, const HintMarks& marks)
{
    const platform::ColorRef yellow = platform::rgb(255, 230, 0);
    drawMarkFrame(dc, marks.from, yellow);
    if (marks.to) {
        drawMarkFrame(dc, *marks.to, yellow);
    }
}

}  // namespace kovani
