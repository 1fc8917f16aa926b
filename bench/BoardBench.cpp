// SPDX-License-Identifier: GPL-3.0-or-later
// Timings of the game's hot paths on the headless device: painting the
// board, the steps and the glide of a dragged run, composing its image, the
// status text, a deal from the stock, and saving and restoring a game. Each
// benchmark also reports "allocs", the heap allocations per iteration. A
// drag step must allocate nothing: when a step or a glide allocates, the
// program says so and exits with 1 (the timings never fail it).

#include "display/CarryMarks.h"
#include "display/DragSprite.h"
#include "display/StatusLine.h"
#include "engine/Stock.h"
#include "records/SavedGame.h"
#include "resources/Resources.h"
#include "records/SavedGameFile.h"
#include "tests/display/BoardWindow.h"
#include "tests/engine/FakeHost.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/SavedGames.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using namespace kovani;

// The benchmarks whose every iteration must be free of heap allocations.
constexpr std::string_view kMustNotAllocate[] = {"stepDragSprite", "glideDragSprite", "paintBoard", "repaintAll",
                                                 "drawStatusText", "composeDragImage", "showCarryMarks"};

// Reports the allocations made inside the timing loop, per iteration.
class CountAllocations {
public:
    explicit CountAllocations(benchmark::State& timing) : timing_(timing) {}
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
    ~CountAllocations()
    {
        timing_.counters["allocs"] =
            benchmark::Counter(static_cast<double>(since_.count()), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& timing_;
    testsupport::AllocationsSince since_;
};

// The size of a common desktop, which a maximised window about fills: the
// game's 675 x 580 shows there at 1080 / 580, about 1.86.
constexpr platform::Size kFullHd{1920, 1080};
// And a 4K screen, where it shows at 2160 / 580, about 3.72.
constexpr platform::Size kUltraHd{3840, 2160};

// The pixel scale a sharp game draws with on a screen: the whole number at
// or above the scale the window shows at.
int sharpScaleFor(platform::Size screen)
{
    const platform::FitGeometry fit({675, 580}, screen);
    return static_cast<int>((fit.numerator() + fit.denominator() - 1) / fit.denominator());
}

// A game under way on a board window: the opening deal and four deals from
// the stock (two face-down and five face-up cards in each column), four
// cards gone home to three foundations, painted in full. With a `screen`
// size, the window is the game's whole 675 x 580 and every frame is also
// magnified to fit that size, as the screen shows a window made larger.
struct MidGame : test::BoardWindow {
    explicit MidGame(std::optional<platform::Size> screen = std::nullopt, bool sharp = false)
        : test::BoardWindow(screen ? 580 : 560)
    {
        if (screen) {
            device->showScaled(window, *screen);
            if (sharp) {
                system->setPixelScale(sharpScaleFor(*screen));
                images.setFineArt(resources::highDefinitionArt);
            }
        }
        state = testsupport::dealtGame(4, 777'777, settings.Deck);
        testsupport::sendHome(state, 2, 0, 1);
        testsupport::sendHome(state, 5, 2, 2);
        testsupport::sendHome(state, 8, 5, 1);
        kovani::repaintAll(window);
        device->forgetPresented();
    }

    // The headless device keeps a record of every area put on the screen,
    // which the real screen does not; it is emptied at each iteration so
    // that its growth is not counted as the game's.
    void forgetPresented() { device->forgetPresented(); }
};

// The top `length` cards of column 0 lifted, held 20 pixels from their
// left edge and 10 below their top, their image composed.
struct LiftedRun : MidGame {
    explicit LiftedRun(int length, std::optional<platform::Size> screen = std::nullopt, bool sharp = false)
        : MidGame(screen, sharp)
    {
        const Column& column = state.columns[0];
        state.sourceColumn = 0;
        state.sourceSlot = static_cast<std::uint16_t>(column.count - length + 1);
        state.pickedSlot = state.sourceSlot;
        state.dragCard = column.slots[state.sourceSlot];
        state.runLength = static_cast<std::uint16_t>(length);
        state.dragHeight = static_cast<std::uint16_t>(kCardSize + (length - 1) * kFaceUpStep);
        state.grabOffset = {20, 10};
        state.spriteShown = 0;
        sprite.createDragBitmaps(window, state.dragHeight);
        sprite.composeDragImage(window);
    }

    // Where the pointer holds the run in its own place.
    [[nodiscard]] platform::Point home() const
    {
        const CardRecord& card = state.cards[state.dragCard];
        return {card.x + state.grabOffset.x, card.y + state.grabOffset.y};
    }

    DragSprite sprite{state, settings, images};
};

// The paint of the whole board (without the erase), put on the screen.
void paintBoard(benchmark::State& timing, std::optional<platform::Size> screen, bool sharp = false)
{
    MidGame board(screen, sharp);
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        board.system->invalidateRect(board.window, nullptr, false);
        {
            platform::PaintDC paint(*board.system, *board.window);
            kovani::paintBoard(board.window, paint.dc(), board.state, board.settings, board.images);
        }
        board.forgetPresented();
    }
}
BENCHMARK_CAPTURE(paintBoard, classicSize, std::nullopt)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paintBoard, fittedTo1920x1080, kFullHd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paintBoard, sharpAt1920x1080, kFullHd, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paintBoard, sharpAt3840x2160, kUltraHd, true)->Unit(benchmark::kMicrosecond);

// A repaint that changes the whole board (its colour changes between green
// and blue at every iteration, as after a new deal most of it changes):
// erase, paint, and put everything on the screen. A repaint that changes
// nothing costs far less, as nothing then goes to the screen.
void repaintAll(benchmark::State& timing, std::optional<platform::Size> screen, bool sharp = false)
{
    MidGame board(screen, sharp);
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        board.settings.backgroundColour = static_cast<std::int8_t>(board.settings.backgroundColour == 2 ? 4 : 2);
        kovani::repaintAll(board.window);
        board.forgetPresented();
    }
}
BENCHMARK_CAPTURE(repaintAll, classicSize, std::nullopt)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(repaintAll, fittedTo1920x1080, kFullHd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(repaintAll, sharpAt1920x1080, kFullHd, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(repaintAll, sharpAt3840x2160, kUltraHd, true)->Unit(benchmark::kMicrosecond);

// The run shown at one place; each iteration moves it to the other place,
// the next one back. These are the steps of a drag from its second on (the
// first repairs the place the run was lifted from, once per drag).
void stepDragSprite(benchmark::State& timing, int length, platform::Point a, platform::Point b,
                    std::optional<platform::Size> screen = std::nullopt, bool sharp = false)
{
    LiftedRun board(length, screen, sharp);
    const platform::Point home = board.home();
    board.sprite.stepDragSprite(board.window, a.x, a.y, home.x, home.y);
    board.sprite.stepDragSprite(board.window, b.x, b.y, a.x, a.y);
    board.sprite.stepDragSprite(board.window, a.x, a.y, b.x, b.y);
    board.forgetPresented();
    platform::Point from = a;
    platform::Point to = b;
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        board.sprite.stepDragSprite(board.window, to.x, to.y, from.x, from.y);
        std::swap(from, to);
        board.forgetPresented();
    }
}
BENCHMARK_CAPTURE(stepDragSprite, oneCardShort, 1, platform::Point{300, 300}, platform::Point{304, 302})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepDragSprite, oneCardAcross, 1, platform::Point{20, 100}, platform::Point{640, 480})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepDragSprite, fiveCardsShort, 5, platform::Point{300, 300}, platform::Point{304, 302})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepDragSprite, fiveCardsAcross, 5, platform::Point{20, 100}, platform::Point{640, 420})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepDragSprite, fiveCardsShortFitted, 5, platform::Point{300, 300}, platform::Point{304, 302}, kFullHd)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepDragSprite, fiveCardsAcrossFitted, 5, platform::Point{20, 100}, platform::Point{640, 420},
                  kFullHd)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepDragSprite, fiveCardsShortSharp4K, 5, platform::Point{300, 300}, platform::Point{304, 302},
                  kUltraHd, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepDragSprite, fiveCardsAcrossSharp4K, 5, platform::Point{20, 100}, platform::Point{640, 420},
                  kUltraHd, true)
    ->Unit(benchmark::kMicrosecond);

// A run of five dropped a third of the board away glides back to its
// place; the move out again is not timed.
void glideRun(benchmark::State& timing, std::optional<platform::Size> screen, bool sharp)
{
    LiftedRun board(5, screen, sharp);
    const platform::Point home = board.home();
    const platform::Point drop{home.x + 240, home.y + 180};
    board.sprite.stepDragSprite(board.window, drop.x, drop.y, home.x, home.y);
    board.sprite.glideDragSprite(board.window, drop.x, drop.y);
    board.sprite.stepDragSprite(board.window, drop.x, drop.y, home.x, home.y);
    board.forgetPresented();
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        board.sprite.glideDragSprite(board.window, drop.x, drop.y);
        timing.PauseTiming();
        board.sprite.stepDragSprite(board.window, drop.x, drop.y, home.x, home.y);
        board.forgetPresented();
        timing.ResumeTiming();
    }
}
void glideDragSprite(benchmark::State& timing) { glideRun(timing, std::nullopt, false); }
BENCHMARK(glideDragSprite)->Unit(benchmark::kMicrosecond);
// The same at 4K, sharp: three steps, so a step is a third of it.
void glideDragSpriteSharp4K(benchmark::State& timing) { glideRun(timing, kUltraHd, true); }
BENCHMARK(glideDragSpriteSharp4K)->Unit(benchmark::kMicrosecond);

// The marks of where a lifted card may go, found and drawn once as a carry
// starts: the top card of column 0, made an ace, lifted and tried on every
// column and foundation; the empty foundations take it.
void showCarryMarks(benchmark::State& timing)
{
    LiftedRun board(1);
    board.state.cards[board.state.dragCard].face = 1;
    CarryMarks marks;
    marks.show(board.window, board.state);
    board.forgetPresented();
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        marks.show(board.window, board.state);
        board.forgetPresented();
    }
}
BENCHMARK(showCarryMarks)->Unit(benchmark::kMicrosecond);

void composeDragImage(benchmark::State& timing)
{
    LiftedRun board(5);
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        board.sprite.composeDragImage(board.window);
        benchmark::DoNotOptimize(board.sprite.dragImage().pixels().data());
    }
}
BENCHMARK(composeDragImage)->Unit(benchmark::kMicrosecond);

// The status strip along the bottom of the board, as the game has it.
void drawStatusText(benchmark::State& timing)
{
    MidGame board;
    platform::Window* strip = board.addStatusStrip();
    board.system->pumpUntilIdle();
    board.state.elapsedTime = 1234;
    board.state.score = -250;
    board.state.moveCount = 187;
    StatusLine::drawStatusText(strip, true, board.state, board.settings);
    board.forgetPresented();
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        StatusLine::drawStatusText(strip, true, board.state, board.settings);
        board.forgetPresented();
    }
}
BENCHMARK(drawStatusText)->Unit(benchmark::kMicrosecond);

// The rules' drawing calls made as the game makes them on its main window;
// there is no menu to gray here.
class BoardHost final : public GameHost {
public:
    explicit BoardHost(test::BoardWindow& board) : board_(board) {}
    void drawCardNow(std::uint16_t face, int x, int y) override
    {
        if (isFaceDown(face)) {
            board_.images.drawBitmapToWindow(board_.window, x, y, face);
        } else {
            board_.images.drawCardToWindow(board_.window, x, y, face);
        }
    }
    void drawBitmapNow(int bitmapId, int x, int y) override
    {
        board_.images.drawBitmapToWindow(board_.window, x, y, bitmapId);
    }
    void setMenuItemEnabled(int, bool) override {}
    MessageAnswer showMessage(Message, MessageIcon, MessageButtons, bool) override { return MessageAnswer::Ok; }
    void createSprite(int) override {}
    void glideSprite(int, int) override {}
    void releaseSprite() override {}
    void releaseCapture() override {}

private:
    test::BoardWindow& board_;
};

// The fifth deal, ten cards each drawn into the window at once; the game
// is put back before each deal without timing it.
void dealFromStock(benchmark::State& timing)
{
    MidGame board;
    BoardHost host(board);
    const GameState before = board.state;
    kovani::dealFromStock(board.state, board.settings, host);
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        timing.PauseTiming();
        board.state = before;
        board.forgetPresented();
        timing.ResumeTiming();
        benchmark::DoNotOptimize(kovani::dealFromStock(board.state, board.settings, host));
    }
}
BENCHMARK(dealFromStock)->Unit(benchmark::kMicrosecond);

// The game of the board above as a saved game, in memory and on the disk.
const GameState& savedPosition()
{
    static const GameState state = MidGame().state;
    return state;
}

void encodeSavedGame(benchmark::State& timing)
{
    const GameState& state = savedPosition();
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        const std::vector<std::uint8_t> bytes = kovani::encodeSavedGame(state, 1);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(encodeSavedGame)->Unit(benchmark::kMicrosecond);

void decodeSavedGame(benchmark::State& timing)
{
    const std::vector<std::uint8_t> bytes = kovani::encodeSavedGame(savedPosition(), 1);
    GameState restored;
    const std::uint16_t backId = Settings().backId();
    if (!kovani::decodeSavedGame(bytes, backId, restored)) {
        timing.SkipWithError("the saved game is refused");
        return;
    }
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        benchmark::DoNotOptimize(kovani::decodeSavedGame(bytes, backId, restored));
    }
}
BENCHMARK(decodeSavedGame)->Unit(benchmark::kMicrosecond);

// A fresh folder under the temporary folder, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kovani-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole save, replacing the file of the previous iteration each time,
// complete on the disk before it takes the name.
void saveGameToFile(benchmark::State& timing)
{
    ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "game.kvn";
    test::FakeHost host;
    const Settings settings;
    if (folder.path().empty() || !saveGame(host, savedPosition(), settings, file)) {
        timing.SkipWithError("cannot save in the temporary folder");
        return;
    }
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        benchmark::DoNotOptimize(saveGame(host, savedPosition(), settings, file));
    }
}
BENCHMARK(saveGameToFile)->Unit(benchmark::kMicrosecond)->UseRealTime();  // it waits on the disk

void restoreGameFromFile(benchmark::State& timing)
{
    ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "game.kvn";
    test::FakeHost host;
    Settings settings;
    GameState restored;
    if (folder.path().empty() || !saveGame(host, savedPosition(), settings, file)
        || !loadGame(host, restored, settings, file)) {
        timing.SkipWithError("cannot save and restore in the temporary folder");
        return;
    }
    CountAllocations allocs(timing);
    for (auto _ : timing) {
        benchmark::DoNotOptimize(loadGame(host, restored, settings, file));
    }
}
BENCHMARK(restoreGameFromFile)->Unit(benchmark::kMicrosecond);

// Whether a run ended early: Google Benchmark 1.8 replaced the run's
// `error_occurred` with `skipped`.
template <typename Run>
bool wasSkipped(const Run& run)
{
    if constexpr (requires(const Run& r) { r.skipped; }) {
        return static_cast<bool>(run.skipped);
    } else {
        return run.error_occurred;
    }
}

// The display reporter chosen on the command line, with a look at the
// allocations of the benchmarks that must make none.
class AllocationCheck final : public benchmark::BenchmarkReporter {
public:
    explicit AllocationCheck(benchmark::BenchmarkReporter* display) : display_(display) {}

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        display_->ReportRuns(runs);
        for (const Run& run : runs) {
            const auto allocs = run.counters.find("allocs");
            if (!wasSkipped(run) && allocs != run.counters.end() && allocs->second.value > 0
                && mustNotAllocate(run.run_name.function_name)) {
                failures_.push_back(run.benchmark_name() + ": " + std::to_string(allocs->second.value)
                                    + " allocations per iteration");
            }
        }
    }
    void Finalize() override { display_->Finalize(); }

    [[nodiscard]] const std::vector<std::string>& failures() const { return failures_; }

private:
    static bool mustNotAllocate(std::string_view name)
    {
        for (const std::string_view prefix : kMustNotAllocate) {
            if (name.starts_with(prefix)) {
                return true;
            }
        }
        return false;
    }

    benchmark::BenchmarkReporter* display_;  // the library's, never freed
    std::vector<std::string> failures_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    AllocationCheck reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string& failure : reporter.failures()) {
        std::fprintf(stderr, "allocates during a drag: %s\n", failure.c_str());
    }
    return reporter.failures().empty() ? 0 : 1;
}
