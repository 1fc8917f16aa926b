// SPDX-License-Identifier: GPL-3.0-or-later
// The speech backend against a stand-in for Speech Dispatcher: phrases reach
// it whole and in order, each cut off by the next; a service that hangs
// never holds up the caller or the end; one that is not there is reported
// once.

#include "platform/speech/SpeechService.h"
#include "tests/support/FakeSpeechServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

// libspeechd (0.11) keeps a copy of a string when its spd_open2 fails; the
// leak checker of the sanitizer build is told it is theirs. GLib has no frame
// pointers, so only the slow unwinding of each allocation finds spd_open2
// in its stack.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:spd_open2\n";
}

namespace platform {
namespace {

using namespace std::chrono_literals;
using kovani::test::FakeSpeechServer;
using Clock = std::chrono::steady_clock;

// The trouble reports a Speech gave, safe to read from the test's thread.
class Troubles {
public:
    SpeechTrouble callback()
    {
        return [this](const std::string& reason) {
            std::lock_guard lock(mutex_);
            reasons_.push_back(reason);
        };
    }
    std::vector<std::string> reasons()
    {
        std::lock_guard lock(mutex_);
        return reasons_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> reasons_;
};

void useAddress(const std::string& address) { ::setenv("SPEECHD_ADDRESS", address.c_str(), 1); }

// The CANCEL and SPEAK commands, in the order they came, as C and S.
std::string cancelsAndSpeaks(const std::vector<std::string>& commands)
{
    std::string order;
    for (const std::string& command : commands) {
        if (command.starts_with("CANCEL")) {
            order += 'C';
        } else if (command == "SPEAK" || command == "speak") {
            order += 'S';
        }
    }
    return order;
}

TEST(SpeechServiceTest, PhrasesArriveWholeAndInOrder)
{
    FakeSpeechServer server;
    useAddress(server.address());
    Troubles troubles;
    SpeechService speech("kovani", troubles.callback());
    const std::vector<std::string> phrases = {
        "Nine of hearts on the ten of spades",
        "Dame de c\xc5\x93ur \xe2\x80\x93 10 \xe2\x99\xa0",
        "first line\nsecond line\r\nthird line",
        ".starts with a dot",
        "a line\r\n.\r\nof one dot, and one\r\n..of two",
        "ends in a dot line\r\n.",
    };
    for (const std::string& phrase : phrases) {
        speech.say(phrase);
    }
    ASSERT_TRUE(speech.waitUntilHandedOver(5s));
    EXPECT_EQ(server.waitForPhrases(phrases.size(), 5s), phrases);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(troubles.reasons().empty());
}

TEST(SpeechServiceTest, EachPhraseCutsOffThePreviousAndStopOnlyCutsOff)
{
    FakeSpeechServer server;
    useAddress(server.address());
    SpeechService speech("kovani", nullptr);
    // Each handed over before the next, so that none is dropped from the
    // queue by the stop after it.
    for (const std::string_view phrase : {"one", "two", "", "three"}) {
        if (phrase.empty()) {
            speech.stop();
        }
        speech.say(phrase);
        ASSERT_TRUE(speech.waitUntilHandedOver(5s));
    }
    EXPECT_EQ(cancelsAndSpeaks(server.commands()), "CSCSCCCS");
    EXPECT_EQ(server.phrases(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(SpeechServiceTest, BytesThatAreNotTextArriveAsReplacements)
{
    FakeSpeechServer server;
    useAddress(server.address());
    SpeechService speech("kovani", nullptr);
    speech.say(std::string_view("ten\xff of\0 clubs\x1b", 15));
    ASSERT_TRUE(speech.waitUntilHandedOver(5s));
    EXPECT_EQ(server.waitForPhrases(1, 5s), (std::vector<std::string>{"ten\xef\xbf\xbd of  clubs "}));
}

TEST(SpeechServiceTest, SpeakableTextKeepsUtf8AndReplacesTheRest)
{
    const std::string replacement = "\xef\xbf\xbd";
    const struct {
        std::string given;
        std::string spoken;
    } cases[] = {
        {"plain\ttext\r\n", "plain\ttext\r\n"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x82\xa1", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x82\xa1"},  // two, three, four bytes
        {"\xc0\xaf", replacement + replacement},                                          // an overlong slash
        {"\xe0\x80\xaf", replacement + replacement + replacement},                        // overlong in three
        {"\xed\xa0\x80", replacement + replacement + replacement},                        // a UTF-16 surrogate
        {"\xf4\x90\x80\x80", replacement + replacement + replacement + replacement},      // past U+10FFFF
        {"cut \xe2\x82", "cut " + replacement + replacement},                             // cut short at the end
        {"\xe2x", replacement + "x"},                                                     // cut short by ASCII
        {std::string("a\0b\x7f", 4), "a b "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(speakableText(c.given), c.spoken) << c.given;
    }
}

TEST(SpeechServiceTest, AServiceThatIsNotThereIsReportedOnceAndThePhrasesAreDropped)
{
    kovani::test::TemporaryFolder folder("kovani-speech");
    useAddress("unix_socket:" + (folder.path() / "none.sock").string());
    Troubles troubles;
    SpeechService speech("kovani", troubles.callback());
    speech.say("one");
    ASSERT_TRUE(speech.waitUntilHandedOver(5s));
    for (int i = 0; i < 3; ++i) {
        speech.say("more");
        speech.stop();
    }
    EXPECT_TRUE(speech.waitUntilHandedOver(1s));
    const std::vector<std::string> reasons = troubles.reasons();
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_TRUE(reasons[0].starts_with("The speech service cannot be reached: ")) << reasons[0];
    EXPECT_GT(reasons[0].size(), std::string("The speech service cannot be reached: ").size());
}

TEST(SpeechServiceTest, AServiceThatWentAwayIsConnectedToAgain)
{
    FakeSpeechServer server;
    useAddress(server.address());
    Troubles troubles;
    SpeechService speech("kovani", troubles.callback());
    speech.say("one");
    ASSERT_EQ(server.waitForPhrases(1, 5s).size(), 1u);
    server.dropClients();
    speech.say("two");
    ASSERT_TRUE(speech.waitUntilHandedOver(5s));
    EXPECT_EQ(server.waitForPhrases(2, 5s), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(server.connections(), 2);
    EXPECT_TRUE(troubles.reasons().empty());
}

// A service that takes the connection and never answers, while it connects
// or after: say() returns at once and the end takes about a second at most.
TEST(SpeechServiceTest, AHungServiceHoldsUpNeitherTheCallerNorTheEnd)
{
    for (const auto manner : {FakeSpeechServer::Manner::Silent, FakeSpeechServer::Manner::FallsSilent}) {
        SCOPED_TRACE(manner == FakeSpeechServer::Manner::Silent ? "silent" : "falls silent");
        FakeSpeechServer server(manner);
        useAddress(server.address());
        Troubles troubles;
        Clock::duration saying{};
        Clock::time_point ending;
        {
            SpeechService speech("kovani", troubles.callback());
            const auto start = Clock::now();
            for (int i = 0; i < 100; ++i) {
                speech.say("ten of diamonds");
            }
            saying = Clock::now() - start;
            EXPECT_FALSE(speech.waitUntilHandedOver(300ms));
            ending = Clock::now();
        }
        const Clock::duration end = Clock::now() - ending;
        EXPECT_LT(saying, 100ms);
        EXPECT_LT(end, 1500ms);
        EXPECT_GE(server.connections(), 1);
        EXPECT_TRUE(troubles.reasons().empty());
    }
}

}  // namespace
}  // namespace platform
