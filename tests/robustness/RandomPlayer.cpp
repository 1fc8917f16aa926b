#include "tests/robustness/RandomPlayer.h"

#include "engine/Foundations.h"
#include "engine/GameHost.h"
#include "engine/Moves.h"
#include "engine/Score.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/menus/MenuFunctions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "resources/Resources.h"
#include "shell/HighScoreDialogs.h"
#include "shell/Shell.h"
#include "tests/robustness/GameInvariants.h"
#include "tests/support/SavedGames.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>

namespace kovani::test {

namespace {

using namespace platform;

constexpr std::size_t kRecentEvents = 40;
constexpr unsigned kTickMs = Shell::kTimerPeriodMs;

// The names the player saves under, and restores from with a file that is
// no saved game, a name that never exists and two games near their end.
const char* const kGameNames[] = {"game1", "GAME1", "game2", "Game3", "junk", "missing", "nearly", "endgame"};
constexpr std::size_t kSaveNames = 4;

template <typename... Parts>
std::string str(const Parts&... parts)
{
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

int sumOf(const std::array<std::uint16_t, kFoundationCount>& counts)
{
    return std::accumulate(counts.begin(), counts.end(), 0);
}

bool won(const GameState& s) { return s.dealtCount == kCardCount && s.stockEmpty == 1 && columnsEmpty(s); }

// The bonuses of a won timed game, as the rules give them.
int bonuses(int moves, int seconds)
{
    const int forMoves = moves <= 50 ? 1000 : moves <= 100 ? 100 : moves <= 150 ? 50 : 10;
    const int forTime = seconds <= 300   ? 1000
                        : seconds <= 400 ? 750
                        : seconds <= 500 ? 500
                        : seconds <= 600 ? 250
                        : seconds <= 700 ? 125
                                         : 50;
    return forMoves + forTime;
}

// The records of cards 1 to 104 alike; a face-down card shows whatever back
// is in use (the Deck dialog changes it).
bool sameCards(const GameState& a, const GameState& b)
{
    for (int k = 1; k <= kCardCount; ++k) {
        CardRecord x = a.cards[k];
        CardRecord y = b.cards[k];
        if (isFaceDown(x.face) && isFaceDown(y.face)) {
            x.face = y.face;
        }
        if (!(x == y)) {
            return false;
        }
    }
    return true;
}

// The parts of a game that a saved game keeps.
bool sameGame(const GameState& a, const GameState& b)
{
    if (!sameCards(a, b)) {
        return false;
    }
    for (int f = 0; f < kFoundationCount; ++f) {
        if (a.foundationTop(f) != b.foundationTop(f)) {
            return false;
        }
    }
    return a.columns == b.columns && a.deckOrder == b.deckOrder && a.foundationCounts == b.foundationCounts
        && a.topY == b.topY && a.dealtCount == b.dealtCount && a.score == b.score && a.moveCount == b.moveCount
        && a.elapsedTime == b.elapsedTime && a.stockEmpty == b.stockEmpty && a.removeAvailable == b.removeAvailable;
}

// The middle of a dialog's control, in the dialog's surface.
Point controlCentre(Window* dialog, int id)
{
    const Window* control = getDlgItem(dialog, id);
    if (control == nullptr) {
        return {};
    }
    const Rect r = control->rect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool sameBoard(const GameState& a, const GameState& b)
{
    return sameCards(a, b) && a.columns == b.columns
        && a.foundations == b.foundations && a.foundationCounts == b.foundationCounts && a.topY == b.topY
        && a.dealtCount == b.dealtCount;
}

}  // namespace

RandomPlayer::RandomPlayer(std::uint64_t seed, std::filesystem::path folder, std::filesystem::path helpFile,
                           std::ostream& log)
    : rngState_(seed), folder_(std::move(folder)), helpFile_(std::move(helpFile)), log_(log), seed_(seed)
{
    std::filesystem::current_path(folder_);
    // A file under a game's name that is no saved game.
    std::ofstream(folder_ / "junk.kvn") << "not a game";
    // Two games near their end, so that random play also wins: eight kings
    // left, and the top three cards of each colour twice over with two of
    // them face down.
    saved_["nearly"] = testsupport::nearTheEnd({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12);
    saved_["endgame"] = testsupport::nearTheEnd({{13, 12, 11}, {-13, 11, 12}, {26, 25, 24}, {24, 25, 26}, {39, 38, 37},
                                    {-37, -38, 39}, {52, 51, 50}, {50, 51, 52}, {}, {}},
                                   10);
    for (const auto& [name, game] : saved_) {
        testsupport::writeSavedGame(folder_ / (name + ".kvn"), game);
    }
}

RandomPlayer::~RandomPlayer()
{
    shell_.reset();
    system_.reset();
}

std::uint64_t RandomPlayer::below(std::uint64_t n)
{
    // splitmix64: the same numbers from a seed on every machine.
    std::uint64_t z = (rngState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return n == 0 ? 0 : z % n;
}

Point RandomPlayer::frame(int x, int y) const { return Point{x, y} + main_->clientArea().topLeft(); }

bool RandomPlayer::grayed(int command) const { return isMenuItemGrayed(getMenu(main_), command); }

void RandomPlayer::describe(const std::string& what)
{
    if (!currentEvent_.empty()) {
        currentEvent_ += "; ";
    }
    currentEvent_ += what;
}

void RandomPlayer::start(const std::string& commandLine)
{
    shell_.reset();
    system_.reset();
    auto owned = std::make_unique<HeadlessDevice>();
    device_ = owned.get();
    system_ = std::make_unique<WindowSystem>(std::move(owned));
    shell_ = std::make_unique<Shell>(*system_, resources::kovaniResources(), clock_, helpFile_);
    attempts_.clear();
    // A saved game that cannot be restored at start-up says why in a box.
    device_->call([this] { answer(); });
    if (!shell_->start(commandLine, SW_SHOWNORMAL)) {
        throw std::runtime_error("the game did not start");
    }
    main_ = shell_->mainWindow();
    shell_->handlePendingMessages();
    model_ = {};
    model_.clockMs = device_->nowMs();
    model_.timerDue = model_.clockMs + kTickMs;
    rebase(shell_->state());
}

void RandomPlayer::rebase(const GameState& state)
{
    model_.score = state.score;
    model_.moveCount = state.moveCount;
    model_.elapsed = state.elapsedTime;
    beforeUndoableMove_.reset();
}

// --- Events -----------------------------------------------------------------

Point RandomPlayer::boardPoint(bool anywhere)
{
    const GameState& s = shell_->state();
    const Rect client = main_->clientArea();
    const int roll = static_cast<int>(below(20));
    if (roll < 8) {
        // A card of a column, within the band a press takes it by.
        const int column = static_cast<int>(below(kColumnCount));
        const Column& c = s.columns[column];
        const int x = columnXOf(column) + static_cast<int>(below(kCardSize));
        if (c.count == 0) {
            return frame(x, kTableauTop + static_cast<int>(below(kCardSize)));
        }
        const CardRecord& card = s.cards[c.slots[1 + below(c.count)]];
        return frame(x, card.y + static_cast<int>(below(std::max<int>(card.strip, 1))));
    }
    if (roll < 12) {
        // On or just below a column's top card: where drops land.
        const int column = static_cast<int>(below(kColumnCount));
        const int y = s.columns[column].count == 0 ? kTableauTop : s.topCard(column).y;
        return frame(columnXOf(column) + static_cast<int>(below(kCardSize)), y + static_cast<int>(below(kCardSize + 20)));
    }
    if (roll < 15) {
        // A place of the top row: a foundation, the empty ninth place or the stock.
        const int place = static_cast<int>(below(kColumnCount));
        return frame(columnXOf(place) + static_cast<int>(below(kCardSize)), kTopRowY + static_cast<int>(below(kCardSize)));
    }
    if (anywhere && roll == 19) {
        // Off the client area: over the menu bar, the frame or beyond.
        return frame(static_cast<int>(below(static_cast<std::uint64_t>(client.width()) + 200)) - 100,
                     static_cast<int>(below(static_cast<std::uint64_t>(client.height()) + 200)) - 100);
    }
    return frame(static_cast<int>(below(static_cast<std::uint64_t>(client.width()))),
                 static_cast<int>(below(static_cast<std::uint64_t>(client.height()))));
}

void RandomPlayer::press()
{
    if (chance(20) && device_->pointerWindow() == main_ && device_->pointer().y >= main_->clientArea().top) {
        device_->press(main_, device_->pointer());
        describe("press where the pointer is");
        return;
    }
    const Point p = boardPoint(false);
    const int button = chance(5) ? 2 : 1;
    device_->move(main_, p).press(main_, p, button);
    describe("press " + std::to_string(button) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
}

void RandomPlayer::release()
{
    const int button = chance(5) ? 2 : 1;
    if (chance(20) && device_->pointerWindow() == main_) {
        device_->release(main_, device_->pointer(), button);
        describe("release where the pointer is");
        return;
    }
    const Point p = boardPoint(true);
    device_->move(main_, p).release(main_, p, button);
    describe("release " + std::to_string(button) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
}

void RandomPlayer::move()
{
    const int steps = 1 + static_cast<int>(below(3));
    const unsigned modifiers = chance(10) ? modifier::Shift : 0;
    std::string text = "move";
    for (int i = 0; i < steps; ++i) {
        const Point p = boardPoint(true);
        device_->move(main_, p, modifiers);
        text += str(" ", p.x, ",", p.y);
    }
    describe(text);
}

void RandomPlayer::drag()
{
    const Point from = boardPoint(false);
    const Point to = boardPoint(true);
    const int steps = static_cast<int>(below(7));
    const unsigned modifiers = chance(10) ? modifier::Shift : 0;
    device_->move(main_, from).press(main_, from);
    for (int i = 1; i <= steps; ++i) {
        device_->move(main_, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, modifiers);
    }
    device_->move(main_, to, modifiers).release(main_, to);
    describe("drag " + std::to_string(from.x) + "," + std::to_string(from.y) + " to " + std::to_string(to.x) + ","
             + std::to_string(to.y) + " in " + std::to_string(steps) + " steps");
}

void RandomPlayer::click(bool twice)
{
    Point p = boardPoint(false);
    if (twice && chance(60)) {
        // A double-click is mostly aimed at a top card, which may go home.
        const int column = static_cast<int>(below(kColumnCount));
        const GameState& s = shell_->state();
        const int y = s.columns[column].count == 0 ? kTableauTop : s.topCard(column).y;
        p = frame(columnXOf(column) + 5 + static_cast<int>(below(45)), y + 5 + static_cast<int>(below(45)));
    }
    device_->click(main_, p);
    if (twice) {
        device_->click(main_, {p.x + static_cast<int>(below(3)) - 1, p.y + static_cast<int>(below(3)) - 1});
    }
    describe(std::string(twice ? "double-click" : "click") + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
}

void RandomPlayer::key()
{
    struct Key {
        unsigned vk;
        int weight;
        const char* name;
    };
    static const Key keys[] = {
        {VK_LEFT, 12, "Left"}, {VK_RIGHT, 12, "Right"}, {VK_UP, 8, "Up"},        {VK_DOWN, 8, "Down"},
        {VK_TAB, 8, "Tab"},    {VK_RETURN, 20, "Enter"}, {VK_SPACE, 8, "Space"}, {VK_F1, 1, "F1"},
        {VK_F2, 3, "F2"},      {VK_F3, 4, "F3"},         {VK_F10, 4, "F10"},     {VK_BACK, 6, "Backspace"},
        {VK_ESCAPE, 2, "Esc"}, {'Q', 1, "Q"},
    };
    int total = 0;
    for (const Key& k : keys) {
        total += k.weight;
    }
    int roll = static_cast<int>(below(static_cast<std::uint64_t>(total)));
    const Key* chosen = &keys[0];
    for (const Key& k : keys) {
        if (roll < k.weight) {
            chosen = &k;
            break;
        }
        roll -= k.weight;
    }
    if (chosen->vk == VK_SPACE && chance(20)) {
        // Held down: the auto-repeat deals nothing until the key comes up.
        device_->keyDown(main_, VK_SPACE).keyDown(main_, VK_SPACE, 0, true).keyUp(main_, VK_SPACE);
    } else if (chosen->vk == 'Q') {
        device_->type(main_, "q");
    } else {
        device_->key(main_, chosen->vk);
    }
    notes_.deal = chosen->vk == VK_F2;
    notes_.undo = chosen->vk == VK_BACK;
    describe(std::string("key ") + chosen->name);
}

void RandomPlayer::menu()
{
    struct Item {
        char title;
        char letter;
        int command;
        int weight;
    };
    static const Item items[] = {
        {'G', 'D', command::Deal, 8},          {'G', 'R', command::Restore, 12}, {'G', 'S', command::Save, 12},
        {'G', 'U', command::Undo, 6},          {'G', 'P', command::Pause, 8},    {'G', 'H', command::HighScores, 6},
        {'G', 'E', command::Exit, 1},          {'O', 'D', command::Deck, 6},     {'O', 'P', command::Preference, 8},
        {'O', 'R', command::Remove, 8},        {'H', 'I', command::HelpIndex, 1}, {'H', 'H', command::HelpHowToPlay, 1},
        {'H', 'C', command::HelpCommands, 1},  {'H', 'U', command::HelpUsingHelp, 1}, {'H', 'A', command::About, 3},
        {0, 0, 0, 6},  // a walk over the menus that chooses nothing
    };
    int total = 0;
    for (const Item& item : items) {
        total += item.weight;
    }
    int roll = static_cast<int>(below(static_cast<std::uint64_t>(total)));
    const Item* chosen = &items[0];
    for (const Item& item : items) {
        if (roll < item.weight) {
            chosen = &item;
            break;
        }
        roll -= item.weight;
    }
    if (chosen->command == 0) {
        device_->key(main_, VK_MENU);
        const unsigned walk[] = {VK_LEFT, VK_RIGHT, VK_DOWN, VK_UP};
        for (std::uint64_t i = below(6); i > 0; --i) {
            device_->key(main_, walk[below(4)]);
        }
        device_->key(main_, VK_ESCAPE).key(main_, VK_ESCAPE).key(main_, VK_ESCAPE);
        describe("menu walk");
        return;
    }
    device_->keyDown(main_, VK_MENU, modifier::Alt).key(main_, static_cast<unsigned>(chosen->title), modifier::Alt);
    device_->keyUp(main_, VK_MENU);
    // The item's letter as its text now has it (Pause reads "Resume" while paused).
    char letter = chosen->letter;
    if (const auto text = menuItemText(getMenu(main_), chosen->command)) {
        if (const std::size_t amp = text->find('&'); amp != std::string::npos && amp + 1 < text->size()) {
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>((*text)[amp + 1])));
        }
    }
    device_->key(main_, static_cast<unsigned>(letter));
    const bool off = grayed(chosen->command);
    if (off) {
        // A grayed item does nothing and the menu stays open.
        device_->key(main_, VK_ESCAPE).key(main_, VK_ESCAPE);
    }
    describe(std::string("menu ") + chosen->title + " " + letter + (off ? " (grayed)" : ""));
    if (off) {
        return;
    }
    switch (chosen->command) {
    case command::Deal: notes_.deal = true; break;
    case command::Restore: notes_.restore = true; break;
    case command::Save: notes_.save = true; break;
    case command::Undo: notes_.undo = true; break;
    case command::Preference: notes_.preference = true; break;
    default: break;
    }
}

void RandomPlayer::pause()
{
    const std::uint64_t count = chance(85) ? 1 + below(4) : chance(85) ? 1 + below(60) : 1 + below(3000);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t ms = chance(80) ? kTickMs : 1 + below(1200);
        notes_.waits.push_back(ms);
        device_->wait(ms);
    }
    describe("wait " + std::to_string(count) + " times");
}

void RandomPlayer::exitGame()
{
    switch (below(3)) {
    case 0:
        device_->keyDown(main_, VK_MENU, modifier::Alt).key(main_, 'X', modifier::Alt).keyUp(main_, VK_MENU);
        describe("Alt+X");
        break;
    case 1:
        device_->close(main_);
        describe("close the window");
        break;
    default:
        device_->keyDown(main_, VK_MENU, modifier::Alt).key(main_, 'G', modifier::Alt).keyUp(main_, VK_MENU);
        device_->key(main_, 'E');
        describe("menu G E");
        break;
    }
}

void RandomPlayer::playAMove()
{
    // The moves the rules allow now: turning a card up, a card or run onto
    // another column, a top card home.
    struct Candidate {
        int column;
        int slot;
        int target;  // a column, or 10 + a foundation; -1 to turn the card up
    };
    const GameState& s = shell_->state();
    std::vector<Candidate> candidates;
    for (int a = 0; a < kColumnCount; ++a) {
        const Column& c = s.columns[a];
        if (c.count == 0) {
            continue;
        }
        if (isFaceDown(s.topCard(a).face)) {
            candidates.push_back({a, c.count, -1});
            continue;
        }
        for (int f = 0; f < kFoundationCount; ++f) {
            if (foundationTakes(s, f, s.topCard(a).face)) {
                candidates.push_back({a, c.count, 10 + f});
            }
        }
        for (int slot = c.count; slot >= 1 && !isFaceDown(s.cards[c.slots[slot]].face); --slot) {
            if (slot < c.count && !fitsOn(s.cards[c.slots[slot + 1]].face, s.cards[c.slots[slot]].face)) {
                break;  // no run from here down
            }
            const std::uint16_t face = s.cards[c.slots[slot]].face;
            for (int b = 0; b < kColumnCount; ++b) {
                const bool intoEmpty = s.columns[b].count == 0 && isKing(face) && slot > 1;
                if (b != a && (intoEmpty || (s.columns[b].count != 0 && fitsOn(face, s.topCard(b).face)))) {
                    candidates.push_back({a, slot, b});
                }
            }
        }
    }
    if (candidates.empty()) {
        const Point stock = frame(kStockX + 20, kStockY + 20);
        device_->click(main_, stock);
        describe("no move: a click on the stock");
        return;
    }
    const Candidate m = candidates[below(candidates.size())];
    const CardRecord& card = s.cards[s.columns[m.column].slots[m.slot]];
    const int band = m.slot == s.columns[m.column].count ? kCardSize : kFaceUpStep;
    const Point from = frame(columnXOf(m.column) + 5 + static_cast<int>(below(45)), card.y + static_cast<int>(below(band)));
    if (m.target < 0) {
        device_->click(main_, from);
        describe(str("turn up column ", m.column));
        return;
    }
    if (m.target >= 10) {
        if (chance(50)) {
            device_->click(main_, from).click(main_, from);
            describe(str("double-click column ", m.column, " home"));
        } else {
            const Point to = frame(columnXOf(m.target - 10) + 20, kTopRowY + 20);
            device_->move(main_, from).press(main_, from).move(main_, to).release(main_, to);
            describe(str("drag column ", m.column, " to foundation ", m.target - 10));
        }
        return;
    }
    const int targetY = s.columns[m.target].count == 0 ? kTableauTop + 10 : s.topCard(m.target).y + 10;
    const Point to = frame(columnXOf(m.target) + 10 + static_cast<int>(below(30)), targetY);
    if (chance(70)) {
        device_->move(main_, from).press(main_, from).move(main_, to).release(main_, to);
        describe(str("drag column ", m.column, " slot ", m.slot, " to column ", m.target));
        return;
    }
    // The same move from the keyboard: the cursor to the card, Enter, the
    // cursor to the other column, Enter.
    int column = s.cursorColumn;
    if (s.cursorInColumns == 0) {
        device_->key(main_, VK_TAB);
    }
    const auto walkTo = [this, &column](int target) {
        for (; column < target; ++column) {
            device_->key(main_, VK_RIGHT);
        }
        for (; column > target; --column) {
            device_->key(main_, VK_LEFT);
        }
    };
    walkTo(m.column);
    int slot = s.columns[m.column].count;
    if (m.column == s.cursorColumn && s.cursorInColumns != 0 && s.cursorSlot >= 1 && s.cursorSlot <= slot) {
        slot = s.cursorSlot;
    }
    for (; slot > m.slot; --slot) {
        device_->key(main_, VK_UP);
    }
    for (; slot < m.slot; ++slot) {
        device_->key(main_, VK_DOWN);
    }
    device_->key(main_, VK_RETURN);
    walkTo(m.target);
    device_->key(main_, VK_RETURN);
    describe(str("keys: column ", m.column, " slot ", m.slot, " to column ", m.target));
}

void RandomPlayer::makeEvent()
{
    const auto roll = below(1000);
    if (roll < 150) {
        playAMove();
    } else if (roll < 250) {
        press();
    } else if (roll < 340) {
        release();
    } else if (roll < 410) {
        move();
    } else if (roll < 560) {
        drag();
    } else if (roll < 630) {
        click(false);
    } else if (roll < 710) {
        click(true);
    } else if (roll < 860) {
        key();
    } else if (roll < 930) {
        menu();
    } else if (roll < 997) {
        pause();
    } else {
        exitGame();
    }
}

// --- Answers to the modal windows --------------------------------------------

void RandomPlayer::answer()
{
    Window* active = system_->activeWindow();
    if (active == nullptr || active == main_ || active->windowClass().name != kDialogClassName) {
        attempts_.clear();
        return;  // nothing modal is up (the help window is no dialog)
    }
    ++tally_.dialogs;
    const int tries = ++attempts_[active];
    const std::string caption = active->text();
    if (tries > 4) {
        // Whatever would not end it: the system menu's Close, then Esc.
        device_->close(active).key(active, VK_ESCAPE);
        describe("close " + caption);
    } else if (caption == "Save a Game" || caption == "Restore a Saved Game") {
        answerFileDialog(active);
    } else if (caption == "Change Deck") {
        answerDeck(active);
    } else if (caption == "Preference") {
        answerPreference(active);
    } else if (caption == "Winner") {
        answerWinner(active);
    } else if (caption == "High Scores") {
        answerScores(active);
    } else if (caption == "About Kovani") {
        if (chance(70)) {
            device_->click(active, controlCentre(active, 101));
        } else {
            device_->key(active, VK_RETURN);
        }
        describe("answer About");
    } else {
        answerMessageBox(active);
    }
    device_->call([this] { answer(); });
}

void RandomPlayer::answerFileDialog(Window* dialog)
{
    const auto roll = below(10);
    if (roll < 7) {
        const bool saving = dialog->text() == "Save a Game";
        std::string name = kGameNames[below(saving ? kSaveNames : std::size(kGameNames))];
        if (chance(3)) {
            name = "g*";
        }
        device_->type(dialog, name).key(dialog, VK_RETURN);
        describe(dialog->text() + ": " + name);
    } else if (roll == 7) {
        device_->key(dialog, VK_ESCAPE);
        describe(dialog->text() + ": Esc");
    } else if (roll == 8) {
        device_->click(dialog, controlCentre(dialog, 102));
        describe(dialog->text() + ": Cancel");
    } else {
        device_->close(dialog);
        describe(dialog->text() + ": Close");
    }
}

void RandomPlayer::answerDeck(Window* dialog)
{
    std::string text = "Deck:";
    for (std::uint64_t i = below(4); i > 0; --i) {
        const Point sample{10 + static_cast<int>(below(240)), 20 + static_cast<int>(below(100))};
        device_->click(dialog, sample);
        if (chance(30)) {
            device_->click(dialog, sample);  // a double-click takes the sample
        }
        text += " sample";
    }
    switch (below(4)) {
    case 0: device_->key(dialog, VK_RETURN); text += " Enter"; break;
    case 1: device_->click(dialog, controlCentre(dialog, 102)); text += " Cancel"; break;
    case 2: device_->key(dialog, VK_ESCAPE); text += " Esc"; break;
    default: device_->close(dialog); text += " Close"; break;
    }
    describe(text);
}

void RandomPlayer::answerPreference(Window* dialog)
{
    std::string text = "Preference:";
    const int boxes[] = {108, 109, 110, 111};
    for (const int box : boxes) {
        if (chance(30)) {
            device_->click(dialog, controlCentre(dialog, box));
            text += str(" ", box);
        }
    }
    switch (below(4)) {
    case 0:
    case 1: device_->click(dialog, controlCentre(dialog, 101)); text += " Ok"; break;
    case 2: device_->click(dialog, controlCentre(dialog, 102)); text += " Cancel"; break;
    default: device_->close(dialog); text += " Close"; break;
    }
    describe(text);
}

void RandomPlayer::answerWinner(Window* dialog)
{
    const auto roll = below(10);
    if (roll < 7) {
        std::string name;
        for (std::uint64_t n = below(36); n > 0; --n) {
            name.push_back(static_cast<char>('a' + below(26)));
        }
        device_->type(dialog, name).key(dialog, VK_RETURN);
        describe("Winner: " + name);
    } else if (roll < 9) {
        device_->close(dialog);
        describe("Winner: Close");
    } else {
        device_->key(dialog, VK_ESCAPE);
        describe("Winner: Esc");
    }
}

void RandomPlayer::answerScores(Window* dialog)
{
    switch (below(5)) {
    case 0: device_->key(dialog, VK_ESCAPE); describe("High Scores: Esc"); break;
    case 1: device_->click(dialog, controlCentre(dialog, HighScoreDialogs::kScoresOkId)); describe("High Scores: Ok"); break;
    case 2: device_->click(dialog, controlCentre(dialog, HighScoreDialogs::kEraseId)); describe("High Scores: Erase"); break;
    case 3: device_->close(dialog); describe("High Scores: Close"); break;
    default: device_->key(dialog, VK_RETURN); describe("High Scores: Enter"); break;
    }
}

void RandomPlayer::answerMessageBox(Window* box)
{
    const RecordedMessageBox* shown = device_->messageBoxes().empty() ? nullptr : &device_->messageBoxes().back();
    const std::string text = shown != nullptr ? shown->text : box->text();
    if (shown != nullptr && (shown->style & MB_YESNO) != 0) {
        const bool yes = chance(50);
        device_->type(box, yes ? "y" : "n");
        if (yes && text == kEraseQuestion) {
            notes_.erased = true;
        }
        describe("\"" + text + "\": " + (yes ? "Yes" : "No"));
    } else {
        device_->key(box, VK_RETURN);
        describe("\"" + text + "\": Enter");
    }
}

// --- The run and its checks ----------------------------------------------------

std::map<std::string, std::vector<std::uint8_t>> RandomPlayer::savedFiles() const
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        if (entry.is_regular_file() && lower(entry.path().extension().string()) == ".kvn") {
            std::ifstream in(entry.path(), std::ios::binary);
            files[lower(entry.path().stem().string())] = {std::istreambuf_iterator<char>(in),
                                                          std::istreambuf_iterator<char>()};
        }
    }
    return files;
}

void RandomPlayer::tick(const GameState& state, Model& model)
{
    ++tally_.ticks;
    if (state.gameRunning != 1) {
        return;
    }
    if (++model.penaltyTicks == 10) {
        const int penalty = model.moveCount > 150 ? 10 : model.moveCount > 100 ? 5 : model.moveCount > 50 ? 1 : 0;
        model.score = std::max(model.score - penalty, -32768);
        model.penaltyTicks = 0;
    }
    if (++model.secondTicks == 2) {
        model.elapsed = std::min(model.elapsed + 1, 32767);
        model.secondTicks = 0;
    }
}

bool RandomPlayer::play(std::uint64_t events, bool trace)
{
    trace_ = trace;
    start("");
    for (eventNumber_ = 1; eventNumber_ <= events; ++eventNumber_) {
        // Every deal of this event shuffles from its own time of day.
        clock_.seconds = 700'000 + static_cast<std::int64_t>(below(10'000'000));
        const GameState before = shell_->state();
        const std::uint16_t timedBefore = shell_->settings().TimedGame;
        notes_ = {};
        currentEvent_.clear();
        makeEvent();
        const auto filesBefore = notes_.save ? savedFiles() : decltype(savedFiles()){};
        device_->call([this] { answer(); });
        bool running = true;
        try {
            running = shell_->handlePendingMessages();
        } catch (const HeadlessStarved&) {
            return fail({"a modal loop waited for input that no answer gave"});
        }
        if (running && !device_->scriptEmpty()) {
            return fail({"the game left scripted input unread"});
        }
        recent_.push_back(str("#", eventNumber_, " ", currentEvent_));
        if (recent_.size() > kRecentEvents) {
            recent_.pop_front();
        }
        if (trace_) {
            const GameState& s = shell_->state();
            log_ << recent_.back() << "  [dealt " << s.dealtCount << ", score " << s.score << ", moves " << s.moveCount
                 << ", " << s.elapsedTime << " s" << (s.paused != 0 ? ", paused" : "") << "]" << std::endl;
        }
        if (!running) {
            // The game was closed: it starts again, now and then with a
            // saved game named on its command line.
            notes_.restarted = true;
            if (chance(40)) {
                const auto files = savedFiles();
                auto it = files.begin();
                std::advance(it, static_cast<long>(below(files.size())));
                notes_.startedWith = it != files.end() ? it->first : "missing";
            }
            start(notes_.startedWith.empty() ? "" : (folder_ / (notes_.startedWith + ".kvn")).string());
        }
        if (notes_.save) {
            for (const auto& [name, bytes] : savedFiles()) {
                const auto old = filesBefore.find(name);
                if (old == filesBefore.end() || old->second != bytes) {
                    saved_[name] = shell_->state();
                    ++tally_.saves;
                }
            }
        }
        if (!check(before, timedBefore, notes_)) {
            return false;
        }
    }
    return true;
}

bool RandomPlayer::check(const GameState& before, std::uint16_t timedBefore, const Notes& notes)
{
    const GameState& now = shell_->state();
    const Settings& settings = shell_->settings();
    std::vector<std::string> why = brokenInvariants(now, settings.backId());
    if (!why.empty()) {
        return fail(why);
    }
    const auto expect = [&why](bool holds, const std::string& text) {
        if (!holds) {
            why.push_back(text);
        }
    };
    expect(grayed(command::Undo) == (now.undoAvailable == 0), "the Undo item does not follow undoAvailable");
    expect(grayed(command::Remove) == (now.removeAvailable == 0), "the Remove item does not follow removeAvailable");

    if (notes.restarted) {
        ++tally_.restarts;
        const auto game = saved_.find(notes.startedWith);
        if (game == saved_.end() || !sameGame(now, game->second)) {
            if (settings.AutoDeal != 0) {
                const auto opening = brokenOpeningDeal(now, settings.backId());
                why.insert(why.end(), opening.begin(), opening.end());
            } else {
                expect(now.dealtCount == 0, "a start without AutoDeal dealt");
            }
        }
        return why.empty() || fail(why);
    }
    if (notes.deal || (notes.preference && settings.TimedGame != timedBefore)) {
        ++tally_.newGames;
        why = brokenOpeningDeal(now, settings.backId());
        expect(now.gameRunning == 1 && now.paused == 0, "a new game that does not run");
        rebase(now);
        return why.empty() || fail(why);
    }
    if (notes.restore && !sameGame(now, before)) {
        const bool known = std::any_of(saved_.begin(), saved_.end(),
                                       [&now](const auto& game) { return sameGame(now, game.second); });
        expect(known, "a restore gave a game that was never saved");
        expect(now.paused == 0 && now.gameRunning == (won(now) ? 0 : 1), "a restored game does not run");
        ++tally_.restores;
        rebase(now);
        return why.empty() || fail(why);
    }

    // Play went on: the score, the moves and the clock follow from what the
    // event did to the board and from the time it let pass.
    Model expected = model_;
    for (const std::uint64_t ms : notes.waits) {
        expected.clockMs += ms;
        if (expected.clockMs >= expected.timerDue) {
            tick(before, expected);
            expected.timerDue = expected.clockMs + kTickMs;
        }
    }
    std::array<int, kCardCount + 1> columnBefore{};
    std::array<int, kCardCount + 1> columnNow{};
    for (int i = 0; i < kColumnCount; ++i) {
        for (int k = 1; k <= before.columns[i].count; ++k) {
            columnBefore[before.columns[i].slots[k]] = i + 1;
        }
        for (int k = 1; k <= now.columns[i].count; ++k) {
            columnNow[now.columns[i].slots[k]] = i + 1;
        }
    }
    int turnUps = 0;
    bool moved = false;
    for (int k = 1; k <= before.dealtCount; ++k) {
        const bool downBefore = isFaceDown(before.cards[k].face);
        const bool downNow = isFaceDown(now.cards[k].face);
        turnUps += downBefore && !downNow ? 1 : 0;
        expect(downBefore || !downNow, "card " + std::to_string(k) + " was turned face down");
        moved = moved || (columnBefore[k] != 0 && columnNow[k] != 0 && columnBefore[k] != columnNow[k]);
    }
    const int home = sumOf(now.foundationCounts) - sumOf(before.foundationCounts);
    const int dealt = now.dealtCount - before.dealtCount;
    expect(home >= 0, "cards came back from the foundations");
    expect(dealt == 0 || (dealt == 10 && before.dealtCount < 100) || (dealt == 4 && before.dealtCount == 100),
           "a deal of " + std::to_string(dealt) + " cards after " + std::to_string(before.dealtCount));
    expect(!before.paused || sameBoard(before, now), "the board changed while the game was paused");

    if (notes.undo && before.undoAvailable == 1 && before.paused == 0) {
        --expected.moveCount;
        ++tally_.undos;
        if (!beforeUndoableMove_) {
            why.push_back("an undo with no move to take back");
        } else {
            const GameState& back = *beforeUndoableMove_;
            expect(back.columns == now.columns && back.topY == now.topY && sameCards(back, now),
                   "the undo did not bring back the board from before the move");
        }
        beforeUndoableMove_.reset();
    } else if (moved) {
        ++expected.moveCount;
        ++tally_.moves;
        beforeUndoableMove_.reset();
        if (now.undoAvailable == 1) {
            beforeUndoableMove_ = before;
        }
    }
    expect(now.undoAvailable == 0 || (turnUps == 0 && home == 0 && dealt == 0),
           "Undo stays available after a change it cannot take back");
    expect(now.undoAvailable == 0 || moved || sameBoard(before, now), "Undo became available without a move");
    if (now.undoAvailable == 0) {
        beforeUndoableMove_.reset();
    }

    expected.score += 10 * turnUps + home;
    const int scoreAtTheEnd = expected.score;
    if (notes.erased) {
        expected.score = 0;
    }
    const bool winNow = won(now) && !won(before);
    if (winNow) {
        ++tally_.wins;
        expect(grayed(command::Pause) && grayed(command::Save), "a won game can still be paused or saved");
        if (settings.TimedGame != 0) {
            expect(now.finalScore == static_cast<std::int16_t>(scoreAtTheEnd + bonuses(expected.moveCount, expected.elapsed)),
                   "finalScore " + std::to_string(now.finalScore) + " is not the score with its bonuses");
        }
    }
    const bool runs = now.dealtCount > 0 && now.paused == 0 && !won(now);
    expect(now.gameRunning == (runs ? 1 : 0), "gameRunning is " + std::to_string(now.gameRunning));
    expect(now.score == static_cast<std::int16_t>(expected.score),
           "score " + std::to_string(now.score) + ", the events give " + std::to_string(expected.score));
    expect(now.moveCount == expected.moveCount,
           "moveCount " + std::to_string(now.moveCount) + ", the events give " + std::to_string(expected.moveCount));
    expect(now.elapsedTime == expected.elapsed,
           "elapsedTime " + std::to_string(now.elapsedTime) + ", the ticks give " + std::to_string(expected.elapsed));
    tally_.turnUps += static_cast<std::uint64_t>(turnUps);
    tally_.cardsHome += static_cast<std::uint64_t>(home);
    tally_.deals += dealt != 0 ? 1 : 0;
    model_ = expected;
    return why.empty() || fail(why);
}

bool RandomPlayer::fail(const std::vector<std::string>& why)
{
    log_ << "random_play: seed " << seed_ << ": event " << eventNumber_ << " broke the rules:\n";
    for (const std::string& line : why) {
        log_ << "  " << line << '\n';
    }
    log_ << "the events up to it:\n";
    for (const std::string& line : recent_) {
        log_ << "  " << line << '\n';
    }
    if (recent_.empty() || recent_.back().find("#" + std::to_string(eventNumber_) + " ") != 0) {
        log_ << "  #" << eventNumber_ << " " << currentEvent_ << '\n';
    }
    if (shell_ != nullptr) {
        const GameState& s = shell_->state();
        log_ << "the board now (card:face, * face down), " << s.dealtCount << " cards dealt, score " << s.score
             << ", " << s.moveCount << " moves, " << s.elapsedTime << " s:\n";
        for (int i = 0; i < kColumnCount; ++i) {
            log_ << "  column " << i << " topY " << s.topY[i] << ":";
            for (int k = 1; k <= s.columns[i].count && k < kColumnSlots; ++k) {
                const CardRecord& card = s.cards[s.columns[i].slots[k]];
                log_ << ' ' << s.columns[i].slots[k] << ':' << (isFaceDown(card.face) ? "*" : "") << s.deckOrder[s.columns[i].slots[k]]
                     << '@' << card.y;
            }
            log_ << '\n';
        }
        log_ << "  foundations:";
        for (int f = 0; f < kFoundationCount; ++f) {
            log_ << ' ' << s.foundationCounts[f];
        }
        log_ << '\n';
    }
    log_ << "replay: random_play --seed " << seed_ << " --events " << eventNumber_ << " --trace\n";
    return false;
}

}  // namespace kovani::test
