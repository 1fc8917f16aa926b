// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SingleInstance.h"

#include "platform/sdl/SdlBeep.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// A name of this test process alone, so that parallel runs never meet.
std::string uniqueName(const char* what) { return std::string("kovani-test-") + what + "-" + std::to_string(::getpid()); }

// The requests a holder of the name took, in order, from its thread.
class RaiseCounter {
public:
    void raised(const std::string& request = {})
    {
        std::lock_guard lock(mutex_);
        ++count_;
        requests_.push_back(request);
        changed_.notify_all();
    }
    void listenOn(SingleInstance& holder)
    {
        holder.listen([this](const std::string& request) { raised(request); });
    }
    bool waitFor(int count, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return count_ >= count; });
    }
    [[nodiscard]] std::vector<std::string> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
    std::vector<std::string> requests_;
};

// The address of an abstract socket name.
struct AbstractAddress {
    sockaddr_un address{};
    socklen_t length = 0;
    explicit AbstractAddress(const std::string& name)
    {
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    }
    [[nodiscard]] const sockaddr* raw() const { return reinterpret_cast<const sockaddr*>(&address); }
};

using Outcome = SingleInstance::Outcome;

// Each test runs with the name as an abstract socket and in a runtime folder.
class SingleInstancePlaces : public ::testing::TestWithParam<bool> {
protected:
    [[nodiscard]] std::optional<std::filesystem::path> place() const
    {
        // True runs the test in the runtime folder; false passes no folder, which selects the
        // abstract socket.
        return GetParam() ? std::optional(runtime_.path()) : std::nullopt;
    }
    std::optional<SingleInstance> claim(const std::string& name, Outcome& outcome) const
    {
        return SingleInstance::claimIn(name, outcome, place());
    }

    kovani::test::TemporaryFolder runtime_{"kovani-runtime"};  // stands for $XDG_RUNTIME_DIR
};

// `Bool()` yields false and true, so each `TEST_P` below runs twice, once for each place.
INSTANTIATE_TEST_SUITE_P(AbstractAndRuntimeFolder, SingleInstancePlaces, ::testing::Bool());

TEST_P(SingleInstancePlaces, SecondClaimAsksTheFirstToRaise)
{
    const std::string name = uniqueName("raise");
    Outcome outcome = Outcome::Unavailable;
    std::optional<SingleInstance> first = claim(name, outcome);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(outcome, Outcome::Claimed);

    RaiseCounter counter;
    counter.listenOn(*first);
    for (int start = 1; start <= 2; ++start) {
        std::optional<SingleInstance> second = claim(name, outcome);
        EXPECT_FALSE(second.has_value());
        EXPECT_EQ(outcome, Outcome::AnotherRunning);
        EXPECT_TRUE(counter.waitFor(start)) << "start " << start;
    }
}

// A second start's request reaches the first whole, whatever bytes it holds
// (a path may hold spaces and line ends); one longer than any of ours is
// dropped.
TEST_P(SingleInstancePlaces, TheRequestOfASecondStartArrivesWhole)
{
    const std::string name = uniqueName("request");
    Outcome outcome = Outcome::Unavailable;
    std::optional<SingleInstance> first = claim(name, outcome);
    ASSERT_TRUE(first.has_value());
    RaiseCounter counter;
    counter.listenOn(*first);
    const std::vector<std::string> requests = {"", "deal 1234", "open /tmp/a game\nwith two lines.kvn",
                                               std::string(5000, 'x'), std::string(20000, 'y'), "deal 7"};
    for (const std::string& request : requests) {
        EXPECT_FALSE(SingleInstance::claimIn(name, outcome, place(), request).has_value());
        EXPECT_EQ(outcome, Outcome::AnotherRunning);
    }
    ASSERT_TRUE(counter.waitFor(5));
    EXPECT_EQ(counter.requests(),
              (std::vector<std::string>{requests[0], requests[1], requests[2], requests[3], requests[5]}));
}

TEST_P(SingleInstancePlaces, NameIsFreeAgainOnceTheHolderIsGone)
{
    // Nothing is left behind that would stop the next start: not after an
    // orderly end, and not after a crash that left the socket file.
    const std::string name = uniqueName("free");
    Outcome outcome = Outcome::Unavailable;
    {
        std::optional<SingleInstance> first = claim(name, outcome);
        ASSERT_TRUE(first.has_value());
        first->listen([](const std::string&) {});
        // The claim is moved while it is listening, so the end of this block also checks that the
        // name is released by the object it was moved to.
        std::optional<SingleInstance> moved = std::move(first);
    }
    if (GetParam()) {
        // The path must be the one the claim itself uses for this name, or the leftover file would
        // not be in its way.
        const std::filesystem::path stale = runtime_.path() / (name + ".socket");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, stale.c_str(), stale.native().size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Binding creates the socket file, and closing the descriptor does not remove it, which is
        // just what a crash leaves. `bind` fails if the path exists, so this also proves that the
        // orderly end above removed its own file.
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        ASSERT_TRUE(std::filesystem::exists(stale));
    }
    std::optional<SingleInstance> again = claim(name, outcome);
    EXPECT_TRUE(again.has_value());
    EXPECT_EQ(outcome, Outcome::Claimed);
}

// Runs `body` in a child process as a user id that no account has, and
// hands back a pipe end that closes when the child ends. The child writes a
// byte to `ready` once set up and then waits for the parent to close `hold`.
struct OtherUser {
    // Stays -1 when no child was started, and then the destructor has nothing to wait for.
    pid_t pid = -1;
    int hold = -1;

    // The order matters: closing `hold` ends the child's blocking read and lets it exit, and only
    // then can `waitpid` return. Waiting first would hang for good.
    ~OtherUser()
    {
        if (hold >= 0) {
            ::close(hold);
        }
        if (pid > 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
};

bool startAsOtherUser(OtherUser& other, const std::function<bool()>& body)
{
    // In both pipes index 0 is the read end and index 1 the write end. Each process closes the
    // ends it does not use, since a read sees the end of a pipe only when every copy of its write
    // end is closed.
    int ready[2];
    int hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0) {
        return false;
    }
    other.pid = ::fork();
    if (other.pid == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        // The group goes first, because a process that has given up root may no longer change it.
        // `body` runs only if both changes succeeded, so it never runs as root.
        const bool ok = ::setgid(54'321) == 0 && ::setuid(54'321) == 0 && body();
        const char byte = ok ? '1' : '0';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &byte, 1);
        char ignored = 0;
        // Blocks until the parent closes `hold`, which keeps whatever `body` claimed in use until
        // then. The child then leaves by `_exit`, so it neither runs the destructors of its copied
        // objects nor goes on with the tests.
        [[maybe_unused]] const ssize_t m = ::read(hold[0], &ignored, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    // Handed over before the result is known, so that the destructor can release and reap the
    // child even when its setup failed.
    other.hold = hold[1];
    char byte = '0';
    // A child that dies before it reports closes its end of the pipe; the read then returns 0 and
    // the start counts as failed instead of hanging.
    const bool started = ::read(ready[0], &byte, 1) == 1 && byte == '1';
    ::close(ready[0]);
    return started;
}

// A socket bound to `name` as an abstract name that listens and never
// accepts, its queue full, as another program may hold the game's name.
struct Squatter {
    int listener = -1;
    std::vector<int> queued;

    explicit Squatter(const std::string& name)
    {
        const AbstractAddress address(name);
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(listener, address.raw(), address.length) != 0 || ::listen(listener, 0) != 0) {
            return;
        }
        for (int i = 0; i < 64; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(fd, address.raw(), address.length) != 0) {
                ::close(fd);
                break;
            }
            queued.push_back(fd);
        }
    }
    Squatter(const Squatter&) = delete;
    Squatter& operator=(const Squatter&) = delete;
    ~Squatter()
    {
        for (const int fd : queued) {
            ::close(fd);
        }
        ::close(listener);
    }
    [[nodiscard]] bool full() const { return listener >= 0 && !queued.empty(); }
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A holder of the name that never takes a connection (this user's, or
// another's) holds up a start for half a second, which then runs without
// the check.
TEST(SingleInstance, AHolderThatNeverAnswersHoldsUpAStartForHalfASecond)
{
    const std::string name = uniqueName("squatted");
    const Squatter squatter(name);
    ASSERT_TRUE(squatter.full());
    Outcome outcome = Outcome::Claimed;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SingleInstance::claimIn(name, outcome, std::nullopt, "deal 5").has_value());
    EXPECT_EQ(outcome, Outcome::NoAnswer);
    EXPECT_LT(secondsSince(start), 1.0);

    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const std::string theirs = uniqueName("squatted-by-another");
    OtherUser other;
    std::optional<Squatter> held;
    ASSERT_TRUE(startAsOtherUser(other, [&] {
        held.emplace(theirs);
        return held->full();
    }));
    const auto again = std::chrono::steady_clock::now();
    EXPECT_FALSE(SingleInstance::claimIn(theirs, outcome, std::nullopt, "deal 5").has_value());
    EXPECT_EQ(outcome, Outcome::NoAnswer);
    EXPECT_LT(secondsSince(again), 1.0);
}

// Clients that say nothing or trickle their request byte by byte hold up
// nobody: a start's request comes through at once beside them, theirs are
// dropped (a second after their first byte at most), and once they are
// gone the name answers again.
TEST(SingleInstance, SlowAndSilentClientsHoldUpNobody)
{
    const std::string name = uniqueName("slow");
    Outcome outcome = Outcome::Unavailable;
    std::optional<SingleInstance> holder = SingleInstance::claimIn(name, outcome, std::nullopt);
    ASSERT_TRUE(holder.has_value());
    RaiseCounter counter;
    counter.listenOn(*holder);
    const AbstractAddress address(name);
    const auto connectOne = [&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return ::connect(fd, address.raw(), address.length) == 0 ? fd : (::close(fd), -1);
    };
    const int trickler = connectOne();
    ASSERT_GE(trickler, 0);
    std::atomic<bool> trickling{true};
    std::thread slow([&] {
        // "deal 1" one byte every 300 ms, never whole within a second.
        for (const char c : std::string("deal 1")) {
            if (!trickling || ::send(trickler, &c, 1, MSG_NOSIGNAL) != 1) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ::shutdown(trickler, SHUT_WR);
    });
    std::vector<int> silent;
    for (int i = 0; i < 10; ++i) {
        silent.push_back(connectOne());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SingleInstance::claimIn(name, outcome, std::nullopt, "deal 7").has_value());
    EXPECT_EQ(outcome, Outcome::AnotherRunning);
    EXPECT_TRUE(counter.waitFor(1, std::chrono::milliseconds(1000)));
    EXPECT_LT(secondsSince(start), 1.0);
    slow.join();
    for (const int fd : silent) {
        ::close(fd);
    }
    ::close(trickler);
    EXPECT_FALSE(counter.waitFor(2, std::chrono::milliseconds(500)));
    EXPECT_EQ(counter.requests(), (std::vector<std::string>{"deal 7"})) << "a request not whole within a second is dropped";

    // A flood of silent clients, more than are served at once: a start
    // waits at most half a second, and after them the name answers.
    std::vector<int> flood;
    for (int i = 0; i < 40; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(fd, address.raw(), address.length) == 0) {
            flood.push_back(fd);
        } else {
            ::close(fd);
        }
    }
    const auto flooded = std::chrono::steady_clock::now();
    (void)SingleInstance::claimIn(name, outcome, std::nullopt, "deal 8");
    EXPECT_LT(secondsSince(flooded), 1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    for (const int fd : flood) {
        ::close(fd);
    }
    EXPECT_FALSE(SingleInstance::claimIn(name, outcome, std::nullopt, "deal 9").has_value());
    EXPECT_EQ(outcome, Outcome::AnotherRunning);
    EXPECT_TRUE(counter.waitFor(2));
}

// Another account can take an abstract name first; the game must then still
// start, and another account's request must never raise our window.
TEST(SingleInstance, AnotherUserNeitherStopsTheGameNorRaisesIt)
{
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const std::string taken = uniqueName("taken");
    {
        OtherUser squatter;
        std::optional<SingleInstance> theirs;
        ASSERT_TRUE(startAsOtherUser(squatter, [&] {
            Outcome outcome = Outcome::Unavailable;
            theirs = SingleInstance::claimIn(taken, outcome, std::nullopt);
            return outcome == Outcome::Claimed;
        }));
        Outcome outcome = Outcome::Claimed;
        EXPECT_FALSE(SingleInstance::claimIn(taken, outcome, std::nullopt).has_value());
        EXPECT_EQ(outcome, Outcome::HeldByAnotherUser);
    }

    const std::string mine = uniqueName("mine");
    Outcome outcome = Outcome::Unavailable;
    std::optional<SingleInstance> ours = SingleInstance::claimIn(mine, outcome, std::nullopt);
    ASSERT_TRUE(ours.has_value());
    RaiseCounter counter;
    counter.listenOn(*ours);
    {
        OtherUser intruder;
        ASSERT_TRUE(startAsOtherUser(intruder, [&] {
            Outcome theirs = Outcome::Unavailable;
            return !SingleInstance::claimIn(mine, theirs, std::nullopt).has_value()
                && theirs == Outcome::HeldByAnotherUser;
        }));
    }
    EXPECT_FALSE(counter.waitFor(1, std::chrono::milliseconds(300))) << "another user's request raised the game";
    EXPECT_FALSE(SingleInstance::claimIn(mine, outcome, std::nullopt).has_value());
    EXPECT_EQ(outcome, Outcome::AnotherRunning);
    EXPECT_TRUE(counter.waitFor(1));
}

TEST(SingleInstance, OnlyAPrivateRuntimeFolderIsUsed)
{
    const kovani::test::TemporaryFolder folder{"kovani-runtime"};
    const std::filesystem::path dir = folder.path();
    ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
    EXPECT_TRUE(SingleInstance::isPrivateDirectory(dir));
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    EXPECT_FALSE(SingleInstance::isPrivateDirectory(dir)) << "others can look in";
    // Private again, so that being a link is the only reason left to refuse the path below.
    ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
    // The link lies beside the folder and not inside it, so the test removes it itself.
    std::filesystem::create_directory_symlink(dir, dir.string() + "-link");
    EXPECT_FALSE(SingleInstance::isPrivateDirectory(dir.string() + "-link"));
    std::filesystem::remove(dir.string() + "-link");
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(SingleInstance::isPrivateDirectory(dir / "file"));
    EXPECT_FALSE(SingleInstance::isPrivateDirectory(dir / "missing"));
    EXPECT_FALSE(SingleInstance::isPrivateDirectory("relative"));
}

// Puts an environment variable back as it was (the window tests in the
// same program need DISPLAY).
class RestoreVariable {
public:
    // Keeps a copy of the value, because the string `getenv` returns may change with the next
    // `setenv`. A variable that was not set leaves `saved_` empty, which is different from one set
    // to "". The name is kept as a pointer and must outlive the object, as a literal does.
    explicit RestoreVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name)) {
            saved_ = value;
        }
    }
    // A copy would restore the variable a second time, perhaps over a later change.
    RestoreVariable(const RestoreVariable&) = delete;
    RestoreVariable& operator=(const RestoreVariable&) = delete;
    ~RestoreVariable()
    {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(SingleInstance, SessionNameFollowsUserAndDisplay)
{
    const RestoreVariable display("DISPLAY");
    const RestoreVariable wayland("WAYLAND_DISPLAY");
    const std::string uid = std::to_string(::getuid());
    const struct {
        const char* display;
        const char* wayland;
        std::string expected;
    } cases[] = {
        {":0", nullptr, "kovani-" + uid + "-:0"},
        {":0.0", nullptr, "kovani-" + uid + "-:0"},  // the same display as ":0"
        {"unix:0", nullptr, "kovani-" + uid + "-:0"},
        {"unix:0.1", nullptr, "kovani-" + uid + "-:0"},
        {"unixhost:0", nullptr, "kovani-" + uid + "-unixhost:0"},
        {"localhost:10.1", "wayland-0", "kovani-" + uid + "-localhost:10"},
        {nullptr, "wayland-1", "kovani-" + uid + "-wayland-1"},
        {"", "", "kovani-" + uid + "-none"},
    };
    const auto set = [](const char* variable, const char* value) {
        if (value == nullptr) {
            ::unsetenv(variable);
        } else {
            ::setenv(variable, value, 1);
        }
    };
    for (const auto& c : cases) {
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(SingleInstance::sessionName(), c.expected);
    }
}

TEST(SdlBeep, ToneIsShortAudibleAndStartsAndEndsQuietly)
{
    const auto tone = sdl::SdlBeep::tone();
    // The length in whole milliseconds, rounded down, with one element for each sample.
    const auto ms = tone.size() * 1000 / sdl::SdlBeep::kSampleRate;
    EXPECT_GE(ms, 80u);
    EXPECT_LE(ms, 120u);
    const auto loudest = std::max_element(tone.begin(), tone.end());
    EXPECT_GT(*loudest, 5000);
    // A tone cut off at full swing clicks.
    EXPECT_LT(std::abs(tone.front()), 100);
    EXPECT_LT(std::abs(tone.back()), 100);
}

}  // namespace
