#pragma once

// One running game per user and display. The first start claims an abstract
// Unix socket named after the user and the display and listens on it; a
// second start finds the name taken, asks the first to raise its windows and
// ends. An abstract socket vanishes with the process that holds it, so a
// crash never leaves a lock behind.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SingleInstance {
public:
    // The socket name for this user on this display (DISPLAY, or else
    // WAYLAND_DISPLAY): "kovani-<uid>-<display>".
    [[nodiscard]] static std::string sessionName();

    // Claims `name`. When another process holds it, that process is asked to
    // raise its windows, `anotherRunning` is set and nothing is returned; the
    // caller then ends with status 0. When sockets fail altogether nothing is
    // returned either, with `anotherRunning` false: the game then simply runs
    // without the check.
    [[nodiscard]] static std::optional<SingleInstance> claim(std::string_view name, bool& anotherRunning);

    SingleInstance(SingleInstance&&) noexcept;
    SingleInstance& operator=(SingleInstance&&) noexcept;
    ~SingleInstance();

    // Starts a background thread that waits for requests without polling and
    // calls `onRaise` (on that thread) for each one. Call at most once.
    void listen(std::function<void()> onRaise);

private:
    struct State;
    explicit SingleInstance(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace platform
