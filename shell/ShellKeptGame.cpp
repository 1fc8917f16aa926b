// SPDX-License-Identifier: GPL-3.0-or-later
// The kept game's glue: the game found again at start-up in place of the
// automatic deal, kept after every change of the board (from the timer, so
// never in the middle of a move) and when the window goes, and removed when
// there is no game in play to keep.

#include "shell/Shell.h"

#include "engine/Foundations.h"
#include "platform/ui/WindowSystem.h"
#include "records/KeptGame.h"
#include "records/SavedGameFile.h"
#include "records/SavedGameLayout.h"
#include "shell/MessageServices.h"
#include "shell/NumberedDeals.h"

namespace kovani {

using namespace platform;

bool Shell::restoreKeptGame()
{
    if (kept_ == nullptr || settings_.KeepGame == 0) {
        return false;
    }
    KeptGameRead read;
    if (kept_->take(settings_.backId(), state_, read) != KeptGameStore::Outcome::Taken) {
        return false;
    }
    // As after a restore: the game's own timing, Remove as the game had it,
    // and Undo waiting for the next move (the file holds no undo record).
    settings_.TimedGame = read.timedGame;
    kovani::setMenuItemEnabled(mainWindow_, command::Remove, state_.removeAvailable);
    kovani::setMenuItemEnabled(mainWindow_, command::Undo, 0);
    state_.gameFilePath = read.extras.gameFilePath;
    system_.setWindowText(mainWindow_, read.extras.caption);
    // A numbered deal comes back with its number, which its caption names.
    dealNumber_ = state_.gameFilePath.empty() ? dealNumberInCaption(read.extras.caption) : 0;
    // Its steps come back with it, to be taken back to its deal.
    if (read.history) {
        history_.resume(std::move(*read.history));
        setHistoryItems();
    }
    lastKept_ = keptImage();
    keptOwned_ = true;
    return true;
}

std::vector<std::uint8_t> Shell::keptImage() const
{
    KeptGameExtras extras;
    // A paused game's caption is the one its resume puts back.
    extras.caption = state_.paused != 0 ? std::string(state_.pausedCaption.data()) : mainWindow_->text();
    if (!state_.gameFilePath.empty()) {
        std::filesystem::path path(state_.gameFilePath);
        if (path.is_relative() && !startFolder_.empty()) {
            path = startFolder_ / path;
        }
        extras.gameFilePath = path.lexically_normal().string();
    }
    return encodeKeptGame(encodeSavedGame(state_, settings_.TimedGame), extras, history_.encoded());
}

void Shell::keepGame(bool ending)
{
    if (kept_ == nullptr || settings_.KeepGame == 0 || mainWindow_ == nullptr) {
        return;
    }
    // A won game or an empty board leave nothing to keep.
    if (state_.stockEmpty != 0 && columnsEmpty(state_)) {
        if (keptOwned_) {
            kept_->forget();
            keptOwned_ = false;
        }
        lastKept_.reset();
    } else if (ending || !cardLifted()) {
        // The clock alone (the time and the slow game's penalty) is no
        // change: a game left standing writes nothing. When the program
        // ends the clock is kept too.
        std::vector<std::uint8_t> image = keptImage();
        const auto differs = [&image](const std::vector<std::uint8_t>& kept, bool clockToo) {
            if (kept.size() != image.size()) {
                return true;
            }
            for (std::size_t i = 0; i < image.size(); ++i) {
                const bool clock = SavedGameLayout::elapsedTime.contains(i) || SavedGameLayout::score.contains(i);
                if (kept[i] != image[i] && (clockToo || !clock)) {
                    return true;
                }
            }
            return false;
        };
        if (!lastKept_ || differs(*lastKept_, ending && keptOwned_)) {
            kept_->keep(image);
            lastKept_ = std::move(image);
            keptOwned_ = true;
        }
    }
    if (ending) {
        kept_->flush();
    }
}

}  // namespace kovani
