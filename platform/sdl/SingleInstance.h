// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One running game per user and display. The first start claims a Unix
// socket named after the user and the display and listens on it; a second
// start finds it taken, hands its request to the first (which raises its
// main window and may do more) and ends.
//
// The socket lives in the user's private runtime folder ($XDG_RUNTIME_DIR)
// when there is one, guarded by a lock file that the system releases with
// the process, so a crash never leaves a lock behind; otherwise it is an
// abstract socket, which also vanishes with its process. Both sides check
// who is at the other end: a request from another user raises nothing, and
// a name that another user holds (an abstract name has no permissions) does
// not stop the game from starting.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SingleInstance {
public:
    enum class Outcome {
        Claimed,            // this process holds the name
        AnotherRunning,     // our other instance took the request: end with status 0
        HeldByAnotherUser,  // the name is someone else's: run without the check
        NoAnswer,           // the holder took no request within half a second: run without the check
        Unavailable,        // sockets failed: run without the check
    };

    // The name for this user on this display (DISPLAY, or else
    // WAYLAND_DISPLAY): "kovani-<uid>-<display>".
    [[nodiscard]] static std::string sessionName();

    // $XDG_RUNTIME_DIR when it is a folder of this user's that nobody else
    // can enter, as it should be; nothing otherwise.
    [[nodiscard]] static std::optional<std::filesystem::path> privateRuntimeDirectory();
    [[nodiscard]] static bool isPrivateDirectory(const std::filesystem::path& directory);

    // Claims `name`, in `runtimeDirectory` when given, else as an abstract
    // socket. Returns the instance only for Outcome::Claimed; when another
    // instance of ours holds the name, it is handed `request` (empty: only
    // raise), at most 16 KiB.
    [[nodiscard]] static std::optional<SingleInstance> claim(std::string_view name, Outcome& outcome,
                                                             std::string_view request = {});
    [[nodiscard]] static std::optional<SingleInstance> claimIn(
        std::string_view name, Outcome& outcome, const std::optional<std::filesystem::path>& runtimeDirectory,
        std::string_view request = {});

    SingleInstance(SingleInstance&&) noexcept;
    SingleInstance& operator=(SingleInstance&&) noexcept;
    ~SingleInstance();

    // Starts a background thread that waits for requests without polling and
    // calls `onRequest` (on that thread) with each one from this same user.
    // Call at most once.
    void listen(std::function<void(const std::string&)> onRequest);

private:
    struct State;
    explicit SingleInstance(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace platform
