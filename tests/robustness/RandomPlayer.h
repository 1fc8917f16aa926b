// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player that makes random input for the game over the headless device:
// presses, drags, releases, clicks and double-clicks on the board, every key
// the game takes, the menus through Alt, the time passing, and answers to
// every dialog and message box the game opens (accepted, cancelled or
// closed). After each event it checks the state's invariants and follows
// the score, the move count and the clock from what the event did, and
// holds what the main window shows against a full repaint of the state, so
// a fault shows at the event that made it. One seed gives one run, event
// for event.

#include "engine/GameState.h"
#include "engine/Random.h"
#include "tests/support/ScreenCheck.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
class HeadlessDevice;
class Window;
class WindowSystem;
struct Point;
}  // namespace platform

namespace kovani {
class KeptGameStore;
class Shell;
}

namespace kovani::test {

class RandomPlayer {
public:
    // Plays in `folder` (the current folder is moved there: the game keeps
    // kovani.scr and the saved games in it); kovani.ini is where the
    // environment's HOME says. Messages go to `log`.
    RandomPlayer(std::uint64_t seed, std::filesystem::path folder, std::filesystem::path helpFile, std::ostream& log);
    RandomPlayer(const RandomPlayer&) = delete;
    RandomPlayer& operator=(const RandomPlayer&) = delete;
    ~RandomPlayer();

    // Plays `events` events; false at the first broken rule, after telling
    // it with the events that led there.
    bool play(std::uint64_t events, bool trace);

    // Where the pictures of a screen that is not what a repaint draws go.
    void setPictureFolder(std::filesystem::path folder) { pictures_ = std::move(folder); }
    // After every event the board is held against its picture painted off
    // the screen; after every n-th (and at each start) the whole main
    // window against a real repaint.
    void setRepaintEvery(std::uint64_t n) { repaintEvery_ = n; }

    // What the run met, for the closing line.
    struct Tally {
        std::uint64_t moves = 0, undos = 0, turnUps = 0, cardsHome = 0, deals = 0, newGames = 0, saves = 0,
                      restores = 0, wins = 0, restarts = 0, keptGames = 0, ticks = 0, dialogs = 0, boards = 0,
                      repaints = 0;
    };
    [[nodiscard]] const Tally& tally() const { return tally_; }

private:
    // What one event did, as far as the player knows without looking at
    // the state: the commands it gave and the answers it chose.
    struct Notes {
        bool deal = false;        // the Deal command
        bool preference = false;  // the Preference dialog was opened
        bool restore = false;     // the Restore command
        bool save = false;        // the Save command
        bool undo = false;        // Backspace, Ctrl+Z or the Undo command
        bool redo = false;        // Ctrl+Y, Ctrl+Shift+Z or the Redo command
        bool restart = false;     // F5 or the Restart command
        bool erased = false;      // the high scores were erased
        bool restarted = false;   // the game ended and was started again
        std::string startedWith;  // the saved game named at that start
        bool endedPlain = false;  // the run that ended began without a saved game
        std::vector<std::uint64_t> waits;
    };

    // The score, moves and clock as the rules derive them from the events.
    struct Model {
        int score = 0;
        int moveCount = 0;
        int elapsed = 0;
        int penaltyTicks = 0;
        int secondTicks = 0;
        // The virtual clock and when the game's timer next ticks.
        std::uint64_t clockMs = 0;
        std::uint64_t timerDue = 0;
    };

    void start(const std::string& commandLine);
    void makeEvent();
    bool check(const GameState& before, std::uint16_t timedBefore, const Notes& notes);
    bool checkScreen();
    bool fail(const std::vector<std::string>& why);

    // Events.
    void playAMove();  // one the rules allow, by mouse or keyboard
    void press();
    void release();
    void move();
    void drag();
    void click(bool twice);
    void key();
    void menu();
    void pause();
    void exitGame();

    // Answers whatever modal window is up, then looks again.
    void answer();
    void answerFileDialog(platform::Window* dialog);
    void answerDeck(platform::Window* dialog);
    void answerPreference(platform::Window* dialog);
    void answerWinner(platform::Window* dialog);
    void answerScores(platform::Window* dialog);
    void answerMessageBox(platform::Window* box);

    // A point of the board worth pressing or releasing on, in the main
    // window's frame; `anywhere` also allows points off the window.
    platform::Point boardPoint(bool anywhere);
    [[nodiscard]] platform::Point frame(int x, int y) const;
    [[nodiscard]] bool grayed(int command) const;
    // Adds to the description of the event under way.
    template <typename... Parts>
    void describe(const Parts&... parts)
    {
        std::ostringstream text;
        (text << ... << parts);
        describeText(text.str());
    }
    void describeText(const std::string& what);

    std::uint64_t below(std::uint64_t n);
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

    // Snapshots of the games saved under each name (lower case).
    [[nodiscard]] std::map<std::string, std::vector<std::uint8_t>> savedFiles() const;
    void tick(const GameState& state, Model& model);
    void rebase(const GameState& state);

    class SteppedClock final : public Clock {
    public:
        [[nodiscard]] std::int64_t secondsNow() const override { return seconds; }
        std::int64_t seconds = 0;
    };

    std::uint64_t rngState_;
    std::filesystem::path folder_;
    std::filesystem::path helpFile_;
    std::filesystem::path pictures_;
    std::uint64_t repaintEvery_ = 10;
    std::ostream& log_;
    SteppedClock clock_;
    // The game kept across a restart; it outlives every shell.
    std::unique_ptr<KeptGameStore> kept_;
    // The kept file as the new start found it, the game the run before
    // ended with, and whether that run began without a saved game (only
    // then is its game the one kept for certain).
    std::optional<std::vector<std::uint8_t>> keptAtStart_;
    std::optional<GameState> ended_;
    bool runPlain_ = true;
    platform::HeadlessDevice* device_ = nullptr;
    std::unique_ptr<platform::WindowSystem> system_;
    std::unique_ptr<Shell> shell_;
    platform::Window* main_ = nullptr;

    ScreenCheck screen_;
    Model model_;
    Notes notes_;
    std::map<std::string, GameState> saved_;
    // The steps of the game in play as the player saw them: the board
    // before and after each, and its own points and moves. An event that
    // made several steps knows only its first board and its last, and its
    // points and moves only as a whole.
    struct Step {
        std::optional<GameState> before;
        std::optional<GameState> after;
        std::optional<int> points;
        std::optional<int> moves;
    };
    std::vector<Step> stepsDone_;
    std::vector<Step> stepsUndone_;  // the next to play again last
    std::size_t restartGroup_ = 0;
    // The steps of the game the run before ended with.
    struct Steps {
        std::vector<Step> done;
        std::vector<Step> undone;
        std::size_t group = 0;
    } endedSteps_;
    // Walks the model's history as an undo, a redo or a restart of the
    // game's did, checking the board it comes to.
    void walkHistory(const GameState& now, const Notes& notes, Model& expected, std::vector<std::string>& why);
    std::map<const platform::Window*, int> attempts_;
    std::deque<std::string> recent_;
    std::uint64_t eventNumber_ = 0;
    std::uint64_t seed_;
    bool trace_ = false;
    std::string currentEvent_;
    Tally tally_;
};

}  // namespace kovani::test
