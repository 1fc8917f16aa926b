// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application: the main window and its procedure, the commands, and the
// services the rules call upward. One Shell runs per process, over the
// window system of the screen or of the tests.

#include "display/CardImages.h"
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
#include "shell/HighScoreDialogs.h"
#include "shell/PreferenceDialog.h"
#include "solver/HintLine.h"

#include <filesystem>
#include <memory>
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

// The time of day from the system clock.
class SystemClock : public Clock {
public:
    [[nodiscard]] std::int64_t secondsNow() const override;
};

class Shell : public GameHost {
public:
    static constexpr std::string_view kClassName = "Kovani";
    static constexpr unsigned kTimerId = 555;
    static constexpr unsigned kTimerPeriodMs = 500;
    static constexpr int kWindowWidth = 675;
    static constexpr int kWindowHeight = 600;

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
    void keepGameIn(KeptGameStore* store) { kept_ = store; }
    // Starts with numbered deal `number` instead of a saved game, the kept
    // game or the automatic deal. Given before start().
    void startWithDeal(std::uint32_t number) { startDeal_ = number; }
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
    [[nodiscard]] const PauseScreen& pauseScreen() const { return pauseScreen_; }
    // The move the key H shows from the board now: the next move of the
    // line the last hint came from while the board stands on it, else the
    // first move of a line solved afresh; nothing when none is found in time.
    [[nodiscard]] std::optional<solver::Move> hintMove();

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
    platform::LResult onCreate(platform::Window* window);
    void onDestroy();
    void onSize();
    void onPaint();
    void onEraseBackground(platform::DeviceContext& dc);
    void onTimer();
    void onMenuSelect(platform::WParam wParam, platform::LParam lParam);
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
    // The hint of key H: the next move of a winning line, shown and taken
    // back; a beep when none is found in time.
    void showHint();
    void glideThereAndBack(int column, int slot, int count, std::uint16_t card, int toX, int toY);
    void flashPlace(int x, int y);

    void deal();
    // Reads the game at gameFilePath; on success the caption names it and
    // the board and the status line are drawn again. False (after the
    // reader's message) leaves everything as it was.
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
    // What the main window does after the Preference dialog ended with `result`.
    void applyPreferences(int result);
    void setPauseAndSaveForNewGame();

    // The kept game: found again at start-up in place of the automatic
    // deal; kept after every change of the board (from the timer, so never
    // in the middle of a move) and when the window goes; removed when there
    // is no game in play to keep.
    bool restoreKeptGame();
    std::uint32_t startDeal_ = 0;
    void keepGame(bool ending);
    [[nodiscard]] std::vector<std::uint8_t> keptImage() const;

    platform::WindowSystem& system_;
    const Clock& clock_;
    std::filesystem::path helpFile_;
    CardImages images_;
    StatusLine statusLine_;
    PauseScreen pauseScreen_;
    GameState state_;
    // A hint that finds nothing in its half second searches on for up to
    // 10 s, for the next press.
    solver::HintLine hints_{solver::Limits{10.0, std::size_t{512} << 20, nullptr}};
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
    HighScoreDialogs highScoreDialogs_{highScores_, state_, images_.resources()};
};

}  // namespace kovani
