#include "platform/sdl/SingleInstance.h"

#include "platform/files/UniqueFd.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {

namespace {

constexpr std::string_view kRaiseRequest = "raise\n";
constexpr int kReadTimeoutMs = 500;  // a client that connects and says nothing
constexpr int kClaimAttempts = 5;

// The abstract address: a leading zero byte, then the name (no terminator).
// Names longer than the address can hold are cut; the user id and the start
// of the display still tell sessions apart.
socklen_t abstractAddress(std::string_view name, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(name.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

UniqueFd newSocket() { return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads one short request, giving up on a silent client after a moment.
bool readRequest(int fd, std::string& request)
{
    std::array<char, 32> buffer{};
    while (request.size() < buffer.size()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kReadTimeoutMs) <= 0) {
            return false;
        }
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        request.append(buffer.data(), static_cast<std::size_t>(n));
        if (request.find('\n') != std::string::npos) {
            break;
        }
    }
    return true;
}

}  // namespace

struct SingleInstance::State {
    UniqueFd listener;
    UniqueFd stop;  // an eventfd that wakes the thread when it is to end
    std::thread thread;

    ~State()
    {
        if (thread.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t ignored = ::write(stop.get(), &one, sizeof one);
            thread.join();
        }
    }

    void serve(const std::function<void()>& onRaise) const
    {
        for (;;) {
            std::array<pollfd, 2> fds{{{listener.get(), POLLIN, 0}, {stop.get(), POLLIN, 0}}};
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                return;
            }
            if ((fds[0].revents & POLLIN) == 0) {
                continue;
            }
            UniqueFd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client.valid()) {
                continue;
            }
            std::string request;
            if (readRequest(client.get(), request) && request == kRaiseRequest) {
                onRaise();
            }
        }
    }
};

SingleInstance::SingleInstance(std::unique_ptr<State> state) : state_(std::move(state)) {}
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;
SingleInstance& SingleInstance::operator=(SingleInstance&&) noexcept = default;
SingleInstance::~SingleInstance() = default;

std::string SingleInstance::sessionName()
{
    std::string display = "none";
    if (const char* x = std::getenv("DISPLAY"); x != nullptr && *x != '\0') {
        display = x;
        // ":0" and ":0.0" are the same display: the screen number goes.
        const std::size_t colon = display.rfind(':');
        const std::size_t dot = display.rfind('.');
        if (colon != std::string::npos && dot != std::string::npos && dot > colon) {
            display.erase(dot);
        }
    } else if (const char* w = std::getenv("WAYLAND_DISPLAY"); w != nullptr && *w != '\0') {
        display = w;
    }
    return "kovani-" + std::to_string(::getuid()) + "-" + display;
}

std::optional<SingleInstance> SingleInstance::claim(std::string_view name, bool& anotherRunning)
{
    anotherRunning = false;
    sockaddr_un address{};
    const socklen_t length = abstractAddress(name, address);
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);

    // The holder may be ending just as we look, so a name that is taken but
    // does not answer is tried again.
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        UniqueFd listener = newSocket();
        if (!listener.valid()) {
            return std::nullopt;
        }
        if (::bind(listener.get(), raw, length) == 0) {
            if (::listen(listener.get(), 4) != 0) {
                return std::nullopt;
            }
            auto state = std::make_unique<State>();
            state->listener = std::move(listener);
            state->stop = UniqueFd(::eventfd(0, EFD_CLOEXEC));
            if (!state->stop.valid()) {
                return std::nullopt;
            }
            return SingleInstance(std::move(state));
        }
        if (errno != EADDRINUSE) {
            return std::nullopt;
        }
        UniqueFd client = newSocket();
        if (client.valid() && ::connect(client.get(), raw, length) == 0) {
            anotherRunning = true;
            [[maybe_unused]] const bool sent = writeAll(client.get(), kRaiseRequest);
            return std::nullopt;
        }
        ::usleep(20'000);
    }
    return std::nullopt;
}

void SingleInstance::listen(std::function<void()> onRaise)
{
    if (!state_ || state_->thread.joinable()) {
        return;
    }
    State* state = state_.get();
    state->thread = std::thread([state, callback = std::move(onRaise)] { state->serve(callback); });
}

}  // namespace platform
