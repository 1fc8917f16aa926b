// SPDX-License-Identifier: GPL-3.0-or-later
// The hint (key H): the next move of a winning line from the position on the
// board, shown and taken back. The solver decides the move; nothing of the
// game changes.

#include "shell/Shell.h"

#include "engine/Foundations.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ui/WindowSystem.h"

#include <chrono>
#include <thread>

namespace kovani {

using namespace platform;

namespace {

// How long the solver may look for a winning line, and with how much memory.
constexpr double kHintSeconds = 0.5;
constexpr std::size_t kHintMemory = std::size_t{256} << 20;
// How long the card stays at its goal, and a flashed card inverted.
constexpr auto kHintPause = std::chrono::milliseconds(150);

}  // namespace

std::optional<solver::Move> Shell::hintMove()
{
    solver::Limits limits;
    limits.seconds = kHintSeconds;
    limits.memoryBytes = kHintMemory;
    return hints_.next(state_, limits);
}

void Shell::showHint()
{
    if (cardLifted() || state_.carrying != 0 || state_.keyCarry != 0 || state_.dealtCount == 0) {
        return;
    }
    const CursorShape replaced = system_.setCursor(CursorShape::Wait);
    const std::optional<solver::Move> hint = hintMove();
    system_.setCursor(replaced);
    if (!hint) {
        if (settings_.Beep != 0) {
            messageBeep(-1);
        }
        return;
    }

    // The hint borrows the selection and the sprite; the game as it was
    // comes back whole afterwards, and the board is painted again from it.
    const GameState before = state_;
    const solver::Move& move = *hint;
    switch (move.kind) {
    case solver::Move::Kind::Deal:
        flashPlace(state_.stockX, state_.stockY);
        break;
    case solver::Move::Kind::Turn: {
        const CardRecord& card = state_.cards[state_.columns[move.from].top()];
        flashPlace(card.x, card.y);
        break;
    }
    case solver::Move::Kind::Home:
    case solver::Move::Kind::Run: {
        const Column& from = state_.columns[move.from];
        const int slot = move.kind == solver::Move::Kind::Home ? from.count : from.count - move.count + 1;
        const int count = from.count - slot + 1;
        const std::uint16_t card = from.slots[slot];
        int toX = 0;
        int toY = 0;
        if (move.kind == solver::Move::Kind::Home) {
            toX = state_.columnX[findFoundation(state_, card)];
            toY = state_.stockY;
        } else {
            const Column& to = state_.columns[move.to];
            toX = state_.columnX[move.to];
            toY = to.count == 0 ? kTableauTop : state_.cards[to.top()].y + kFaceUpStep;
        }
        glideThereAndBack(move.from, slot, count, card, toX, toY);
        break;
    }
    }
    state_ = before;
    system_.invalidateRect(mainWindow_, nullptr, true);
    system_.updateWindow(mainWindow_);
}

void Shell::glideThereAndBack(int column, int slot, int count, std::uint16_t card, int toX, int toY)
{
    state_.sourceColumn = static_cast<std::uint16_t>(column);
    state_.sourceSlot = static_cast<std::uint16_t>(slot);
    state_.pickedSlot = static_cast<std::uint16_t>(slot);
    state_.runLength = static_cast<std::uint16_t>(count);
    state_.dragHeight = static_cast<std::uint16_t>(kCardSize + kFaceUpStep * (count - 1));
    state_.dragCard = card;
    state_.grabOffset = {};
    state_.spriteShown = 0;
    sprite_.createDragBitmaps(mainWindow_, state_.dragHeight);
    sprite_.composeDragImage(mainWindow_);
    CardRecord& record = state_.cards[card];
    const int homeX = record.x;
    const int homeY = record.y;
    // Out to the goal: the glide ends at the card's recorded place, for the
    // moment the goal.
    record.x = static_cast<std::int16_t>(toX);
    record.y = static_cast<std::int16_t>(toY);
    sprite_.glideDragSprite(mainWindow_, homeX, homeY);
    std::this_thread::sleep_for(kHintPause);
    // And back.
    record.x = static_cast<std::int16_t>(homeX);
    record.y = static_cast<std::int16_t>(homeY);
    sprite_.glideDragSprite(mainWindow_, toX, toY);
    sprite_.releaseDragBitmaps();
}

void Shell::flashPlace(int x, int y)
{
    // Two flashes: inverted, as it was, inverted, as it was. One alone is
    // easily missed.
    const Rect place{x, y, x + kCardSize, y + kCardSize};
    for (int i = 0; i < 4; ++i) {
        {
            WindowDC dc(system_, *mainWindow_, mainWindow_->clientRect());
            dc.dc().invertRect(place);
        }
        std::this_thread::sleep_for(kHintPause);
    }
}

}  // namespace kovani
