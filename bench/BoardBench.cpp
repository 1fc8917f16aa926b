// How long the board takes to paint: the drawing alone into a memory
// bitmap, a whole repaint of a window (erase, paint, present), and one card
// drawn straight into the window as a deal from the stock does it; and one
// step of the sprite of a dragged run of five cards, a short one and one
// right across the board.

#include "display/DragSprite.h"
#include "tests/display/BoardWindow.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kovani;

// A game well under way: every stock deal made, 104 cards in the columns.
struct FullBoard : test::BoardWindow {
    FullBoard()
    {
        deal();
        for (int k = 31; k <= kCardCount; ++k) {
            const int column = (k - 31) % kColumnCount;
            Column& c = state.columns[column];
            state.topY[column] = static_cast<std::int16_t>(state.topY[column] + kFaceUpStep);
            state.cards[k] = {state.deckOrder[k], state.columnX[column], state.topY[column], 56, 0};
            state.cards[c.top()].covered = 1;
            state.cards[c.top()].strip = 15;
            c.slots[++c.count] = static_cast<std::uint16_t>(k);
        }
        repaintAll(window);
    }
};

void paintIntoMemory(benchmark::State& timing)
{
    FullBoard board;
    platform::Bitmap target(675, 560);
    platform::DeviceContext dc(target, {0, 0}, target.bounds());
    for (auto _ : timing) {
        fillBackground(dc, target.bounds(), board.settings);
        drawColumns(dc, board.state, board.images);
        benchmark::DoNotOptimize(target.pixels().data());
    }
}
BENCHMARK(paintIntoMemory)->Unit(benchmark::kMicrosecond);

void repaintWindow(benchmark::State& timing)
{
    FullBoard board;
    for (auto _ : timing) {
        repaintAll(board.window);
    }
}
BENCHMARK(repaintWindow)->Unit(benchmark::kMicrosecond);

void drawOneCardToWindow(benchmark::State& timing)
{
    FullBoard board;
    for (auto _ : timing) {
        board.images.drawCardToWindow(board.window, 80, 200, 17);
    }
}
BENCHMARK(drawOneCardToWindow)->Unit(benchmark::kMicrosecond);

// Five cards of column 0 lifted as a run, the sprite already shown; each
// iteration moves it from one place to the other and back.
void dragStep(benchmark::State& timing, int fromX, int toX)
{
    FullBoard board;
    GameState& s = board.state;
    const Column& column = s.columns[0];
    s.sourceColumn = 0;
    s.sourceSlot = static_cast<std::uint16_t>(column.count - 4);
    s.pickedSlot = s.sourceSlot;
    s.dragCard = column.slots[s.sourceSlot];
    s.runLength = 5;
    s.dragHeight = 116;
    s.grabOffset = {10, 10};
    DragSprite sprite(s, board.settings, board.images);
    sprite.createDragBitmaps(board.window, s.dragHeight);
    sprite.composeDragImage(board.window);
    s.spriteShown = 0;
    sprite.stepDragSprite(board.window, fromX, 300, fromX, 300);
    int x = fromX;
    for (auto _ : timing) {
        const int next = x == fromX ? toX : fromX;
        sprite.stepDragSprite(board.window, next, 300, x, 300);
        x = next;
    }
}
BENCHMARK_CAPTURE(dragStep, fiveCardsShortStep, 300, 308)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dragStep, fiveCardsAcrossTheBoard, 20, 620)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
