// How long the board takes to paint: the drawing alone into a memory
// bitmap, a whole repaint of a window (erase, paint, present), and one card
// drawn straight into the window as a deal from the stock does it.

#include "display/Board.h"
#include "engine/NewGame.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/ui/WindowSystem.h"
#include "resources/Resources.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kovani;

class FixedClock : public Clock {
public:
    [[nodiscard]] std::int64_t secondsNow() const override { return 1'000; }
};

struct Board {
    Board()
    {
        images.loadFaceImages();
        platform::WindowClass board;
        board.name = "Board";
        board.proc = [this](platform::Window* w, unsigned m, platform::WParam wp, platform::LParam lp) {
            if (m == platform::WM_ERASEBKGND) {
                fillBackground(*reinterpret_cast<platform::DeviceContext*>(wp), w->clientRect(), settings);
                return platform::LResult{1};
            }
            if (m == platform::WM_PAINT) {
                platform::PaintDC paint(system, *w);
                paintBoard(w, paint.dc(), state, settings, images);
                return platform::LResult{0};
            }
            return system.defWindowProc(w, m, wp, lp);
        };
        system.registerClass(board);
        platform::CreateParams params;
        params.className = "Board";
        params.style = platform::WS_VISIBLE | platform::WS_CAPTION;
        params.width = 675;
        params.height = 600;
        window = system.createWindow(params);
        initColumnX(state);
        clearGame(state);
        shuffleDeck(state, random, clock);
        resetGame(state, random, clock);
        dealOpening(state, settings.backId());
        // A game well under way: every stock deal made.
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

    platform::WindowSystem system{std::make_unique<platform::HeadlessDevice>()};
    CardImages images{resources::kovaniResources()};
    GameState state;
    Settings settings;
    Random random;
    FixedClock clock;
    platform::Window* window = nullptr;
};

void paintIntoMemory(benchmark::State& timing)
{
    Board board;
    platform::Bitmap target(675, 560);
    platform::DeviceContext dc(target, {0, 0}, target.bounds());
    for (auto _ : timing) {
        fillBackground(dc, target.bounds(), board.settings);
        for (const Column& column : board.state.columns) {
            for (int slot = 1; slot <= column.count; ++slot) {
                const CardRecord& card = board.state.cards[column.slots[slot]];
                if (isFaceDown(card.face)) {
                    board.images.drawBitmapToDC(dc, card.x, card.y, card.face);
                } else {
                    board.images.drawCardToDC(dc, card.x, card.y, card.face);
                }
            }
        }
        benchmark::DoNotOptimize(target.pixels().data());
    }
}
BENCHMARK(paintIntoMemory)->Unit(benchmark::kMicrosecond);

void repaintWindow(benchmark::State& timing)
{
    Board board;
    for (auto _ : timing) {
        repaintAll(board.window);
    }
}
BENCHMARK(repaintWindow)->Unit(benchmark::kMicrosecond);

void drawOneCardToWindow(benchmark::State& timing)
{
    Board board;
    for (auto _ : timing) {
        board.images.drawCardToWindow(board.window, 80, 200, 17);
    }
}
BENCHMARK(drawOneCardToWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
