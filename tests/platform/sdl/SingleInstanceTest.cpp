#include "platform/sdl/SingleInstance.h"

#include "platform/sdl/SdlBeep.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

using namespace platform;

namespace {

// A name of this test process alone, so that parallel runs never meet.
std::string uniqueName(const char* what) { return std::string("kovani-test-") + what + "-" + std::to_string(::getpid()); }

class RaiseCounter {
public:
    void raised()
    {
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    bool waitFor(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(SingleInstance, SecondClaimAsksTheFirstToRaise)
{
    const std::string name = uniqueName("raise");
    bool another = true;
    std::optional<SingleInstance> first = SingleInstance::claim(name, another);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(another);

    RaiseCounter counter;
    first->listen([&counter] { counter.raised(); });
    for (int start = 1; start <= 2; ++start) {
        std::optional<SingleInstance> second = SingleInstance::claim(name, another);
        EXPECT_FALSE(second.has_value());
        EXPECT_TRUE(another);
        EXPECT_TRUE(counter.waitFor(start)) << "start " << start;
    }
}

TEST(SingleInstance, NameIsFreeAgainOnceTheHolderIsGone)
{
    // Abstract sockets leave nothing behind: no stale lock after an end,
    // however it came about.
    const std::string name = uniqueName("free");
    bool another = false;
    {
        std::optional<SingleInstance> first = SingleInstance::claim(name, another);
        ASSERT_TRUE(first.has_value());
        first->listen([] {});
        std::optional<SingleInstance> moved = std::move(first);
    }
    std::optional<SingleInstance> again = SingleInstance::claim(name, another);
    EXPECT_TRUE(again.has_value());
    EXPECT_FALSE(another);
}

// Puts an environment variable back as it was (the window tests in the
// same program need DISPLAY).
class RestoreVariable {
public:
    explicit RestoreVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name)) {
            saved_ = value;
        }
    }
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
