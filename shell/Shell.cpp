// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Shell.h"

#include "display/Board.h"
#include "engine/NewGame.h"
#include "engine/Score.h"
#include "engine/Foundations.h"
#include "records/SavedGame.h"
#include "platform/controls/StandardControls.h"
#include "platform/controls/Static.h"
#include "platform/gdi/AreaResampling.h"
#include "platform/gdi/BitmapLoading.h"
#include "platform/gdi/PngReading.h"
#include "platform/menus/MenuFunctions.h"
#include "platform/menus/MenuSystem.h"
#include "platform/ui/Controls.h"
#include "platform/helpviewer/HelpViewer.h"
#include "platform/ui/WindowSystem.h"
#include "resources/Resources.h"
#include "resources/script/GameResources.h"
#include "shell/KeyboardMark.h"
#include "shell/MessageServices.h"
#include "shell/Narration.h"
#include "shell/NumberedDeals.h"
#include "shell/SettingsStore.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <chrono>
#include <ctime>

namespace kovani {

namespace {

// An icon of the resources for a window drawn at `scale`: at a finer one
// from its high-definition rendition, where there is one.
std::optional<platform::Bitmap> iconAt(const platform::ResourceModule& resources, std::string_view name, int scale)
{
    using platform::Bitmap;
    std::optional<Bitmap> icon = platform::loadIcon(resources, name);
    const auto isGameIcon = [name] {
        constexpr std::string_view game = "KOVANI";
        return std::equal(name.begin(), name.end(), game.begin(), game.end(),
                          [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
    };
    if (!icon || scale <= 1 || !isGameIcon()) {
        return icon;
    }
    if (const std::optional<Bitmap> art = platform::decodePng(resources::highDefinitionArt("kovani-icon"))) {
        Bitmap fine = platform::resampleArea(*art, {icon->width() * scale, icon->height() * scale});
        if (fine.setScale(scale)) {
            return fine;
        }
    }
    return icon;
}

}  // namespace


using namespace platform;

std::int64_t SystemClock::secondsNow() const { return static_cast<std::int64_t>(std::time(nullptr)); }

std::uint64_t SystemClock::ticksNow() const
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

Shell::Shell(WindowSystem& system, const ResourceModule& resources, const Clock& clock,
             std::filesystem::path helpFile, std::unique_ptr<Random> random)
    : system_(system),
      clock_(clock),
      helpFile_(std::move(helpFile)),
      images_(resources),
      random_(random != nullptr ? std::move(random) : std::make_unique<GameRandom>()),
      deckDialog_(state_, settings_, images_, [](int deck) { writeSetting("Deck", deck); },
                  [this](bool pixelArt) {
                      writeSetting("PixelArt", pixelArt ? 1 : 0);
                      system_.device().setSharpDrawing(settings_.sharpDrawing());
                  },
                  [this](bool colourBlind) {
                      writeSetting("ColourBlindFaces", colourBlind ? 1 : 0);
                      images_.setColourBlindFaces(settings_.colourBlindFaces());
                      // Every face on the board is drawn again from the other set.
                      system_.invalidateRect(mainWindow_, nullptr, true);
                  }),
      preferenceDialog_(settings_, helpFile_, helpOpen_)
{
    installMenus(system_);
    registerStandardControls(system_);
    setIconSource([&resources](std::string_view name, int scale) { return iconAt(resources, name, scale); });
    resources::registerDialogTemplates();
}

Shell::~Shell()
{
    advisor_.end();
    // The window's procedure refers to this shell: the window goes first.
    if (system_.isWindow(mainWindow_)) {
        system_.destroyWindow(mainWindow_);
    }
}

bool Shell::start(std::string_view commandLine, int showState)
{
    accelerators_ = resources::kovaniAccelerators(false);
    // The command line names a saved game, kept whole: a path cut short
    // would name another file.
    // Deviation: the classic game kept at most 127 characters of it; the
    // path is kept as long as the host allows here.
    state_.gameFilePath = std::string(commandLine);
    std::error_code ignored;
    startFolder_ = std::filesystem::current_path(ignored);

    WindowClass windowClass;
    windowClass.name = std::string(kClassName);
    windowClass.style = CS_BYTEALIGNWINDOW | CS_DBLCLKS;
    windowClass.cursor = CursorShape::Arrow;
    windowClass.proc = [this](Window* window, unsigned message, WParam wParam, LParam lParam) {
        return mainWindowProc(window, message, wParam, lParam);
    };
    if (!system_.registerClass(std::move(windowClass))) {
        return false;
    }
    CreateParams params;
    params.className = kClassName;
    params.text = "Kovani";
    // Deviation: the classic window had a fixed size; the desktop may make
    // this one larger and maximise it, and the device then shows the
    // classic picture as large as fits, because on today's large screens
    // the classic size is a small island. The game inside keeps its size.
    params.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
    params.width = kWindowWidth;
    params.height = kWindowHeight;
    params.menu = createMenu(resources::kovaniMenu(false));
    if (system_.createWindow(params) == nullptr) {
        return false;
    }
    // The cards of the first paint are brought to the window's pixels while
    // the window is being shown.
    images_.prepareFineImages(boardImages(state_, settings_), system_.pixelScale());
    system_.showWindow(mainWindow_, showState);
    system_.updateWindow(mainWindow_);
    if (const std::uint32_t number = std::exchange(dealOnceShown_, 0); number != 0) {
        (void)replaceGame(false, [this, number] {
            dealGame(number);
            return true;
        });
    }
    watchBoard();
    return true;
}

void Shell::bringToTop()
{
    if (platform::Window* main = system_.findWindow(kClassName)) {
        system_.bringWindowToTop(main);
    }
}

int Shell::messageLoop()
{
    Msg msg;
    while (system_.getMessage(msg)) {
        if (!translateAccelerator(mainWindow_, accelerators_, msg)) {
            system_.translateMessage(msg);
            system_.dispatchMessage(msg);
        }
    }
    return static_cast<int>(msg.wParam);
}

bool Shell::handlePendingMessages()
{
    Msg msg;
    while (system_.peekMessage(msg)) {
        if (msg.message == WM_QUIT) {
            return false;
        }
        if (!translateAccelerator(mainWindow_, accelerators_, msg)) {
            system_.translateMessage(msg);
            system_.dispatchMessage(msg);
        }
    }
    return true;
}

// --- The window procedure --------------------------------------------------

LResult Shell::mainWindowProc(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    // Deviation: what the game adds to the classic one around every message
    // of the player: the next action ends a hint and a note in the status
    // line, and a board it changed is watched for a lost game.
    const bool action = message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK
                     || (message == WM_COMMAND && lParam == 0) || message == kHandOver || message == kTimingChanged;
    const bool mayMove = action || message == WM_LBUTTONUP || message == WM_KEYUP;
    if (action && settings_.additions()) {
        endNote();
    }
    // Each press, release, double-click and key of the player, and the
    // Remove command, is one step of the history when it changes the board.
    // (The other commands change no board, or deal a new game.)
    const bool playerStep = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK
                         || message == WM_KEYDOWN || message == WM_KEYUP
                         || (message == WM_COMMAND && lParam == 0 && wParam == command::Remove);
    const bool recorded = playerStep && settings_.additions();
    if (recorded) {
        history_.enter(state_);
    }
    // Deviation: a player who listens hears what each step did.
    std::optional<GameState> before;
    std::size_t spokenMark = 0;
    if (recorded && playerDepth_ == 0 && speaking()) {
        before = state_;
        spokenMark = voice_->mark();
    }
    playerDepth_ += recorded ? 1 : 0;
    const LResult result = handleMessage(window, message, wParam, lParam);
    playerDepth_ -= recorded ? 1 : 0;
    if (recorded) {
        (void)history_.leave(state_);
        setHistoryItems();
        if (before) {
            voice_->sayBefore(spokenMark, stepWords(*before, state_));
        }
    }
    if (settings_.additions() && playerDepth_ == 0 && message != WM_PAINT) {
        updateKeyboardMark();  // the keyboard or the mouse moved, or the cards at its place changed
    }
    if (mayMove) {
        watchBoard();
    }
    return result;
}

LResult Shell::handleMessage(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case kSearchFinished:
        onSearchFinished();
        return 0;
    case kHandOver:
        onHandOver();
        return 0;
    case kTimingChanged:
        // A game is timed or not from its start: the player changed it, and
        // the game in play is given up without a question.
        if (record_.givingUpLoses()) {
            record_.countLoss();
        }
        dealGame(drawDealNumber());
        return 0;
    case WM_CREATE:
        return onCreate(window);
    case WM_DESTROY:
        onDestroy();
        return 0;
    case WM_SIZE:
        onSize();
        return 0;
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_ERASEBKGND:
        onEraseBackground(*reinterpret_cast<DeviceContext*>(wParam));
        return 1;
    case WM_TIMER:
        onTimer();
        return 0;
    case WM_MENUSELECT:
        onMenuSelect(wParam, lParam);
        return 0;
    case WM_COMMAND:
        onCommand(wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        onButtonDown();
        return 0;
    case WM_LBUTTONUP:
        onButtonUp();
        return 0;
    case WM_LBUTTONDBLCLK:
        onDoubleClick();
        return 0;
    case WM_KEYDOWN:
        handleKey(wParam);
        return 0;
    case WM_KEYUP:
        onKeyUp(wParam);
        return 0;
    default:
        return system_.defWindowProc(window, message, wParam, lParam);
    }
}

LResult Shell::onCreate(Window* window)
{
    mainWindow_ = window;

    CreateParams status;
    status.className = "STATIC";
    status.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    status.parent = window;
    status.x = 0;
    status.y = 580;
    status.width = kWindowWidth;
    status.height = 22;
    statusWindow_ = system_.createWindow(status);

    images_.loadFaceImages();
    // Drawn at a finer pixel scale (sharp drawing only), the cards come from
    // their high-definition renditions.
    images_.setFineArt(resources::highDefinitionArt);
    readSettings(settings_, state_, *random_, clock_);
    // Deviation: the faces may be the ones for colour-blind eyes.
    images_.setColourBlindFaces(settings_.colourBlindFaces());
    if (settings_.additions()) {
        system_.setMenu(window, createMenu(resources::kovaniMenu(true)));
        accelerators_ = resources::kovaniAccelerators(true);
    }
    // Around the picture of a window made larger, the board goes on.
    system_.setBackdrop(window, boardColour(settings_));
    // Deviation: a window shown larger than its size is drawn at the
    // desktop's own pixels, its text, lines and cards sharp; the classic
    // game magnifies its picture.
    system_.device().setSharpDrawing(settings_.sharpDrawing());
    // At the pixels the window opens with, before anything is drawn.
    system_.setPixelScale(system_.device().pixelScale());
    if (settings_.additions()) {
        // Deviation: a window made larger than the board's shape has its
        // menu bar across its top edge and the status line across its
        // bottom edge, the board centred between them; the classic game
        // magnifies its whole window, margins round it.
        system_.keepClientSize(window, window->clientRect().size());
        system_.device().setLaidOutToSize(*window, true);
        // Deviation: help that finds no room beside the game opens over the
        // empty part of the board, below the columns' cards, rather than
        // over the columns and the stock.
        HelpViewer::setFreeArea([this](Window* game) { return emptyBoard(game); });
    }
    // kovani.scr is the one in the folder the game starts in.
    if (highScores_.loadHighScores(std::filesystem::path(kHighScoreFileName)) == 0) {
        state_.score = 0;
    }
    // Statistics that cannot be read are said from the start, before a game
    // that would count in them is played.
    record_.lookAtStart();

    kovani::setMenuItemEnabled(window, command::Undo, 0);
    kovani::setMenuItemEnabled(window, command::Remove, 0);
    kovani::setMenuItemEnabled(window, command::Save, 0);
    kovani::setMenuItemEnabled(window, command::Pause, 0);
    if (settings_.additions()) {
        kovani::setMenuItemEnabled(window, command::Redo, 0);
        kovani::setMenuItemEnabled(window, command::Restart, 0);
    }
    startSpeech();

    system_.setTimer(window, kTimerId, kTimerPeriodMs);

    // Deviation: the classic game could not choose its deal; a numbered
    // deal asked for on the command line starts the game, in place of the
    // kept game and the automatic deal, so that a player can play a deal
    // again and the solver can name it.
    if (startDeal_ != 0) {
        // Deviation: the classic game could not be asked for a deal; a kept
        // game with moves is given up for the deal asked only when the
        // player agrees, so it comes back first and the question follows
        // once the window shows.
        if (settings_.additions() && restoreKeptGame()) {
            setPauseAndSaveForNewGame();
            dealOnceShown_ = startDeal_;
            return 0;
        }
        startNumberedDeal(startDeal_);
        return 0;
    }
    // A saved game named on the command line; one that cannot be restored
    // has said why, and start-up goes on as without it.
    if (!state_.gameFilePath.empty()) {
        makeWindowTitle(state_, state_.gameFilePath);
        if (restoreGame()) {
            // The game the player named is in its own file: a game kept
            // from an earlier run stays for a later start until this one
            // changes.
            lastKept_ = keptImage();
            return 0;
        }
    }
    if (restoreKeptGame()) {
        setPauseAndSaveForNewGame();
        return 0;
    }
    if (settings_.AutoDeal != 0) {
        if (settings_.additions()) {
            startNumberedDeal(drawDealNumber());
        } else {
            shuffleDeck(state_, *random_, clock_);
            dealOpening(state_, settings_.backId());
            state_.gameRunning = 1;
            setPauseAndSaveForNewGame();
        }
    }
    return 0;
}

void Shell::startNumberedDeal(std::uint32_t number)
{
    shuffleNumberedDeal(state_, number);
    dealOpening(state_, settings_.backId());
    state_.gameRunning = 1;
    if (settings_.additions()) {
        dealNumber_ = number;
        system_.setWindowText(mainWindow_, dealCaption(number));
    }
    setPauseAndSaveForNewGame();
}

void Shell::setPauseAndSaveForNewGame()
{
    kovani::setMenuItemEnabled(mainWindow_, command::Pause, settings_.TimedGame != 0 ? 1 : 0);
    kovani::setMenuItemEnabled(mainWindow_, command::Save, 1);
}

void Shell::onDestroy()
{
    keepGame(true);
    // Closing from the desktop releases what the Exit command releases.
    if (!released_) {
        images_.freeFaceImages();
        highScores_.freeHighScores();
        system_.killTimer(mainWindow_, kTimerId);
        released_ = true;
    }
    closeHelp();
    system_.postQuitMessage(0);
}

std::optional<Rect> Shell::emptyBoard(Window* game) const
{
    if (game != mainWindow_ || !system_.isWindow(game)) {
        return std::nullopt;
    }
    // Below the lowest card of the board, the top row's included, down to
    // the status line.
    int lowest = kTopRowY + kCardSize;
    for (const Column& column : state_.columns) {
        for (int slot = 1; slot <= column.count && slot < kColumnSlots; ++slot) {
            lowest = std::max(lowest, state_.cards[column.slots[slot]].y + kCardSize);
        }
    }
    const Rect client = game->clientArea();
    const Rect free{client.left, client.top + lowest + kEmptyBoardGap, client.right, client.bottom - kStatusLineHeight};
    if (free.empty()) {
        return std::nullopt;
    }
    return free;
}

void Shell::onSize()
{
    clientRect_ = mainWindow_->clientRect();
    // The status line lies along the bottom of the window, across it: in
    // the classic window the client area's bottom and width, in a larger
    // one the surface's, around the board.
    const Rect area = mainWindow_->clientArea();
    const Size surface = mainWindow_->surface().size();
    const int left = std::min(0, -area.left);
    const int right = std::max(clientRect_.right, surface.width - area.left);
    const int bottom = std::max(clientRect_.bottom, surface.height - area.top);
    statusRect_ = {left - 1, bottom - 21, right + 2, bottom + 2};
    system_.moveWindow(statusWindow_, left - 1, bottom - 21, right - left + 2, 22, true);
}

void Shell::onPaint()
{
    PaintDC paint(system_, *mainWindow_);
    if (settings_.StatusBar != 0) {
        if (!statusWindow_->visible()) {
            system_.showWindow(statusWindow_, SW_SHOW);
        }
        system_.invalidateRect(statusWindow_, nullptr, true);
        system_.updateWindow(statusWindow_);
    } else if (statusWindow_->visible()) {
        system_.showWindow(statusWindow_, SW_HIDE);
    }
    if (note_.empty()) {
        StatusLine::drawStatusText(statusWindow_, settings_.TimedGame != 0, state_, settings_);
    } else {
        StatusLine::showNote(statusWindow_, note_, settings_);
    }
    if (state_.paused == 0) {
        paintBoard(mainWindow_, paint.dc(), state_, settings_, images_);
        if (advisor_.marks()) {
            drawHintMarks(paint.dc(), *advisor_.marks());
        }
        carryMarks_.paint(paint.dc());
        if (keyboardMark_) {
            drawKeyboardMark(paint.dc(), *keyboardMark_);
        }
    }
}

void Shell::onEraseBackground(DeviceContext& dc)
{
    clientRect_ = mainWindow_->clientRect();
    fillBackground(dc, clientRect_, settings_);
}

void Shell::onTimer()
{
    // The clock and the move penalty, the status line, then the stock's
    // animation.
    if (state_.gameRunning == 1) {
        const std::int16_t score = state_.score;
        clockTick(state_);
        history_.clockTook(score - state_.score);
    }
    if (note_.empty()) {
        StatusLine::drawStatusText(statusWindow_, settings_.TimedGame != 0, state_, settings_);
    }
    if (state_.paused == 1) {
        pauseScreen_.drawPauseScreen(mainWindow_, settings_);
    } else {
        animateBack(mainWindow_, state_, settings_, images_);
    }
    keepGame(false);
    showRecordNote();
    if (!handedOver_.empty()) {
        onHandOver();
    }
}

void Shell::onMenuSelect(WParam wParam, LParam lParam)
{
    endLift();  // a menu never opens over lifted cards
    state_.animationHold = 1;
    if (settings_.StatusBar != 0) {
        statusLine_.showMenuHint(statusWindow_, static_cast<int>(wParam), resources::kovaniStrings());
    }
    if (loWord(lParam) == 0xFFFF && hiWord(lParam) == 0) {
        state_.animationHold = 0;
        // The menu's hints took the line for a while; a note comes back.
        if (!note_.empty()) {
            StatusLine::showNote(statusWindow_, note_, settings_);
        }
    }
}

}  // namespace kovani
