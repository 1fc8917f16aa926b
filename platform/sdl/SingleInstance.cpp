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
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace platform {

namespace {

// A request is what the second start writes before it shuts its side:
// nothing for a bare raise, else a few words of the program's own.
constexpr std::size_t kLongestRequest = 16384;
// A client that connects and says nothing is dropped after this long, one
// that has begun its request if it is not whole this long after its first
// byte: neither holds up the requests of others.
constexpr int kSilenceMs = 500;
constexpr int kWholeRequestMs = 1000;
// Clients served at once; more wait to be accepted.
constexpr std::size_t kMostClients = 16;
// How long a start waits for the holder of the name to take its request.
constexpr int kConnectMs = 500;
constexpr int kClaimAttempts = 5;

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, kWholeRequestMs));
}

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

// Writes all of `data` to a socket that does not block, by `deadline`.
bool writeAll(int fd, std::string_view data, Clock::time_point deadline)
{
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || ::poll(&p, 1, msUntil(deadline)) <= 0) {
            return false;
        }
    }
    return true;
}

// Connects a socket that does not block to `address` by `deadline`. A
// listener whose queue is full (one that never accepts) refuses with
// EAGAIN until it takes a connection.
enum class Connected { Yes, Nobody, NoAnswer };
Connected connectBy(int fd, const Address& address, Clock::time_point deadline)
{
    for (;;) {
        if (::connect(fd, address.raw(), address.length) == 0) {
            return Connected::Yes;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            if (::poll(&p, 1, msUntil(deadline)) <= 0) {
                return Connected::NoAnswer;
            }
            return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 ? Connected::Yes
                                                                                           : Connected::Nobody;
        }
        if (errno != EAGAIN) {
            return Connected::Nobody;
        }
        if (Clock::now() >= deadline) {
            return Connected::NoAnswer;
        }
        ::usleep(10'000);
    }
}

// Hands `request` to the holder of `address`, which raises its window.
// Nothing when nobody answers there (yet).
std::optional<SingleInstance::Outcome> askHolder(const Address& address, std::string_view request)
{
    UniqueFd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!client.valid()) {
        return std::nullopt;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectMs);
    switch (connectBy(client.get(), address, deadline)) {
    case Connected::Nobody: return std::nullopt;
    case Connected::NoAnswer: return SingleInstance::Outcome::NoAnswer;
    case Connected::Yes: break;
    }
    if (!peerIsThisUser(client.get())) {
        return SingleInstance::Outcome::HeldByAnotherUser;
    }
    if (!writeAll(client.get(), request, deadline)) {
        return SingleInstance::Outcome::NoAnswer;
    }
    ::shutdown(client.get(), SHUT_WR);
    return SingleInstance::Outcome::AnotherRunning;
}

UniqueFd listenOn(const Address& address)
{
    UniqueFd listener = newSocket();
    if (!listener.valid() || ::bind(listener.get(), address.raw(), address.length) != 0
        || ::listen(listener.get(), static_cast<int>(kMostClients)) != 0) {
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

    // A client whose request is coming in.
    struct Client {
        UniqueFd fd;
        std::string request;
        Clock::time_point deadline;  // silent until then, or not whole by then: dropped
        bool begun = false;
    };

    // Serves every client at once, so that one that is slow or silent
    // holds up nobody else's request.
    void serve(const std::function<void(const std::string&)>& onRequest) const
    {
        std::vector<Client> clients;
        std::vector<pollfd> fds;
        std::array<char, 4096> buffer{};
        for (;;) {
            fds.clear();
            fds.push_back({stop.get(), POLLIN, 0});
            // Beyond the clients served at once, others wait in the
            // listener's queue.
            fds.push_back({clients.size() < kMostClients ? listener.get() : -1, POLLIN, 0});
            Clock::time_point soonest = Clock::now() + std::chrono::milliseconds(kWholeRequestMs);
            for (const Client& client : clients) {
                fds.push_back({client.fd.get(), POLLIN, 0});
                soonest = std::min(soonest, client.deadline);
            }
            if (::poll(fds.data(), fds.size(), clients.empty() ? -1 : msUntil(soonest)) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if ((fds[0].revents & POLLIN) != 0) {
                return;
            }
            const Clock::time_point now = Clock::now();
            // Read what came; a client is done when it has shut its side.
            for (std::size_t i = 0; i < clients.size(); ++i) {
                Client& client = clients[i];
                bool drop = now >= client.deadline;
                if (!drop && (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    const ssize_t n = ::recv(client.fd.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
                    if (n == 0) {
                        onRequest(client.request);
                        drop = true;
                    } else if (n > 0) {
                        if (!client.begun) {
                            client.begun = true;
                            client.deadline = now + std::chrono::milliseconds(kWholeRequestMs);
                        }
                        client.request.append(buffer.data(), static_cast<std::size_t>(n));
                        // A request longer than any of ours is no request.
                        drop = client.request.size() > kLongestRequest;
                    } else if (errno != EINTR && errno != EAGAIN) {
                        drop = true;
                    }
                }
                if (drop) {
                    client.fd = UniqueFd();
                }
            }
            std::erase_if(clients, [](const Client& c) { return !c.fd.valid(); });
            if ((fds[1].revents & POLLIN) != 0) {
                UniqueFd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
                if (client.valid() && peerIsThisUser(client.get())) {
                    clients.push_back({std::move(client), {}, now + std::chrono::milliseconds(kSilenceMs)});
                }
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
        // ":0", ":0.0", "unix:0" and "unix:0.0" are the same display: the
        // name of the local connection and the screen number go. Any other
        // host is another display.
        if (display.starts_with("unix:")) {
            display.erase(0, std::string_view("unix").size());
        }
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
