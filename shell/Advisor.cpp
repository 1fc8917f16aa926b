// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Advisor.h"

#include "solver/MoveText.h"

#include <algorithm>

namespace kovani {

namespace {

constexpr std::size_t kHintMemory = std::size_t{512} << 20;
// Every search at the player's side runs on two threads (the worker and one
// more once the quick look has not decided): the answer within a budget in
// positions is that of one thread, found sooner.
constexpr int kThreads = 2;

// The limits of one search at the player's side.
solver::Limits budget(std::uint64_t positions, double seconds, std::size_t memoryBytes)
{
    solver::Limits limits;
    limits.positions = positions;
    limits.seconds = seconds;
    limits.memoryBytes = memoryBytes;
    limits.threads = kThreads;
    return limits;
}
// The watch's search after a move: small, as a lost game is mostly proved in
// a few thousand positions, and never more than 16 MiB.
constexpr std::uint64_t kWatchPositions = 30'000;
constexpr std::size_t kWatchMemory = std::size_t{16} << 20;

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

Advisor::Answer say(std::string_view words)
{
    Advisor::Answer answer;
    answer.kind = Advisor::Answer::Kind::Say;
    answer.words = words;
    return answer;
}

}  // namespace

std::string backInWords(std::size_t steps)
{
    return "Back " + std::to_string(steps) + (steps == 1 ? " move" : " moves") + ": from here the game can be won.";
}

Advisor::Advisor(std::function<void()> wake) : wake_(std::move(wake)) {}

// The worker goes first: no search outlives what it reports to.
Advisor::~Advisor() { searches_.reset(); }

Advisor::Answer Advisor::hint(const GameState& state)
{
    if (lostSaid_) {
        return say(kGameLost);
    }
    if (const std::optional<solver::Move> move = hints_.onLine(state)) {
        Answer answer;
        answer.kind = Answer::Kind::Mark;
        answer.move = *move;
        answer.words = solver::hintWords(state, *move);
        return answer;
    }
    if (hints_.givenUp(state)) {
        return say(kNoLineFound);
    }
    if (searchingFor_ != SearchFor::Hint) {
        start(state, budget(hintPositions_, hintSeconds_, kHintMemory), SearchFor::Hint);
    }
    return say(kLookingForLine);
}

Advisor::Answer Advisor::backToWinnable(const GameState& state, const History& history, std::uint16_t backId)
{
    cancel();
    LookBack look;
    look.history = history;
    look.board = state;
    look.steps = history.steps();
    look.positionsLeft = hintPositions_;
    look.deadline = std::chrono::steady_clock::now()
                  + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(hintSeconds_));
    look.backId = backId;
    lookBack_ = std::move(look);
    if (lostSaid_) {
        // The board in play is known lost.
        lookBack_->notWon = 0;
        if (lookBack_->steps == 0) {
            lookBack_.reset();
            return say(kLostFromStart);
        }
    }
    Answer answer = lookBackFrom({});
    if (answer.kind == Answer::Kind::Nothing) {
        return say(kLookingBack);
    }
    return answer;
}

const GameState& Advisor::boardBack(std::size_t steps)
{
    LookBack& look = *lookBack_;
    while (look.back < steps && look.history.undo(look.board, look.backId) != nullptr) {
        ++look.back;
    }
    while (look.back > steps && look.history.redo(look.board, look.backId) != nullptr) {
        --look.back;
    }
    return look.board;
}

Advisor::Answer Advisor::lookBackFrom(solver::Result result)
{
    LookBack& look = *lookBack_;
    const auto ended = [this](Answer answer) {
        lookBack_.reset();
        return answer;
    };
    // The latest board won so far, or why none was.
    const auto answer = [&look, &ended](std::string_view none) {
        if (!look.won) {
            return ended(say(none));
        }
        Answer found;
        found.move = look.winningMove;
        if (*look.won == 0) {
            found.kind = Answer::Kind::Mark;
            found.words = kStillWinnable;
        } else {
            found.kind = Answer::Kind::Undo;
            found.steps = *look.won;
            found.words = backInWords(*look.won);
        }
        return ended(found);
    };
    // What the search of the board `probing` steps back found. A board not
    // decided within its share counts as one not won: the answer is the
    // latest board a search proved winnable.
    if (searchingFor_ == SearchFor::LookBack) {
        searchingFor_ = SearchFor::Nothing;
        look.positionsLeft -= std::min(look.positionsLeft, result.positions);
        if (result.verdict == solver::Verdict::Winnable && !result.moves.empty()) {
            look.won = look.probing;
            look.winningMove = result.moves.front();
            hints_.keep(look.board, std::move(result.moves));
        } else {
            lostSaid_ = lostSaid_ || (look.probing == 0 && result.verdict == solver::Verdict::NotWinnable);
            if (look.probing != look.steps) {
                look.notWon = look.probing;
            } else if (result.verdict == solver::Verdict::NotWinnable) {
                // A loss from the start is a loss from every board after it.
                return ended(say(kLostFromStart));
            } else if (look.startUndecided || look.steps == 0) {
                return ended(say(kNoPositionFound));
            } else {
                look.startUndecided = true;
            }
        }
    }
    for (;;) {
        std::size_t next = 0;  // the board in play first
        bool lastTry = false;
        if (look.won) {
            if (!look.notWon || *look.won == *look.notWon + 1) {
                return answer(kNoPositionFound);
            }
            next = *look.notWon + (*look.won - *look.notWon) / 2;
        } else if (look.startUndecided) {
            // The start is the likeliest to be won: the boards between,
            // halving towards it, and then the start again with all that
            // is left.
            next = *look.notWon + (look.steps - *look.notWon) / 2;
            lastTry = next == *look.notWon;
            next = lastTry ? look.steps : next;
        } else if (look.notWon) {
            next = std::min(look.steps, std::max<std::size_t>(1, *look.notWon * 2));
        }
        look.probing = next;
        const GameState& board = boardBack(next);
        // A board on the line of the last hint can be won without a search.
        if (const std::optional<solver::Move> move = hints_.onLine(board)) {
            look.won = next;
            look.winningMove = *move;
            continue;
        }
        const double seconds
            = std::chrono::duration<double>(look.deadline - std::chrono::steady_clock::now()).count();
        if (look.positionsLeft == 0 || seconds <= 0) {
            return answer(kNoPositionFound);
        }
        // Each board takes at most a share of the whole, so that a board too
        // hard to decide leaves enough for the others.
        const std::uint64_t positions =
            lastTry ? look.positionsLeft
                    : std::min(look.positionsLeft, std::max<std::uint64_t>(1, hintPositions_ / kLookBackShares));
        start(board, budget(positions, seconds, kHintMemory), SearchFor::LookBack);
        return {};
    }
}

Advisor::Answer Advisor::finished(const GameState& state)
{
    std::optional<std::pair<std::uint64_t, solver::Result>> finished;
    {
        const std::lock_guard lock(finishedMutex_);
        finished.swap(finished_);
    }
    if (!finished || finished->first != ticket_ || searchingFor_ == SearchFor::Nothing) {
        return {};
    }
    solver::Result& result = finished->second;
    if (searchingFor_ == SearchFor::LookBack) {
        return lookBackFrom(std::move(result));
    }
    const SearchFor purpose = std::exchange(searchingFor_, SearchFor::Nothing);
    switch (result.verdict) {
    case solver::Verdict::NotWinnable:
        lostSaid_ = true;
        return say(kGameLost);
    case solver::Verdict::Winnable:
        if (purpose == SearchFor::Hint && !result.moves.empty()) {
            Answer answer;
            answer.kind = Answer::Kind::Mark;
            answer.move = result.moves.front();
            answer.words = solver::hintWords(state, answer.move);
            hints_.keep(state, std::move(result.moves));
            return answer;
        }
        break;
    case solver::Verdict::Unknown:
        if (purpose == SearchFor::Hint) {
            hints_.giveUp(state);
            return say(kNoLineFound);
        }
        break;
    }
    return {};
}

void Advisor::watch(const GameState& state, bool lookForLoss)
{
    const std::uint64_t seen = boardFingerprint(state);
    if (boardSeen_ == seen) {
        return;
    }
    boardSeen_ = seen;
    // Whatever was searched for belongs to the board before.
    cancel();
    // Deviation: the classic game never said that a game was lost; once the
    // stock is dealt out the solver looks at every new board in the
    // background and says it once when no line of play wins any more,
    // because a player should not search on through a lost game. Nothing
    // is said of a game that can still be won.
    if (lostSaid_ || !lookForLoss) {
        return;
    }
    start(state, budget(kWatchPositions, hintSeconds_, kWatchMemory), SearchFor::Verdict);
}

void Advisor::playerActed()
{
    if (lookBack_) {
        cancel();
        // The watch's search of this board, if the look back stopped one,
        // is made again after the action.
        boardSeen_.reset();
    }
}

void Advisor::boardTakenBack()
{
    lostSaid_ = false;
    boardSeen_.reset();
    cancel();
}

void Advisor::newGame()
{
    hints_.clear();
    boardTakenBack();
}

void Advisor::show(const GameState& state, const solver::Move& move)
{
    marks_ = hintMarksFor(state, move);
    shownMove_ = move;
}

bool Advisor::clearMarks()
{
    shownMove_.reset();
    return std::exchange(marks_, std::nullopt).has_value();
}

void Advisor::start(const GameState& state, const solver::Limits& limits, SearchFor purpose)
{
    ticket_ = searches().start(state, limits);
    searchingFor_ = purpose;
}

void Advisor::cancel()
{
    lookBack_.reset();
    if (searchingFor_ != SearchFor::Nothing) {
        searches().cancel();
        searchingFor_ = SearchFor::Nothing;
    }
}

solver::SearchWorker& Advisor::searches()
{
    if (!searches_) {
        searches_ = std::make_unique<solver::SearchWorker>([this](std::uint64_t ticket, solver::Result result) {
            {
                const std::lock_guard lock(finishedMutex_);
                finished_.emplace(ticket, std::move(result));
            }
            wake_();
        });
    }
    return *searches_;
}

}  // namespace kovani
