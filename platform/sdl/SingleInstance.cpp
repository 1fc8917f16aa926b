// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SingleInstance.h"

#include "platform/files/UniqueFd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// A request is what the second start writes before it shuts its side:
// nothing for a bare raise, else a few words of the program's own.
constexpr std::size_t kLongestRequest = 16384;
constexpr int kReadTimeoutMs = 500;  // a client that connects and says nothing
constexpr int kClaimAttempts = 5;

// Where the socket is: a path, or an abstract name (a leading zero byte,
// then the name, no terminator).
struct Address {
    sockaddr_un address{};
    socklen_t length = 0;
    [[nodiscard]] const sockaddr* raw() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// Names longer than the address can hold are cut; the user id and the start
// of the display still tell sessions apart.
Address abstractAddress(std::string_view name)
{
    Address a;
    a.address.sun_family = AF_UNIX;
    const std::size_t length = std::min(name.size(), sizeof(a.address.sun_path) - 1);
    std::memcpy(a.address.sun_path + 1, name.data(), length);
    a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    return a;
}

std::optional<Address> pathAddress(const std::filesystem::path& path)
{
    const std::string& text = path.native();
    Address a;
    if (text.size() >= sizeof(a.address.sun_path)) {
        return std::nullopt;
    }
    a.address.sun_family = AF_UNIX;
    std::memcpy(a.address.sun_path, text.data(), text.size());
    a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + text.size() + 1);
    return a;
}

// A display name may hold "/", which a file name cannot.
std::string fileNameOf(std::string_view name)
{
    std::string file(name);
    std::replace(file.begin(), file.end(), '/', '_');
    return file;
}

UniqueFd newSocket() { return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

// Whether the process at the other end of a connected socket is this user.
bool peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer
        && peer.uid == ::getuid();
}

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

// Reads a request up to the client's end, giving up on a client that goes
// silent for a moment. A request longer than any of ours is no request:
// false, as for a silent client.
bool readRequest(int fd, std::string& request)
{
    std::array<char, 4096> buffer{};
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kReadTimeoutMs) <= 0) {
            return false;
        }
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        request.append(buffer.data(), static_cast<std::size_t>(n));
        if (request.size() > kLongestRequest) {
            return false;
        }
    }
}

// Hands `request` to the holder of `address`, which raises its window.
// Nothing when nobody answers there (yet).
std::optional<SingleInstance::Outcome> askHolder(const Address& address, std::string_view request)
{
    UniqueFd client = newSocket();
    if (!client.valid() || ::connect(client.get(), address.raw(), address.length) != 0) {
        return std::nullopt;
    }
    if (!peerIsThisUser(client.get())) {
        return SingleInstance::Outcome::HeldByAnotherUser;
    }
    if (writeAll(client.get(), request)) {
        ::shutdown(client.get(), SHUT_WR);
    }
    return SingleInstance::Outcome::AnotherRunning;
}

UniqueFd listenOn(const Address& address)
{
    UniqueFd listener = newSocket();
    if (!listener.valid() || ::bind(listener.get(), address.raw(), address.length) != 0
        || ::listen(listener.get(), 4) != 0) {
        return UniqueFd();
    }
    return listener;
}

}  // namespace

struct SingleInstance::State {
    UniqueFd lock;  // held for the process's life when the socket is a file
    std::filesystem::path socketFile;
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
        // The socket file goes while the lock is still held, so that it is
        // never removed from under the next holder.
        if (!socketFile.empty()) {
            ::unlink(socketFile.c_str());
        }
    }

    void serve(const std::function<void(const std::string&)>& onRequest) const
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
            if (!client.valid() || !peerIsThisUser(client.get())) {
                continue;
            }
            std::string request;
            if (readRequest(client.get(), request)) {
                onRequest(request);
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

bool SingleInstance::isPrivateDirectory(const std::filesystem::path& directory)
{
    struct stat st {};
    return directory.is_absolute() && ::lstat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::optional<std::filesystem::path> SingleInstance::privateRuntimeDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0' || !isPrivateDirectory(runtime)) {
        return std::nullopt;
    }
    return std::filesystem::path(runtime);
}

std::optional<SingleInstance> SingleInstance::claim(std::string_view name, Outcome& outcome, std::string_view request)
{
    return claimIn(name, outcome, privateRuntimeDirectory(), request);
}

std::optional<SingleInstance> SingleInstance::claimIn(std::string_view name, Outcome& outcome,
                                                    const std::optional<std::filesystem::path>& runtimeDirectory,
                                                    std::string_view request)
{
    outcome = Outcome::Unavailable;
    auto state = std::make_unique<State>();
    state->stop = UniqueFd(::eventfd(0, EFD_CLOEXEC));
    if (!state->stop.valid()) {
        return std::nullopt;
    }

    std::optional<Address> file;
    if (runtimeDirectory) {
        const std::filesystem::path base = *runtimeDirectory / fileNameOf(name);
        std::filesystem::path socketFile = base;
        socketFile += ".socket";
        file = pathAddress(socketFile);
        if (file) {
            std::filesystem::path lockFile = base;
            lockFile += ".lock";
            state->lock = UniqueFd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!state->lock.valid()) {
                file.reset();
            } else if (::flock(state->lock.get(), LOCK_EX | LOCK_NB) == 0) {
                // Ours: a socket file left by a holder that crashed goes.
                ::unlink(socketFile.c_str());
                state->listener = listenOn(*file);
                if (!state->listener.valid()) {
                    return std::nullopt;
                }
                state->socketFile = std::move(socketFile);
                outcome = Outcome::Claimed;
                return SingleInstance(std::move(state));
            } else if (errno != EWOULDBLOCK) {
                file.reset();
            }
        }
    }
    const Address address = file ? *file : abstractAddress(name);

    // The holder may be starting or ending just as we look, so a name that is
    // taken but does not answer is tried again.
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        if (!file) {
            state->listener = listenOn(address);
            if (state->listener.valid()) {
                outcome = Outcome::Claimed;
                return SingleInstance(std::move(state));
            }
            if (errno != EADDRINUSE) {
                return std::nullopt;
            }
        }
        if (const std::optional<Outcome> answer = askHolder(address, request)) {
            outcome = *answer;
            return std::nullopt;
        }
        ::usleep(20'000);
    }
    return std::nullopt;
}

void SingleInstance::listen(std::function<void(const std::string&)> onRequest)
{
    if (!state_ || state_->thread.joinable()) {
        return;
    }
    State* state = state_.get();
    state->thread = std::thread([state, callback = std::move(onRequest)] { state->serve(callback); });
}

}  // namespace platform
