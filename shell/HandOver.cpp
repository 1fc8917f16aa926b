// SPDX-License-Identifier: GPL-3.0-or-later
// A second start's request, made on its side and carried out by the game
// already running.

#include "shell/HandOver.h"

#include "engine/NewGame.h"
#include "platform/ui/WindowSystem.h"
#include "records/SavedGame.h"
#include "shell/Shell.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kovani {

namespace {

constexpr std::string_view kDeal = "deal ";
constexpr std::string_view kOpen = "open ";
// Requests that may wait for a dialog to close; later ones are dropped.
constexpr std::size_t kMostWaiting = 16;

}  // namespace

std::string handOverRequest(std::uint32_t dealNumber, const std::string& path)
{
    if (dealNumber != 0) {
        return std::string(kDeal) + std::to_string(dealNumber);
    }
    if (path.empty()) {
        return {};
    }
    // The running game has a folder of its own: the path goes whole.
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    return std::string(kOpen) + (error ? path : whole.lexically_normal().string());
}

HandOverRequest parseHandOverRequest(std::string_view request)
{
    HandOverRequest parsed;
    if (request.starts_with(kDeal)) {
        if (const std::optional<std::uint32_t> number = parseDealNumber(request.substr(kDeal.size()))) {
            parsed.kind = HandOverRequest::Kind::Deal;
            parsed.dealNumber = *number;
        }
    } else if (request.starts_with(kOpen) && request.size() > kOpen.size() && request[kOpen.size()] == '/'
               && request.find('\0') == std::string_view::npos) {
        parsed.kind = HandOverRequest::Kind::Open;
        parsed.path = std::string(request.substr(kOpen.size()));
    }
    return parsed;
}

void Shell::handOver(const std::string& request)
{
    bringToTop();
    // Deviation: a second start of the classic game only brought the game
    // to the top; a deal number or a saved game given to it is carried out
    // by the running game here, because the player asked for that game.
    if (!settings_.additions() || mainWindow_ == nullptr
        || parseHandOverRequest(request).kind == HandOverRequest::Kind::Raise) {
        return;
    }
    if (handedOver_.size() >= kMostWaiting) {
        if (!saidHandOversDropped_) {
            saidHandOversDropped_ = true;
            std::fprintf(stderr, "kovani: %zu requests of other starts wait for a dialog to close; "
                                 "later ones are dropped\n",
                         kMostWaiting);
        }
        return;
    }
    handedOver_.push_back(request);
    system_.postMessage(mainWindow_, kHandOver);
}

void Shell::onHandOver()
{
    // A dialog or message box is up: the request waits for it to close (the
    // timer looks again).
    if (handedOver_.empty() || !mainWindow_->enabled()) {
        return;
    }
    const HandOverRequest request = parseHandOverRequest(handedOver_.front());
    handedOver_.erase(handedOver_.begin());
    endLift();
    if (request.kind == HandOverRequest::Kind::Deal) {
        (void)replaceGame(false, [this, &request] {
            dealGame(request.dealNumber);
            return true;
        });
    } else if (request.kind == HandOverRequest::Kind::Open) {
        // As the Restore command does; a game that cannot be read is said by
        // the reader, and the game in play stays with its name.
        const std::string path = state_.gameFilePath;
        const auto title = state_.windowTitle;
        const bool restored = replaceGame(true, [this, &request] {
            state_.gameFilePath = request.path;
            makeWindowTitle(state_, request.path);
            return restoreGame();
        });
        if (!restored) {
            state_.gameFilePath = path;
            state_.windowTitle = title;
        }
    }
    if (!handedOver_.empty()) {
        system_.postMessage(mainWindow_, kHandOver);
    }
}

}  // namespace kovani
