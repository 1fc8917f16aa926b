// SPDX-License-Identifier: GPL-3.0-or-later
// The random player's run: starting the game, one event after another, and
// the checks after each one, with the score, the moves and the clock
// followed from what the events did.

#include "tests/robustness/RandomPlayer.h"

#include "records/KeptGame.h"
#include "records/SavedGameFile.h"

#include "engine/Foundations.h"
#include "engine/GameHost.h"
#include "engine/Moves.h"
#include "engine/Score.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/gdi/PngWriter.h"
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

// play() drops the oldest entry once the list grows past this, so the report fail() prints stays
// short however long the run was.
constexpr std::size_t kRecentEvents = 40;
// Taken from the shell so that the ticks check() works out keep the same period as the game's own
// timer.
constexpr unsigned kTickMs = Shell::kTimerPeriodMs;

template <typename... Parts>
std::string str(const Parts&... parts)
{
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

// The lambda takes an unsigned char because tolower is undefined for a negative char other than
// EOF, as a letter outside ASCII can be.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The starting 0 is an int, so the 16-bit counts are added up as int and differences between two
// sums can go below zero.
int sumOf(const std::array<std::uint16_t, kFoundationCount>& counts)
{
    return std::accumulate(counts.begin(), counts.end(), 0);
}

// Empty columns alone do not make a win, since they can be empty while the stock still holds
// cards; all the cards must have been dealt as well.
bool won(const GameState& s) { return s.dealtCount == kCardCount && s.stockEmpty == 1 && columnsEmpty(s); }

// The bonuses of a won timed game, as the rules give them.
int bonuses(int moves, int seconds)
{
    // Each limit belongs to the better bonus: 50 moves in 300 seconds give 1000 + 1000 = 2000,
    // while 51 moves in 301 seconds give 100 + 750 = 850.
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
    // The records are copied so that the faces can be levelled without touching either game.
    // Record 0 is no card and is left out.
    for (int k = 1; k <= kCardCount; ++k) {
        CardRecord x = a.cards[k];
        CardRecord y = b.cards[k];
        // Levelled only when both are face down: a card face down in one game and face up in the
        // other still counts as a difference, and so does any other field of the record.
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
    // Whether the game is paused or running is left out, so check() tests those two separately
    // after a start or a restore.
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

bool sameBoard(const GameState& a, const GameState& b)
{
    // Score, moves and clock are left out, so this answers whether an event changed the cards on
    // the table. stockEmpty and removeAvailable are left out too; walkHistory() compares them
    // itself.
    return sameCards(a, b) && a.columns == b.columns
        && a.foundations == b.foundations && a.foundationCounts == b.foundationCounts && a.topY == b.topY
        && a.dealtCount == b.dealtCount;
}

}  // namespace

// The seed is stored twice: rngState_ moves on with each number drawn, while seed_ stays as given
// for the replay line and the picture names.
RandomPlayer::RandomPlayer(std::uint64_t seed, std::filesystem::path folder, std::filesystem::path helpFile,
                           std::ostream& log)
    : rngState_(seed), folder_(std::move(folder)), helpFile_(std::move(helpFile)), log_(log), seed_(seed)
{
    std::filesystem::current_path(folder_);
    // The kept game lies in a subfolder, so savedFiles(), which looks only at the top of folder_,
    // does not take it for a game the player saved.
    kept_ = std::make_unique<KeptGameStore>(folder_ / "state" / "kovani" / "kept-game.kvn");
    // A file under a game's name that is no saved game.
    std::ofstream(folder_ / "junk.kvn") << "not a game";
    // Two games near their end, so that random play also wins: eight kings
    // left, and the top three cards of each colour twice over with two of
    // them face down.
    saved_["nearly"] = testsupport::nearTheEnd({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12);
    saved_["endgame"] = testsupport::nearTheEnd({{13, 12, 11}, {-13, 11, 12}, {26, 25, 24}, {24, 25, 26}, {39, 38, 37},
                                    {-37, -38, 39}, {52, 51, 50}, {50, 51, 52}, {}, {}},
                                   10);
    // The file name without its extension must equal the key in saved_, because play() and check()
    // look games up by that name. junk.kvn has no entry, so a start with it counts as a start
    // without a saved game.
    for (const auto& [name, game] : saved_) {
        testsupport::writeSavedGame(folder_ / (name + ".kvn"), game);
    }
}

RandomPlayer::~RandomPlayer()
{
    // The shell was built on a reference to the window system, so it has to go first.
    shell_.reset();
    system_.reset();
}

// Gives a number from 0 to n - 1, and 0 when n is 0. The state moves on even then, so a call with
// nothing to choose from still uses up one number of the sequence.
std::uint64_t RandomPlayer::below(std::uint64_t n)
{
    // splitmix64: the same numbers from a seed on every machine.
    std::uint64_t z = (rngState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return n == 0 ? 0 : z % n;
}

// Shifts a point counted from the client area's corner by where that corner lies: with the client
// area at (4, 40), the point (10, 5) becomes (14, 45).
Point RandomPlayer::frame(int x, int y) const { return Point{x, y} + main_->clientArea().topLeft(); }

bool RandomPlayer::grayed(int command) const { return isMenuItemGrayed(getMenu(main_), command); }

// Joins the parts of one event with "; " into the line that the trace and fail() print; play()
// empties it before each event.
void RandomPlayer::describeText(const std::string& what)
{
    if (!currentEvent_.empty()) {
        currentEvent_ += "; ";
    }
    currentEvent_ += what;
}

// Used for the first start and for each one after the game was closed. It replaces the shell, the
// window system and the device, then sets the model to the state the new game came up with.
void RandomPlayer::start(const std::string& commandLine)
{
    // The old shell goes before the system it refers to, and both go before the flush, so that the
    // file read next holds what the ended run left with the store.
    shell_.reset();
    system_.reset();
    kept_->flush();
    keptAtStart_.reset();
    // Read before the new shell exists, because the new run can write over the file. check() later
    // decodes these bytes to learn which game the start should have gone on with; without a file
    // keptAtStart_ stays empty.
    if (std::ifstream in{kept_->path(), std::ios::binary}) {
        keptAtStart_.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The window system owns the device; device_ is a plain pointer into it that ends with that
    // system, so it is set anew at each start.
    auto owned = std::make_unique<HeadlessDevice>();
    device_ = owned.get();
    system_ = std::make_unique<WindowSystem>(std::move(owned));
    shell_ = std::make_unique<Shell>(*system_, resources::kovaniResources(), clock_, helpFile_);
    shell_->keepGameIn(kept_.get());
    attempts_.clear();
    // A saved game that cannot be restored at start-up says why in a box.
    device_->call([this] { answer(); });
    // The exception passes through play() to its caller, as the catch there covers only
    // HeadlessStarved from the message handling.
    if (!shell_->start(commandLine, SW_SHOWNORMAL)) {
        throw std::runtime_error("the game did not start");
    }
    main_ = shell_->mainWindow();
    // Messages left from starting up are handled first, so the model's clock and the next due tick
    // are taken from a window that has settled.
    shell_->handlePendingMessages();
    model_ = {};
    model_.clockMs = device_->nowMs();
    model_.timerDue = model_.clockMs + kTickMs;
    rebase(shell_->state());
}

// Takes score, moves and time from the game as the new starting point and forgets the history seen
// so far. The model's clock, the due time and the two tick counters are left alone, so the timer
// runs on across a new deal.
void RandomPlayer::rebase(const GameState& state)
{
    model_.score = state.score;
    model_.moveCount = state.moveCount;
    model_.elapsed = state.elapsedTime;
    stepsDone_.clear();
    stepsUndone_.clear();
    restartGroup_ = 0;
}

// --- The run and its checks ----------------------------------------------------

std::map<std::string, std::vector<std::uint8_t>> RandomPlayer::savedFiles() const
{
    // Sorted by name, so a file picked by a random index does not depend on the order in which the
    // system lists the folder. The whole contents are kept, so a file written over under the same
    // name shows up as changed too.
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

// Plays one timer tick on the model. state is the board from before the event, so whether the
// clock runs is decided by how the event found the game.
void RandomPlayer::tick(const GameState& state, Model& model)
{
    ++tally_.ticks;
    // A tick in a paused or finished game is tallied, but it moves neither counter on, so a
    // half-counted second goes on where it stopped.
    if (state.gameRunning != 1) {
        return;
    }
    // Every tenth running tick costs points by the moves made: none up to 50, 1 up to 100, 5 up to
    // 150, then 10. At 120 moves, 20 ticks take 10 points. The floor is the lowest 16-bit value.
    if (++model.penaltyTicks == 10) {
        const int penalty = model.moveCount > 150 ? 10 : model.moveCount > 100 ? 5 : model.moveCount > 50 ? 1 : 0;
        model.score = std::max(model.score - penalty, -32768);
        model.penaltyTicks = 0;
    }
    // Two running ticks make one unit of elapsed time, which stops at 32767 instead of wrapping
    // round.
    if (++model.secondTicks == 2) {
        model.elapsed = std::min(model.elapsed + 1, 32767);
        model.secondTicks = 0;
    }
}

// Returns false at the first event that breaks a rule, after fail() has reported it, and true once
// all events have passed.
bool RandomPlayer::play(std::uint64_t events, bool trace)
{
    trace_ = trace;
    start("");
    for (eventNumber_ = 1; eventNumber_ <= events; ++eventNumber_) {
        // Every deal of this event shuffles from its own time of day.
        clock_.seconds = 700'000 + static_cast<std::int64_t>(below(10'000'000));
        // A copy, not a reference: the shell's state changes while the event is played, and after
        // a restart the shell itself is another one.
        const GameState before = shell_->state();
        const std::uint16_t timedBefore = shell_->settings().TimedGame;
        notes_ = {};
        currentEvent_.clear();
        makeEvent();
        // Taken before the game handles its messages, since that is when a save gets written.
        // Reading every file is slow, so it is done only for an event noted as a save.
        const auto filesBefore = notes_.save ? savedFiles() : decltype(savedFiles()){};
        device_->call([this] { answer(); });
        bool running = true;
        try {
            running = shell_->handlePendingMessages();
        } catch (const HeadlessStarved&) {
            return fail({"a modal loop waited for input that no answer gave"});
        }
        // A game that closed may leave input behind; one still running has to have read it all, or
        // the rest would leak into the next event.
        if (running && !device_->scriptEmpty()) {
            return fail({"the game left scripted input unread"});
        }
        // The "#number " prefix is also how fail() tells whether the current event is already in
        // the list.
        recent_.push_back(str("#", eventNumber_, " ", currentEvent_));
        if (recent_.size() > kRecentEvents) {
            recent_.pop_front();
        }
        // The line ends with a flush, so the log is complete up to this event even if the process
        // dies in the next one.
        if (trace_) {
            const GameState& s = shell_->state();
            log_ << recent_.back() << "  [dealt " << s.dealtCount << ", score " << s.score << ", moves " << s.moveCount
                 << ", " << s.elapsedTime << " s" << (s.paused != 0 ? ", paused" : "") << "]" << std::endl;
        }
        if (!running) {
            // The game was closed: it starts again, now and then with a
            // saved game named on its command line.
            notes_.restarted = true;
            // Both copies must be made before start(), which destroys this shell and clears the
            // steps through rebase().
            ended_ = shell_->state();
            endedSteps_ = {stepsDone_, stepsUndone_, restartGroup_};
            if (chance(40)) {
                const auto files = savedFiles();
                // With no files below(0) gives 0, the iterator stays at the end, and the name
                // becomes "missing", a file that is not there. junk.kvn can be drawn too, so the
                // game is also started with files it cannot restore.
                auto it = files.begin();
                std::advance(it, static_cast<long>(below(files.size())));
                notes_.startedWith = it != files.end() ? it->first : "missing";
            }
            start(notes_.startedWith.empty() ? "" : (folder_ / (notes_.startedWith + ".kvn")).string());
            // The old value must be read before runPlain_ takes on the new run's. check() asks for
            // the kept game only when the run that ended had begun without one of the games in
            // saved_.
            const bool wasPlain = runPlain_;
            runPlain_ = saved_.find(notes_.startedWith) == saved_.end();
            notes_.endedPlain = wasPlain;
        }
        if (notes_.save) {
            // Which name the game saved under is found from the files themselves: a new one, or
            // one whose bytes changed, now stands for the state in play. A save that wrote the
            // very same bytes changes nothing here and is not tallied.
            for (const auto& [name, bytes] : savedFiles()) {
                const auto old = filesBefore.find(name);
                if (old == filesBefore.end() || old->second != bytes) {
                    saved_[name] = shell_->state();
                    ++tally_.saves;
                }
            }
        }
        // The screen is compared only when the rules held, so a broken event is reported once, by
        // its first cause.
        if (!check(before, timedBefore, notes_) || !checkScreen()) {
            return false;
        }
    }
    return true;
}

bool RandomPlayer::checkScreen()
{
    // Every event the board is held against the board painted off the
    // screen; every few events, and at each start, the whole window against
    // a real repaint, which also sees the status line and the paint's own
    // path. A full repaint after every event would double the run's time.
    auto mismatch = screen_.compareBoard(*shell_, *device_);
    tally_.boards += screen_.compared() ? 1 : 0;
    // The costlier comparison is skipped when the board already differs. With repaintEvery_ at 10
    // it comes at events 10, 20, 30 and after each restart. repaintEvery_ is a divisor here and
    // must not be 0.
    if (!mismatch && (eventNumber_ % repaintEvery_ == 0 || notes_.restarted)) {
        mismatch = screen_.compare(*shell_, *device_);
        tally_.repaints += screen_.compared() ? 1 : 0;
    }
    if (!mismatch) {
        return true;
    }
    std::vector<std::string> why{"the main window does not show what a repaint of the state draws: " + mismatch->describe()};
    if (!pictures_.empty()) {
        // The pictures are an extra: if the folder cannot be made or a picture cannot be written,
        // the line naming them is left out and the failure is still reported.
        std::error_code error;
        std::filesystem::create_directories(pictures_, error);
        // Seed and event number in the name keep the pictures of different runs apart.
        const std::string stem = str("random_play-", seed_, "-", eventNumber_);
        const auto shown = pictures_ / (stem + "-screen.png");
        const auto expected = pictures_ / (stem + "-repaint.png");
        if (writePng(screen_.shown(), shown) && writePng(screen_.expected(), expected)) {
            why.push_back(str("pictures: ", shown.string(), " (the screen), ", expected.string(), " (the repaint)"));
        }
    }
    return fail(why);
}

// Tests what holds after any event, then takes the first case that fits: restart, new game,
// restore, a walk through the history, ordinary play. The first three come early because the board
// from before says nothing about the one now, so they take the model from the game instead of
// comparing scores.
bool RandomPlayer::check(const GameState& before, std::uint16_t timedBefore, const Notes& notes)
{
    const GameState& now = shell_->state();
    const Settings& settings = shell_->settings();
    // Broken invariants end the check at once, because the code further down uses the board's
    // counts and card numbers as array indices.
    std::vector<std::string> why = brokenInvariants(now, settings.backId());
    if (!why.empty()) {
        return fail(why);
    }
    // Failures are gathered instead of ending the check, so one report can show everything a
    // single event upset.
    const auto expect = [&why](bool holds, const std::string& text) {
        if (!holds) {
            why.push_back(text);
        }
    };
    if (settings.additions()) {
        expect(grayed(command::Undo) == (shell_->historySteps() == 0), "the Undo item does not follow the history");
        expect(grayed(command::Restart) == (shell_->historySteps() == 0),
               "the Restart item does not follow the history");
    } else {
        expect(grayed(command::Undo) == (now.undoAvailable == 0), "the Undo item does not follow undoAvailable");
    }
    expect(grayed(command::Remove) == (now.removeAvailable == 0), "the Remove item does not follow removeAvailable");
    // Whatever was played, a game the player can save is one the game can
    // restore again.
    if (!grayed(command::Save) && now.dragCard == 0 && now.carrying == 0) {
        // The file is made and read back in memory, into a copy, so the game in play stays
        // untouched. Only whether the decoding succeeds matters here.
        GameState restored = now;
        expect(decodeSavedGame(encodeSavedGame(now, settings.TimedGame), settings.backId(), restored).has_value(),
               "the game as it stands would be saved in a file the game refuses to restore");
    }

    if (notes.restarted) {
        ++tally_.restarts;
        // A game in play is kept however the game ends, and a start without
        // a saved game goes on with whatever game is kept.
        std::optional<GameState> kept;
        // No kept file is fine and leaves kept empty, but a file that cannot be decoded is a
        // failure. The copy of now only gives the decoder a state to fill.
        if (keptAtStart_) {
            GameState read = now;
            if (decodeKeptGame(*keptAtStart_, settings.backId(), read)) {
                kept = read;
            } else {
                why.push_back("the kept game cannot be read");
            }
        }
        // A finished game need not be kept, and a run begun with a saved game is not held to this.
        if (ended_ && notes.endedPlain && !(ended_->stockEmpty == 1 && columnsEmpty(*ended_))) {
            expect(kept && sameGame(*kept, *ended_), "the game in play at the end was not kept");
        }
        // An empty name, "junk" and "missing" are not in saved_, so each of them has to lead to
        // the kept game, if there is one.
        const auto game = saved_.find(notes.startedWith);
        if (game == saved_.end() && kept) {
            expect(sameGame(now, *kept), "the start did not go on with the kept game");
            expect(now.paused == 0 && now.gameRunning == (won(now) ? 0 : 1), "the kept game does not run");
            ++tally_.keptGames;
            // The steps of the game the run before ended with come back
            // with it.
            rebase(now);
            // When the kept game is the one the last run ended with, the steps copied in play()
            // before the restart describe its history; any other kept game has steps this run did
            // not see.
            const bool ours = ended_ && sameGame(*kept, *ended_);
            if (ours && notes.endedPlain) {
                expect(shell_->historySteps() == endedSteps_.done.size(),
                       "the steps of the kept game did not come back");
            }
            if (ours && shell_->historySteps() == endedSteps_.done.size()) {
                stepsDone_ = endedSteps_.done;
                stepsUndone_ = endedSteps_.undone;
                restartGroup_ = endedSteps_.group;
            } else {
                // Steps of a game kept by an earlier run: known only as
                // many, ending at the board in play.
                stepsDone_.assign(shell_->historySteps(), Step{});
                stepsUndone_.assign(shell_->historyStepsUndone(), Step{});
                if (!stepsDone_.empty()) {
                    stepsDone_.back().after = now;
                }
            }
            expect(grayed(command::Undo) == (shell_->historySteps() == 0), "the Undo item does not follow the history");
        } else if (game == saved_.end() || !sameGame(now, game->second)) {
            // Reached when there was no kept game to go on with, or when the named saved game is
            // not what came up. The table must then hold a fresh deal, or nothing at all with
            // AutoDeal off.
            if (settings.AutoDeal != 0) {
                const auto opening = brokenOpeningDeal(now, settings.backId());
                why.insert(why.end(), opening.begin(), opening.end());
            } else {
                expect(now.dealtCount == 0, "a start without AutoDeal dealt");
            }
        }
        // fail() returns false, so this gives true when nothing was found and otherwise prints the
        // report and gives false.
        return why.empty() || fail(why);
    }
    // A change of TimedGame through the preferences starts a new game even though the event was
    // not noted as a deal.
    if (notes.deal || (notes.preference && settings.TimedGame != timedBefore)) {
        ++tally_.newGames;
        why = brokenOpeningDeal(now, settings.backId());
        expect(now.gameRunning == 1 && now.paused == 0, "a new game that does not run");
        rebase(now);
        return why.empty() || fail(why);
    }
    // A restore that leaves the game as it was goes on to the ordinary checks below, since nothing
    // on the board tells it from a restore that did not happen.
    if (notes.restore && !sameGame(now, before)) {
        const bool known = std::any_of(saved_.begin(), saved_.end(),
                                       [&now](const auto& game) { return sameGame(now, game.second); });
        expect(known, "a restore gave a game that was never saved");
        expect(now.paused == 0 && now.gameRunning == (won(now) ? 0 : 1), "a restored game does not run");
        ++tally_.restores;
        rebase(now);
        return why.empty() || fail(why);
    }

    // A game restored just as it was in play starts its history afresh too.
    if (notes.restore && shell_->historySteps() == 0 && shell_->historyStepsUndone() == 0) {
        stepsDone_.clear();
        stepsUndone_.clear();
        restartGroup_ = 0;
    }

    // Play went on: the score, the moves and the clock follow from what the
    // event did to the board and from the time it let pass.
    Model expected = model_;
    // A wait gives at most one tick, however long it is, and the next one is due a full period
    // after the wait ended. A wait of five periods thus counts once. The ticks come before the
    // event's move is added, so their penalty goes by the old move count.
    for (const std::uint64_t ms : notes.waits) {
        expected.clockMs += ms;
        if (expected.clockMs >= expected.timerDue) {
            tick(before, expected);
            expected.timerDue = expected.clockMs + kTickMs;
        }
    }
    // An undo, a redo or a restart walks the history of the steps seen.
    const bool walks = (notes.undo && !stepsDone_.empty()) || (notes.redo && !stepsUndone_.empty())
                    || (notes.restart && !stepsDone_.empty());
    // While paused, or without the additions, the event goes through the ordinary check instead:
    // there a paused board must not change, and an undo that puts a card back in its old column
    // counts as a move.
    if (walks && before.paused == 0 && settings.additions()) {
        walkHistory(now, notes, expected, why);
        model_ = expected;
        return why.empty() || fail(why);
    }
    // Column numbers are stored plus one, so 0 means that the card lies in no column, being still
    // in the stock or already home.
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
    // Cards dealt by this very event are left out, as they had no place or face on the table
    // before it.
    for (int k = 1; k <= before.dealtCount; ++k) {
        const bool downBefore = isFaceDown(before.cards[k].face);
        const bool downNow = isFaceDown(now.cards[k].face);
        turnUps += downBefore && !downNow ? 1 : 0;
        expect(downBefore || !downNow, "card " + std::to_string(k) + " was turned face down");
        // The card must have been in a column both before and after, so a deal or a card sent home
        // is no move. This is a flag and not a count: three cards taken together from one column
        // to another make one move.
        moved = moved || (columnBefore[k] != 0 && columnNow[k] != 0 && columnBefore[k] != columnNow[k]);
    }
    const int home = sumOf(now.foundationCounts) - sumOf(before.foundationCounts);
    const int dealt = now.dealtCount - before.dealtCount;
    expect(home >= 0, "cards came back from the foundations");
    // The stock gives ten cards at a time until 100 are dealt, then the last four, which makes
    // 104.
    expect(dealt == 0 || (dealt == 10 && before.dealtCount < 100) || (dealt == 4 && before.dealtCount == 100),
           "a deal of " + std::to_string(dealt) + " cards after " + std::to_string(before.dealtCount));
    expect(!before.paused || sameBoard(before, now), "the board changed while the game was paused");

    if (moved) {
        ++expected.moveCount;
        ++tally_.moves;
    }
    if (settings.additions()) {
        // Each step of the player is one step of the history.
        const std::size_t steps = shell_->historySteps();
        // The game's history can be shorter than the list seen, as after a win; the guard keeps
        // the unsigned subtraction from wrapping to a huge number.
        const std::size_t made = steps >= stepsDone_.size() ? steps - stepsDone_.size() : 0;
        expect(steps >= stepsDone_.size() || won(now), "steps of the history were lost");
        expect(made == 0 || !sameBoard(before, now) || turnUps + home != 0,
               str("a step of the history that changed nothing (", made, " made, ", turnUps, " turned up, ", home,
                   " home)"));
        expect(made != 0 || sameBoard(before, now) || won(now), "a change of the board that is no step of the history");
        if (made != 0) {
            stepsUndone_.clear();
            restartGroup_ = 0;
            // When one event made several steps, only its outer boards were seen. Of three steps
            // the first gets the board before, the last the board after, and the middle one
            // neither; the points cannot be shared out, so they stay unknown.
            for (std::size_t i = 0; i < made; ++i) {
                Step step;
                if (i == 0) {
                    step.before = before;
                }
                if (i + 1 == made) {
                    step.after = now;
                }
                if (made == 1) {
                    // These are the points added to the score below, without the timer's penalty,
                    // so an undo gives back what the step earned but not what time has cost.
                    step.points = 10 * turnUps + home;
                    step.moves = moved ? 1 : 0;
                }
                stepsDone_.push_back(std::move(step));
            }
        }
        // A win leaves nothing to take back: the lists are emptied here, and the next check asks
        // the same of the game.
        if (won(now)) {
            stepsDone_.clear();
            stepsUndone_.clear();
        }
        expect(shell_->historySteps() == stepsDone_.size() && shell_->historyStepsUndone() == stepsUndone_.size(),
               "the history holds other steps than were seen");
    } else {
        // Without the additions just a plain move can be undone, so turning up a card, sending
        // cards home or dealing must withdraw the Undo item.
        expect(now.undoAvailable == 0 || (turnUps == 0 && home == 0 && dealt == 0),
               "Undo stays available after a change it cannot take back");
        expect(now.undoAvailable == 0 || moved || sameBoard(before, now), "Undo became available without a move");
    }

    // Ten points for each card turned up and one for each card home: one turned up and 13 sent
    // home give 23.
    expected.score += 10 * turnUps + home;
    // Kept from before the score may be set to 0, because the final score is worked out from what
    // the game had earned.
    const int scoreAtTheEnd = expected.score;
    if (notes.erased) {
        expected.score = 0;
    }
    // Counts the win only at the event that completes it; a won board left standing is not counted
    // again.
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
    // The game's score has 16 bits while the model counts in int, so the model's value is cut to
    // the same width: 32770 would have to show as -32766.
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

// Moves steps between two stacks, whose last elements are the steps nearest to the board in play,
// and compares the game with the board the walk should end on. expected arrives with the event's
// ticks already counted.
void RandomPlayer::walkHistory(const GameState& now, const Notes& notes, Model& expected, std::vector<std::string>& why)
{
    const auto sameAs = [&now](const GameState& board) {
        // Score and clock are no part of this, as time penalties and elapsed time are not taken
        // back with a step.
        return sameBoard(board, now) && board.stockEmpty == now.stockEmpty && board.removeAvailable == now.removeAvailable;
    };
    // Points and moves not known step by step: the game's own stand.
    bool known = true;
    // A sign of 1 takes a step back, -1 plays it again. A step worth 12 points and one move brings
    // 30 points down to 18, and a redo brings them back to 30. Once one step is unknown the sum
    // would be wrong, so the rest are not counted.
    const auto takeBack = [&](const Step& step, int sign) {
        if (step.points && step.moves && known) {
            expected.score = std::clamp(expected.score - sign * *step.points, -32768, 32767);
            expected.moveCount -= sign * *step.moves;
        } else {
            known = false;
        }
    };
    std::optional<GameState> landed;
    if (notes.undo && !stepsDone_.empty()) {
        ++tally_.undos;
        Step step = std::move(stepsDone_.back());
        stepsDone_.pop_back();
        takeBack(step, 1);
        // Read before the step is moved to the other stack in the next line. It may be empty, and
        // then no board is compared.
        landed = step.before;
        stepsUndone_.push_back(std::move(step));
        restartGroup_ = 0;
    } else if (notes.redo && !stepsUndone_.empty()) {
        // A redo straight after a restart plays all its steps again at once. With 2 steps already
        // undone, a restart of 5 leaves 7 on the stack and a group of 5, so the redo takes 5 and
        // leaves the 2. Otherwise it takes one.
        const std::size_t count = restartGroup_ != 0 ? std::min(restartGroup_, stepsUndone_.size()) : 1;
        restartGroup_ = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Step step = std::move(stepsUndone_.back());
            stepsUndone_.pop_back();
            takeBack(step, -1);
            landed = step.after;
            stepsDone_.push_back(std::move(step));
        }
    } else if (notes.restart && !stepsDone_.empty()) {
        const std::size_t before = stepsUndone_.size();
        // Steps are taken newest first, so landed ends as the board before the oldest step, and
        // the oldest step ends on top of the undone stack, ready to be the first one played again.
        while (!stepsDone_.empty()) {
            Step step = std::move(stepsDone_.back());
            stepsDone_.pop_back();
            takeBack(step, 1);
            landed = step.before;
            stepsUndone_.push_back(std::move(step));
        }
        restartGroup_ = stepsUndone_.size() - before;
    }
    if (landed) {
        if (!sameAs(*landed)) {
            why.push_back(notes.undo ? "the undo did not bring back the board from before its step"
                          : notes.redo ? "the redo did not bring back the board after its step"
                                       : "the restart did not bring back the board of the deal");
        }
    }
    if (!known) {
        // With an unknown step in the walk the game's own figures become the new base, so the two
        // comparisons below hold; the elapsed time is still checked.
        expected.score = now.score;
        expected.moveCount = now.moveCount;
    }
    if (now.score != static_cast<std::int16_t>(expected.score)) {
        why.push_back("score " + std::to_string(now.score) + " after the walk, the steps give " + std::to_string(expected.score));
    }
    if (now.moveCount != expected.moveCount) {
        why.push_back("moveCount " + std::to_string(now.moveCount) + " after the walk, the steps give "
                      + std::to_string(expected.moveCount));
    }
    if (now.elapsedTime != expected.elapsed) {
        why.push_back("elapsedTime " + std::to_string(now.elapsedTime) + ", the ticks give " + std::to_string(expected.elapsed));
    }
}

// Writes the reasons, the latest events, the board, both histories and a command to repeat the
// run. It returns false so that a caller can end with its result.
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
    // A failure found while the event was being played comes before play() lists it, so it is
    // added here. The space after the number keeps "#1 " from matching "#12 ".
    if (recent_.empty() || recent_.back().find(str("#", eventNumber_, " ")) != 0) {
        log_ << "  #" << eventNumber_ << " " << currentEvent_ << '\n';
    }
    if (shell_ != nullptr) {
        const GameState& s = shell_->state();
        log_ << "the board now (card:face, * face down), " << s.dealtCount << " cards dealt, score " << s.score
             << ", " << s.moveCount << " moves, " << s.elapsedTime << " s:\n";
        for (int i = 0; i < kColumnCount; ++i) {
            log_ << "  column " << i << " topY " << s.topY[i] << ":";
            // The second bound keeps the printing inside the column's slots when a wrong count is
            // the very thing being reported.
            for (int k = 1; k <= s.columns[i].count && k < kColumnSlots; ++k) {
                const CardRecord& card = s.cards[s.columns[i].slots[k]];
                // Each entry reads card:face@y, with a star before the face of a card lying face
                // down. The face comes from deckOrder because the record of a face-down card holds
                // the back.
                log_ << ' ' << s.columns[i].slots[k] << ':' << (isFaceDown(card.face) ? "*" : "") << s.deckOrder[s.columns[i].slots[k]]
                     << '@' << card.y;
            }
            log_ << '\n';
        }
        log_ << "  steps to take back: " << shell_->historySteps() << " in the game, " << stepsDone_.size()
             << " seen; to play again: " << shell_->historyStepsUndone() << " in the game, " << stepsUndone_.size()
             << " seen\n";
        log_ << "  foundations:";
        for (int f = 0; f < kFoundationCount; ++f) {
            log_ << ' ' << s.foundationCounts[f];
        }
        log_ << '\n';
    }
    // Asks for just as many events as were played, so the trace of the new run ends at the one
    // that failed.
    log_ << "replay: random_play --seed " << seed_ << " --events " << eventNumber_ << " --trace\n";
    return false;
}

}  // namespace kovani::test
