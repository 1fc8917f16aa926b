// SPDX-License-Identifier: GPL-3.0-or-later
// The solver at the player's side: the hint (Hint, key H), which marks the
// next move of a winning line on the board and says it in the status line,
// and the watch that says, once, when a game with its stock dealt out can no
// longer be won. The searches run on a thread of their own; the window goes
// on meanwhile, and a move makes a search of the board before it stale.

#include "shell/Shell.h"

#include "engine/Foundations.h"
#include "platform/ui/WindowSystem.h"
#include "solver/MoveText.h"

namespace kovani {

using namespace platform;

namespace {

// A hint's search takes ten seconds at most, however slow the machine.
constexpr double kHintSeconds = 10.0;
constexpr std::size_t kHintMemory = std::size_t{512} << 20;
// The watch's search after a move: small, as a lost game is mostly proved in
// a few thousand positions, and never more than 16 MiB.
constexpr std::uint64_t kWatchPositions = 30'000;
constexpr std::size_t kWatchMemory = std::size_t{16} << 20;

constexpr std::string_view kLooking = "Looking for a winning line...";
constexpr std::string_view kNotFound = "No winning line found in 10 seconds.";
constexpr std::string_view kLost = "This game can no longer be won.";

// A fingerprint of what the board shows: the cards in the columns, face up
// or down, the piles and the stock.
std::uint64_t boardFingerprint(const GameState& state)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const auto mix = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= 0x100000001b3ULL;
    };
    for (const Column& column : state.columns) {
        mix(column.count);
        for (int slot = 1; slot <= column.count; ++slot) {
            mix(column.slots[slot]);
            mix(state.cards[column.slots[slot]].face);
        }
    }
    for (const std::uint16_t count : state.foundationCounts) {
        mix(count);
    }
    mix(state.dealtCount);
    return hash;
}

}  // namespace

bool Shell::gameInPlay() const
{
    return state_.dealtCount != 0 && !(state_.stockEmpty != 0 && columnsEmpty(state_));
}

void Shell::hintCommand()
{
    if (state_.paused != 0 || !gameInPlay()) {
        return;
    }
    if (lostSaid_) {
        say(kLost);
        return;
    }
    if (const std::optional<solver::Move> move = hints_.onLine(state_)) {
        showHintMove(*move);
        return;
    }
    if (hints_.givenUp(state_)) {
        say(kNotFound);
        return;
    }
    say(kLooking);
    if (searchingFor_ != SearchFor::Hint) {
        solver::Limits limits;
        limits.seconds = kHintSeconds;
        limits.memoryBytes = kHintMemory;
        limits.positions = hintPositions_;
        searchTicket_ = searches().start(state_, limits);
        searchingFor_ = SearchFor::Hint;
    }
}

void Shell::showHintMove(const solver::Move& move)
{
    marks_ = hintMarksFor(state_, move);
    shownHint_ = move;
    say(solver::hintWords(state_, move));
    system_.invalidateRect(mainWindow_, nullptr, false);
    system_.updateWindow(mainWindow_);
}

void Shell::say(std::string_view note)
{
    note_ = note;
    StatusLine::showNote(statusWindow_, note, settings_);
}

void Shell::endNote()
{
    shownHint_.reset();
    if (marks_) {
        marks_.reset();
        system_.invalidateRect(mainWindow_, nullptr, true);
    }
    if (!note_.empty()) {
        note_.clear();
        system_.invalidateRect(statusWindow_, nullptr, true);
        system_.updateWindow(statusWindow_);
        StatusLine::drawStatusText(statusWindow_, settings_.TimedGame != 0, state_, settings_);
    }
}

void Shell::newGameBegun()
{
    // What the solver said of the game before goes with it: a search may
    // end while the question whether to give that game up is open.
    if (shownHint_ || note_ == kLost || note_ == kNotFound) {
        endNote();
    }
    hints_.clear();
    history_.newGame();
    setHistoryItems();
    boardTakenBack();
}

void Shell::boardTakenBack()
{
    lostSaid_ = false;
    boardSeen_.reset();
    if (searchingFor_ != SearchFor::Nothing) {
        searches().cancel();
        searchingFor_ = SearchFor::Nothing;
    }
}

void Shell::watchBoard()
{
    if (!settings_.additions() || mainWindow_ == nullptr) {
        return;
    }
    const std::uint64_t seen = boardFingerprint(state_);
    if (boardSeen_ == seen) {
        return;
    }
    boardSeen_ = seen;
    // Whatever was searched for belongs to the board before.
    if (searchingFor_ != SearchFor::Nothing) {
        searches().cancel();
        searchingFor_ = SearchFor::Nothing;
    }
    // Deviation: the classic game never said that a game was lost; once the
    // stock is dealt out the solver looks at every new board in the
    // background and says it once when no line of play wins any more,
    // because a player should not search on through a lost game. Nothing
    // is said of a game that can still be won.
    if (lostSaid_ || state_.stockEmpty == 0 || !gameInPlay() || cardLifted()) {
        return;
    }
    solver::Limits limits;
    limits.seconds = kHintSeconds;
    limits.memoryBytes = kWatchMemory;
    limits.positions = kWatchPositions;
    searchTicket_ = searches().start(state_, limits);
    searchingFor_ = SearchFor::Verdict;
}

solver::SearchWorker& Shell::searches()
{
    if (!searches_) {
        searches_ = std::make_unique<solver::SearchWorker>([this](std::uint64_t ticket, solver::Result result) {
            {
                const std::lock_guard lock(finishedMutex_);
                finished_.emplace(ticket, std::move(result));
            }
            system_.postMessageFromAnyThread(mainWindow_, kSearchFinished);
        });
    }
    return *searches_;
}

void Shell::onSearchFinished()
{
    std::optional<std::pair<std::uint64_t, solver::Result>> finished;
    {
        const std::lock_guard lock(finishedMutex_);
        finished.swap(finished_);
    }
    if (!finished || finished->first != searchTicket_ || searchingFor_ == SearchFor::Nothing) {
        return;
    }
    const SearchFor purpose = searchingFor_;
    searchingFor_ = SearchFor::Nothing;
    solver::Result& result = finished->second;
    switch (result.verdict) {
    case solver::Verdict::NotWinnable:
        lostSaid_ = true;
        say(kLost);
        break;
    case solver::Verdict::Winnable:
        if (purpose == SearchFor::Hint && !result.moves.empty()) {
            const solver::Move first = result.moves.front();
            hints_.keep(state_, std::move(result.moves));
            showHintMove(first);
        }
        break;
    case solver::Verdict::Unknown:
        if (purpose == SearchFor::Hint) {
            hints_.giveUp(state_);
            say(kNotFound);
        }
        break;
    }
}

}  // namespace kovani
