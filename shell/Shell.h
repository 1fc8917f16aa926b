// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application: the main window and its procedure, the commands, and the
// services the rules call upward. One Shell runs per process, over the
// window system of the screen or of the tests.

#include "display/CardImages.h"
#include "display/CarryMarks.h"
#include "display/DragSprite.h"
#include "display/DeckDialog.h"
#include "display/PauseScreen.h"
#include "display/StatusLine.h"
#include "engine/GameHost.h"
#include "engine/GameState.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "platform/gdi/Geometry.h"
#include "platform/menus/AcceleratorTable.h"
#include "platform/ui/Messages.h"
#include "records/HighScoreTable.h"
#include "records/Statistics.h"
#include "shell/Advisor.h"
#include "shell/GameRecord.h"
#include "shell/HighScoreDialogs.h"
#include "shell/PlayHistory.h"
#include "shell/PreferenceDialog.h"
#include "shell/Voice.h"

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class DeviceContext;
class ResourceModule;
class Window;
class WindowSystem;
}  // namespace platform

namespace kovani {

class KeptGameStore;

// What the status line says of a won game: a timed game's final score and
// its parts ("Won! Final score 883: score 283, moves bonus 400, time bonus
// 200."), an untimed game's score and moves.
[[nodiscard]] std::string wonInWords(const GameState& state, bool timed);

// The Statistics dialog's figures as it shows them, in its order: games
// played, won, the win rate, the current streak, the longest winning and
// losing streaks, the best score, time and fewest moves; "-" for none yet.
[[nodiscard]] std::array<std::string, 9> statisticsFigures(const Statistics& statistics);

// The time of day from the system clock.
class SystemClock : public Clock {
public:
    [[nodiscard]] std::int64_t secondsNow() const override;
    [[nodiscard]] std::uint64_t ticksNow() const override;
};

class Shell : public GameHost {
public:
    static constexpr std::string_view kClassName = "Kovani";
    static constexpr unsigned kTimerId = 555;
    static constexpr unsigned kTimerPeriodMs = 500;
    static constexpr int kWindowWidth = 675;
    static constexpr int kWindowHeight = 600;
    // Posted to the main window when a search of the solver has finished.
    static constexpr unsigned kSearchFinished = platform::WM_USER + 1;
    static constexpr std::uint64_t kHintPositions = Advisor::kHintPositions;
    // Posted to the main window when another start of the game has handed
    // over a request.
    static constexpr unsigned kHandOver = platform::WM_USER + 2;
    // Posted to the main window when the Preference dialog changed whether
    // games are timed: a new game is dealt.
    static constexpr unsigned kTimingChanged = platform::WM_USER + 3;

    // The shell plays with the game's own generator unless it is given
    // another one (a test that needs to know the draws gives its own).
    Shell(platform::WindowSystem& system, const platform::ResourceModule& resources, const Clock& clock,
          std::filesystem::path helpFile, std::unique_ptr<Random> random = nullptr);
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;
    ~Shell() override;

    // Where the game in play is kept when the program ends, and found again
    // at the next start (the KeepGame setting permitting); without one,
    // nothing is kept. Given before start().
    void keepGameIn(KeptGameStore* store)
    {
        kept_ = store;
        record_.watchKeptGame(store);
    }
    // Where the player's statistics are kept; without a file, nothing is
    // counted. Given before start().
    void keepStatisticsIn(StatisticsFile* file) { record_.keepStatisticsIn(file); }
    // Starts with numbered deal `number` instead of a saved game, the kept
    // game or the automatic deal (a kept game with moves only when the
    // player agrees to give it up). Given before start().
    void startWithDeal(std::uint32_t number) { startDeal_ = number; }
    // How the game speaks: the opening of the speech service, and whether
    // the desktop's screen reader is on (asked at start when the settings
    // leave it to the desktop). Without them the game never speaks. Given
    // before start().
    struct SpeechServices {
        Voice::Opener open;
        std::function<bool()> screenReaderOn;
    };
    void speakThrough(SpeechServices services)
    {
        voice_ = std::make_unique<Voice>(system_, std::move(services.open));
        screenReaderOn_ = std::move(services.screenReaderOn);
    }
    // Keeps the game in play at once, as the end of the program does (the
    // display went away, and the program ends without its window's end).
    void keepGameNow() { keepGame(true); }

    // The entry point up to the message loop: registers the class, creates
    // and shows the main window. False when that failed.
    bool start(std::string_view commandLine, int showState);
    // The message loop; returns the exit code of WM_QUIT.
    int messageLoop();
    // Brings the main window to the top, as a second start of the program
    // asks: found by its class, as the entry point finds a running game.
    void bringToTop();
    // A second start of the program handed over its request (made by
    // handOverRequest): the main window comes to the top, and the game
    // deals the number or restores the saved game the request names, as
    // soon as no dialog is up.
    void handOver(const std::string& request);
    // Handles every message that is ready, as the loop would, and returns
    // (tests). False once WM_QUIT has come.
    bool handlePendingMessages();

    [[nodiscard]] platform::Window* mainWindow() const { return mainWindow_; }
    [[nodiscard]] platform::Window* statusWindow() const { return statusWindow_; }
    [[nodiscard]] GameState& state() { return state_; }
    [[nodiscard]] Settings& settings() { return settings_; }
    [[nodiscard]] CardImages& images() { return images_; }
    [[nodiscard]] int helpOpen() const { return helpOpen_; }
    [[nodiscard]] platform::Rect statusRect() const { return statusRect_; }
    [[nodiscard]] const HighScoreTable& highScores() const { return highScores_; }
    // What the drawing of a drag and of the pause holds between messages,
    // for the tests that hold the screen against a repaint.
    [[nodiscard]] const DragSprite& sprite() const { return sprite_; }
    [[nodiscard]] const CarryMarks& carryMarks() const { return carryMarks_; }
    [[nodiscard]] const PauseScreen& pauseScreen() const { return pauseScreen_; }
    // The note the status line shows in place of the time, score and moves
    // until the next action (a hint, the solver's verdict); empty for none.
    [[nodiscard]] const std::string& note() const { return note_; }
    // How many steps of the game in play may be taken back (tests).
    [[nodiscard]] std::size_t historySteps() const { return history_.history().steps(); }
    [[nodiscard]] std::size_t historyStepsUndone() const { return history_.history().stepsUndone(); }
    // The marks of the hint shown on the board, and its move.
    [[nodiscard]] const std::optional<HintMarks>& hintMarks() const { return advisor_.marks(); }
    [[nodiscard]] const std::optional<solver::Move>& shownHint() const { return advisor_.shownMove(); }
    // How many positions a hint's search may make, and for how long.
    void setHintBudget(std::uint64_t positions, double seconds = Advisor::kHintSeconds)
    {
        advisor_.setHintBudget(positions, seconds);
    }
    // Whether the game speaks.
    [[nodiscard]] bool speaking() const { return voice_ != nullptr && voice_->on(); }
    // Where the keyboard's place is marked on the board; nothing while it
    // is not.
    [[nodiscard]] const std::optional<platform::Rect>& keyboardMark() const { return keyboardMark_; }
    // The number of the deal in play; 0 for none.
    [[nodiscard]] std::uint32_t dealNumber() const { return dealNumber_; }
    // A search of the solver is going on for the board (a hint asked for,
    // or the watch for a lost game).
    [[nodiscard]] bool searching() const { return advisor_.searching(); }

    // Runs the Winner dialog, owned by the main window, for the state's
    // finalScore: 1 when the name was entered with Ok (the entry is then in
    // the table and its file), 0 when it was closed from the system menu or
    // could not be shown.
    int showWinnerDialog();
    // Runs the High Scores dialog, owned by the main window: 1 after Ok, Esc
    // or Erase, 0 after Close or when it could not be shown.
    int showHighScoresDialog();

    // GameHost.
    void drawCardNow(std::uint16_t face, int x, int y) override;
    void drawBitmapNow(int bitmapId, int x, int y) override;
    void setMenuItemEnabled(int commandId, bool enabled) override;
    MessageAnswer showMessage(Message message, MessageIcon icon, MessageButtons buttons, bool beep) override;
    void createSprite(int height) override;
    void glideSprite(int fromX, int fromY) override;
    void releaseSprite() override;
    void releaseCapture() override;

private:
    platform::LResult mainWindowProc(platform::Window* window, unsigned message, platform::WParam wParam,
                                     platform::LParam lParam);
    platform::LResult handleMessage(platform::Window* window, unsigned message, platform::WParam wParam,
                                    platform::LParam lParam);
    platform::LResult onCreate(platform::Window* window);
    void onDestroy();
    void onSize();
    void onPaint();
    void onEraseBackground(platform::DeviceContext& dc);
    void onTimer();
    void onMenuSelect(platform::WParam wParam, platform::LParam lParam);
    void onHandOver();
    void onCommand(platform::WParam wParam, platform::LParam lParam);
    void onMouseMove(platform::WParam wParam, platform::LParam lParam);
    void onButtonDown();
    void onButtonUp();
    void onKeyUp(platform::WParam key);
    void handleKey(platform::WParam key);
    void onDoubleClick();
    // Remove: sends every card that can go up to the foundations, column
    // by column, pass after pass. 0 before the stock is dealt out.
    int autoRemove();
    // After a card went up: ends a won game, with the high-score table's
    // dialogs when its final score earns a place.
    void endOfGame();
    // A card or run is lifted: by a press that is not yet released, or by
    // the keyboard's Enter.
    [[nodiscard]] bool cardLifted() const;
    // The pointer position of the lifted cards at their own place.
    [[nodiscard]] Point16 liftedCardsHome() const;
    // Hands the picture of the lifted cards over to the sprite where they
    // still show at their own place (no move carried them: with Shift held
    // no sprite follows the pointer), and gives the sprite's pointer
    // position.
    Point16 handOverToSprite();
    // Puts a lifted card back where it lies (it glides home) and gives back
    // the capture, before a command changes the board.
    void endLift();
    // The lifted cards glide back to where they lie and the sprite's bitmaps
    // are released; the selection stays.
    void putLiftedCardsBack();
    // Hint: the next move of a winning line marked on the board and said in
    // the status line; while the solver looks, the line says so, and the
    // hint comes by itself when found.
    void hintCommand();
    // Back to a Winnable Position: the latest board of the history from
    // which the game can be won, searched for in the background.
    void backToWinnableCommand();
    // What the advisor answered: a note, a move marked, steps undone.
    void carryOut(const Advisor::Answer& answer);
    // A note in the status line until the next action.
    void say(std::string_view note);
    // Speech: on at start as the settings or the desktop ask, and the
    // command that switches it.
    void startSpeech();
    void speechCommand();
    // Words for the player who listens, said once the messages at hand are
    // handled; nothing while speech is off.
    void speak(std::string_view words);
    void speakPlace();
    // Keys the game adds to the keyboard's cursor: a column by its number,
    // the foundations, the stock (true when the cursor moved), and keys that
    // act without moving it (true when the key was one of them).
    bool moveCursorByKey(platform::WParam key);
    bool actOnKey(platform::WParam key);
    // The card the keyboard names goes home, as a double-click sends it.
    void sendHomeByKey();
    // The mark of the keyboard's place, after the keyboard moved and until
    // the mouse moves, when no cards are lifted: drawn where it now is, or
    // taken away.
    void updateKeyboardMark();
    // The next action came: the note and the hint's marks go.
    void endNote();
    // After every message that may have changed the board: a search of the
    // board before is stale, and once the stock is dealt out a new board is
    // looked at in the background for a lost game.
    void watchBoard();
    // Called on the solver's thread: the window is told.
    void searchFinished();
    void onSearchFinished();
    // Cards are dealt and the game is not won.
    [[nodiscard]] bool gameInPlay() const { return kovani::gameInPlay(state_); }
    // Gives up the game in play for what `replace` puts in its place, after
    // the question; a game with moves counts as lost once `replace` has
    // succeeded. False when nothing was replaced.
    bool replaceGame(bool restoring, const std::function<bool()>& replace);
    // What of the record cannot be read or kept, said as the line is free.
    void showRecordNote();

    void statisticsCommand();

    void deal();
    // Deals numbered deal `number`, or a deal of the classic shuffle for 0,
    // and names it in the caption.
    void dealGame(std::uint32_t number);
    [[nodiscard]] std::uint32_t drawDealNumber() const;
    void dealNumberCommand();
    // A new game is on the board (dealt, restored or kept): what was known
    // of the one before (its hint, its verdict) goes, and its history.
    void newGameBegun();
    // The board was taken back or played again: what the solver said of it
    // goes, to be found again.
    void boardTakenBack();
    // Undo, Redo and Restart of the additions; the classic Undo otherwise.
    void undoCommand();
    void redoCommand();
    void restartCommand();
    // The board after an undo, a redo or a restart: drawn again, the items
    // set, what the solver said of it gone.
    void showStepTakenBack();
    // Undo, Redo and Restart grayed as the history allows, and Remove as
    // the board does.
    void setHistoryItems();
    // Reads the game at gameFilePath; on success the caption names it, the
    // board and the status line are drawn again, a pause ends and Pause and
    // Save are set for the new game. False (after the reader's message)
    // leaves everything as it was.
    bool restoreGame();
    void restoreCommand();
    void saveCommand();
    // Pauses a running game or resumes a paused one; returns 1.
    int togglePause(bool repaint);
    void exitGame();
    void closeHelp();
    void openHelp(std::string_view keyword);
    void usingHelp();
    int showAboutBox();
    // Runs the Deck dialog; 1 after Ok, 0 otherwise. Its procedure lives in
    // the display, which draws the backs; the shell runs it through
    // runDialog, whose error box is the shell's.
    int showDeckDialog(platform::Window* owner);
    // The empty part of the board below its cards, where help may open
    // over the game (in the window's surface).
    [[nodiscard]] std::optional<platform::Rect> emptyBoard(platform::Window* game) const;
    static constexpr int kEmptyBoardGap = 8;
    static constexpr int kStatusLineHeight = 21;
    // What the main window does after the Preference dialog ended with `result`.
    void applyPreferences(int result);
    void setPauseAndSaveForNewGame();
    // The first game of the run, numbered deal `number`.
    void startNumberedDeal(std::uint32_t number);

    // The kept game: found again at start-up in place of the automatic
    // deal; kept after every change of the board (from the timer, so never
    // in the middle of a move) and when the window goes; removed when there
    // is no game in play to keep.
    bool restoreKeptGame();
    std::uint32_t startDeal_ = 0;
    // The number of the deal in play; 0 for a game without one (restored
    // from a saved game, or dealt by the classic shuffle).
    std::uint32_t dealNumber_ = 0;
    // A deal asked for at start-up in place of a kept game with moves,
    // dealt after the question once the window shows.
    std::uint32_t dealOnceShown_ = 0;
    void keepGame(bool ending);
    [[nodiscard]] std::vector<std::uint8_t> keptImage() const;

    platform::WindowSystem& system_;
    const Clock& clock_;
    std::filesystem::path helpFile_;
    CardImages images_;
    StatusLine statusLine_;
    PauseScreen pauseScreen_;
    GameState state_;
    std::string note_;
    // Requests of other starts, waiting for the dialogs to close.
    std::vector<std::string> handedOver_;
    bool saidHandOversDropped_ = false;
    Settings settings_;
    DragSprite sprite_{state_, settings_, images_};
    std::unique_ptr<Random> random_;
    platform::AcceleratorTable accelerators_;
    platform::Window* mainWindow_ = nullptr;
    platform::Window* statusWindow_ = nullptr;
    platform::Rect clientRect_{};
    platform::Rect statusRect_{};
    int helpOpen_ = 0;
    bool released_ = false;
    KeptGameStore* kept_ = nullptr;
    // What the kept file holds as far as this run knows (a game started
    // from the command line counts as kept in its own file), and whether
    // this run put it there.
    std::optional<std::vector<std::uint8_t>> lastKept_;
    bool keptOwned_ = false;
    // The folder the game started in, which a relative command-line path
    // counts from.
    std::filesystem::path startFolder_;
    DeckDialog deckDialog_;
    PreferenceDialog preferenceDialog_;
    HighScoreTable highScores_;
    HighScoreDialogs highScoreDialogs_{highScores_, state_, settings_, images_.resources()};
    GameRecord record_{state_, settings_};
    PlayHistory history_;
    CarryMarks carryMarks_;
    std::unique_ptr<Voice> voice_;
    std::function<bool()> screenReaderOn_;
    // Messages of the player being handled, the outer one first.
    int playerDepth_ = 0;
    // The keyboard posted the release that is coming.
    bool keyRelease_ = false;
    bool keyboardMarkWanted_ = false;
    bool keyMoving_ = false;  // a key of the cursor is being handled
    std::optional<platform::Rect> keyboardMark_;
    // Where the keyboard put the pointer last (client units): the report of
    // that move is no move of the mouse.
    Point16 keyboardPointer_{};
    // Ended first when the shell goes, so that no search outlives the window
    // it reports to.
    Advisor advisor_{[this] { searchFinished(); }};
};

}  // namespace kovani
