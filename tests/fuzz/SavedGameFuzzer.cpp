// SPDX-License-Identifier: GPL-3.0-or-later
// A saved game as the player restores it, whatever its bytes: the file is
// written, restored with the Restore command and its dialog in the whole
// game running headless, and the restored game is played: deals from the
// stock, cards lifted and dropped on columns and foundations, double-clicks,
// Undo, Remove, the keyboard cursor, a pause and ticks of the clock, then
// the whole board painted. The game starts once for the run; each input
// begins with a new deal, which is the same every time under a still clock.
//
// A refused file must leave the game as it was; a restored game must stay
// one the game can save and restore again, whatever is played on it.

#include "display/Board.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowSystem.h"
#include "records/SavedGameFile.h"
#include "resources/Resources.h"
#include "shell/Shell.h"
#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>

using namespace kovani;
using namespace platform;
using kovani::fuzz::check;

namespace {

class StillClock final : public Clock {
public:
    [[nodiscard]] std::int64_t secondsNow() const override { return 777'777; }
};

// The headless device, answering for the player: a modal loop that waits
// with nothing left to do (a message box, the Winner and High Scores
// dialogs) gets Enter, its default button, and later Esc. A loop that
// outlasts both would hold the player for ever: that is a fault.
class AnsweringDevice final : public HeadlessDevice {
public:
    void waitForInput(std::optional<std::uint64_t> deadlineMs) override
    {
        if (scriptEmpty() && system != nullptr) {
            ++answers_;
            check(answers_ <= kMostAnswers, "every modal loop ends on Enter or Esc");
            Window* active = system->activeWindow();
            key(active, answers_ <= kMostAnswers / 2 ? VK_RETURN : VK_ESCAPE);
        }
        HeadlessDevice::waitForInput(deadlineMs);
    }

    void newInput() { answers_ = 0; }

    WindowSystem* system = nullptr;

private:
    static constexpr int kMostAnswers = 40;
    int answers_ = 0;
};

// The choices of one input's play, drawn from a hash of its bytes, so that
// an input always plays the same way.
class Draws {
public:
    explicit Draws(std::span<const std::uint8_t> bytes)
    {
        for (const std::uint8_t b : bytes) {
            state_ = (state_ ^ b) * 1099511628211u;
        }
    }
    int next(int below)
    {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(below));
    }

private:
    std::uint64_t state_ = 14695981039346656037u;
};

// The game plays in its own folder, where it keeps kovani.scr and where the
// game file dialog opens; libFuzzer's folders are named relative to the
// folder the run started in, which is current again between inputs.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : home_(std::filesystem::current_path())
    {
        check(::chdir(folder.c_str()) == 0, "the game's folder can be entered");
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    ~InFolder() { check(::chdir(home_.c_str()) == 0, "the run's folder can be entered again"); }

private:
    std::filesystem::path home_;
};

class Game {
public:
    Game() : folder_("kovani-fuzz-game")
    {
        ::setenv("HOME", folder_.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_.path() / "config").c_str(), 1);
        const InFolder inside(folder_.path());
        auto owned = std::make_unique<AnsweringDevice>();
        device = owned.get();
        system = std::make_unique<WindowSystem>(std::move(owned));
        device->system = system.get();
        shell = std::make_unique<Shell>(*system, resources::kovaniResources(), clock_, folder_.path() / "kovani.hlp");
        check(shell->start("", SW_SHOWNORMAL), "the game starts");
        main = shell->mainWindow();
        run();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game()
    {
        shell.reset();
        system.reset();
    }

    void run() { (void)shell->handlePendingMessages(); }

    void command(int id)
    {
        system->postMessage(main, WM_COMMAND, static_cast<WParam>(id), 0);
        run();
    }

    // A client point of the board as a point of the window's frame.
    [[nodiscard]] Point frame(int x, int y) const { return Point{x, y} + main->clientArea().topLeft(); }

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_.path(); }

    AnsweringDevice* device = nullptr;
    std::unique_ptr<WindowSystem> system;
    std::unique_ptr<Shell> shell;
    Window* main = nullptr;

private:
    fuzz::FuzzFolder folder_;
    StillClock clock_;
};

// Where a press or a release lands: a point of a card of a column, of its
// top, of a foundation, or of the stock.
Point onCard(const Game& game, int column, int slot)
{
    const GameState& s = game.shell->state();
    const CardRecord& card = s.cards[s.columns[column].slots[slot]];
    return game.frame(s.columnX[column] + 20, card.y + 2);
}

Point onColumn(const Game& game, int column)
{
    const GameState& s = game.shell->state();
    const Column& c = s.columns[column];
    return game.frame(s.columnX[column] + 20, c.count > 0 ? s.cards[c.top()].y + 10 : kTableauTop + 10);
}

Point onFoundation(const Game& game, int f) { return game.frame(columnXOf(f) + 20, kTopRowY + 20); }

void play(Game& game, Draws& draws)
{
    GameState& s = game.shell->state();
    AnsweringDevice& device = *game.device;
    Window* main = game.main;
    for (int step = 0; step < 16; ++step) {
        const int column = draws.next(kColumnCount);
        switch (draws.next(24) / 2) {
        case 0:
            device.key(main, VK_SPACE);
            break;
        case 1:
            device.click(main, game.frame(s.stockX + 20, s.stockY + 20));
            break;
        case 2:
        case 3:
        case 4: {
            // A card or a run lifted, dropped on a column or a foundation.
            const int count = s.columns[column].count;
            const Point from = count > 0 ? onCard(game, column, count - draws.next(std::min(count, 4)))
                                         : onColumn(game, column);
            const int target = draws.next(kColumnCount + 3);
            const Point to = target < kColumnCount ? onColumn(game, target) : onFoundation(game, draws.next(kFoundationCount));
            const Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
            device.move(main, from).press(main, from).move(main, middle).move(main, to).release(main, to);
            break;
        }
        case 5: {
            const Point at = onColumn(game, column);
            device.click(main, at).click(main, at);
            break;
        }
        case 6:
            game.command(command::Undo);
            break;
        case 7:
            game.command(command::Remove);
            break;
        case 8: {
            static constexpr unsigned keys[] = {VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RETURN, VK_RETURN};
            device.key(main, keys[draws.next(7)]);
            break;
        }
        case 9:
            // Pause or resume, at half the odds of the others: the board is
            // painted whole each time.
            if (draws.next(2) == 0) {
                device.key(main, VK_F3);
            } else {
                device.move(main, onColumn(game, column));
            }
            break;
        case 10:
            device.wait(500);
            break;
        default:
            device.move(main, onColumn(game, column));
            break;
        }
        game.run();
        // Past the double-click time, so that the next press is a press.
        device.advance(1000);
    }
    // Any card still lifted goes home with a command, then the board is
    // painted whole.
    if (s.paused != 0) {
        device.key(main, VK_F3);
    }
    game.run();
    repaintAll(main);
    game.run();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Game game;
    const InFolder inside(game.folder());
    const std::span<const std::uint8_t> bytes(data, size);
    game.device->newInput();
    game.device->forgetPresented();

    // The same new game before every input: the game before is given up,
    // to the question a game with moves asks.
    game.device->call([] {
        if (Window* box = game.system->activeWindow(); box != game.main) {
            game.system->sendMessage(box, WM_COMMAND, IDYES, 0);
        }
    });
    game.command(command::Deal);
    GameState before = game.shell->state();

    fuzz::writeFile(game.folder() / "FUZZ.KVN", bytes);
    game.device->call([] {
        Window* dialog = game.system->activeWindow();
        game.device->type(dialog, "FUZZ").key(dialog, VK_RETURN);
    });
    game.command(command::Restore);
    GameState& s = game.shell->state();
    if (game.main->text() != "Kovani - FUZZ") {
        // Refused: the dialog took the file's name, and nothing else changed.
        before.gameFilePath = s.gameFilePath;
        before.windowTitle = s.windowTitle;
        check(s == before, "a refused file leaves the game as it was");
        return 0;
    }
    check(s.paused == 0 && s.undoAvailable == 0, "a restored game runs, with nothing to undo");

    Draws draws(bytes);
    play(game, draws);

    const std::vector<std::uint8_t> again = encodeSavedGame(s, game.shell->settings().TimedGame);
    GameState restored = s;
    check(decodeSavedGame(again, game.shell->settings().backId(), restored).has_value(),
          "a restored game, however played, can be saved and restored again");
    return 0;
}
