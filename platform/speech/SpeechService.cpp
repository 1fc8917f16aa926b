// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/SpeechService.h"

#include <libspeechd.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

namespace {

// How long one answer of an open connection may take before the connection
// is taken as hung and dropped.
constexpr int answerSeconds = 2;
// How long the destructor lets the worker end by itself, after a QUIT, and
// how long at all.
constexpr auto politeEnd = std::chrono::milliseconds(300);
constexpr auto lastEnd = std::chrono::milliseconds(1000);

// Appends the UTF-8 sequence that starts at `at`, or U+FFFD for a byte that
// starts none; returns where the next one starts.
std::size_t appendCharacter(std::string_view text, std::size_t at, std::string& out)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
        out += (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') || lead == 0x7f ? ' ' : static_cast<char>(lead);
        return at + 1;
    }
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    }
    bool valid = length > 0 && at + length <= text.size();
    for (std::size_t i = 1; valid && i < length; ++i) {
        valid = (byte(at + i) & 0xc0u) == 0x80u;
        code = (code << 6) | (byte(at + i) & 0x3fu);
    }
    // Overlong forms, UTF-16 surrogates and what lies past U+10FFFF.
    static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || code < least[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
        out += "\xef\xbf\xbd";
        return at + 1;
    }
    out.append(text.substr(at, length));
    return at + length;
}

}  // namespace

std::string speakableText(std::string_view phrase)
{
    std::string out;
    out.reserve(phrase.size());
    for (std::size_t at = 0; at < phrase.size();) {
        at = appendCharacter(phrase, at, out);
    }
    return out;
}

struct SpeechService::Shared {
    std::string clientName;
    SpeechTrouble trouble;

    std::mutex mutex;
    std::condition_variable work;      // the worker waits on it for phrases
    std::condition_variable progress;  // handed over, or the worker ended
    std::deque<std::string> queue;     // an empty phrase only cuts off
    std::uint64_t said = 0;
    std::uint64_t handled = 0;
    bool failed = false;    // the service could not be reached: phrases are dropped
    bool stopping = false;  // the object is going away
    bool finished = false;  // the worker has closed the connection
    int socket = -1;        // the open connection's socket, or -1

    // Held while the trouble is reported, so that a destructor that leaves
    // the worker behind knows no report comes after it.
    std::mutex troubleMutex;
    bool abandoned = false;
};

namespace {

using Shared = std::shared_ptr<SpeechService::Shared>;

// The connection, closed when it goes; its socket is known to the
// destructor so that it can wake a worker waiting on a hung service.
class Connection {
public:
    explicit Connection(SpeechService::Shared& shared) : shared_(shared) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }

    [[nodiscard]] bool open() const { return spd_ != nullptr; }

    // Connects; on failure returns libspeechd's words for why.
    [[nodiscard]] std::optional<std::string> connect()
    {
        char* error = nullptr;
        // libspeechd takes the address from SPEECHD_ADDRESS, or the usual
        // socket. It starts the service where it is installed, but only for
        // the usual socket: a service started there would not serve at an
        // address named.
        const int autospawn = std::getenv("SPEECHD_ADDRESS") == nullptr ? 1 : 0;
        spd_ = spd_open2(shared_.clientName.c_str(), "main", nullptr, SPD_MODE_SINGLE, nullptr, autospawn, &error);
        if (spd_ == nullptr) {
            std::string reason = error != nullptr && *error != '\0' ? error : "no reason given";
            std::free(error);
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) {
                reason.pop_back();
            }
            return reason;
        }
        std::free(error);
        const timeval limit{answerSeconds, 0};
        ::setsockopt(spd_->socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(spd_->socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        std::lock_guard lock(shared_.mutex);
        shared_.socket = spd_->socket;
        return std::nullopt;
    }

    // Cuts off what is being said and says `phrase`; false when the
    // connection failed on the way.
    [[nodiscard]] bool speak(const std::string& phrase)
    {
        if (spd_cancel(spd_) != 0) {
            return false;
        }
        // Text: a message of the desktop's screen reader may cut ours off.
        return phrase.empty() || spd_say(spd_, SPD_TEXT, phrase.c_str()) >= 0;
    }

    void close()
    {
        if (spd_ == nullptr) {
            return;
        }
        {
            // The socket is forgotten before it closes, so that the
            // destructor never shuts down a descriptor reused meanwhile.
            std::lock_guard lock(shared_.mutex);
            shared_.socket = -1;
        }
        spd_close(std::exchange(spd_, nullptr));
    }

private:
    SpeechService::Shared& shared_;
    SPDConnection* spd_ = nullptr;
};

void report(SpeechService::Shared& shared, const std::string& reason)
{
    std::lock_guard lock(shared.troubleMutex);
    if (!shared.abandoned && shared.trouble) {
        shared.trouble(reason);
    }
}

bool stopping(SpeechService::Shared& shared)
{
    std::lock_guard lock(shared.mutex);
    return shared.stopping;
}

void runWorker(const Shared& shared)
{
    Connection connection(*shared);
    for (;;) {
        std::string phrase;
        {
            std::unique_lock lock(shared->mutex);
            shared->work.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->stopping) {
                break;
            }
            phrase = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        std::optional<std::string> trouble;
        bool failed = false;
        if (!connection.open()) {
            trouble = connection.connect();
            failed = trouble.has_value();
            if (failed) {
                trouble = "The speech service cannot be reached: " + *trouble;
            }
        }
        if (!failed && !connection.speak(phrase)) {
            // The service went away or stopped answering (or the destructor
            // shut the socket): one new connection, and the phrase once more.
            connection.close();
            if (!stopping(*shared)) {
                failed = connection.connect().has_value() || !connection.speak(phrase);
            }
            if (failed) {
                connection.close();
                trouble = "The speech service stopped answering.";
            }
        }
        // The trouble is told before the phrase counts as handled, so that
        // whoever waits for the phrases finds it told.
        if (trouble) {
            report(*shared, *trouble);
        }
        {
            std::lock_guard lock(shared->mutex);
            if (failed) {
                shared->failed = true;
                shared->handled = shared->said;
                shared->queue.clear();
            } else {
                ++shared->handled;
            }
            shared->progress.notify_all();
        }
    }
    connection.close();
    std::lock_guard lock(shared->mutex);
    shared->finished = true;
    shared->progress.notify_all();
}

// Signals meant for the game are not taken by the worker; a write to a
// service that went away fails there instead of ending the game (SIGPIPE).
class WorkerSignalMask {
public:
    WorkerSignalMask()
    {
        sigset_t blocked;
        sigfillset(&blocked);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT}) {
            sigdelset(&blocked, fault);
        }
        pthread_sigmask(SIG_BLOCK, &blocked, &saved_);
    }
    WorkerSignalMask(const WorkerSignalMask&) = delete;
    WorkerSignalMask& operator=(const WorkerSignalMask&) = delete;
    ~WorkerSignalMask() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

private:
    sigset_t saved_{};
};

}  // namespace

SpeechService::SpeechService(std::string clientName, SpeechTrouble trouble) : shared_(std::make_shared<Shared>())
{
    shared_->clientName = std::move(clientName);
    shared_->trouble = std::move(trouble);
    const WorkerSignalMask mask;
    worker_ = std::thread([shared = shared_] { runWorker(shared); });
}

SpeechService::~SpeechService()
{
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->work.notify_all();
    bool ended = shared_->progress.wait_for(lock, politeEnd, [&] { return shared_->finished; });
    if (!ended) {
        // The worker waits on the service: a shut socket wakes it.
        if (shared_->socket >= 0) {
            ::shutdown(shared_->socket, SHUT_RDWR);
        }
        ended = shared_->progress.wait_for(lock, lastEnd - politeEnd, [&] { return shared_->finished; });
    }
    lock.unlock();
    if (ended) {
        worker_.join();
        return;
    }
    // Still connecting to a service that does not answer: the worker keeps
    // what it needs and ends when the service does, with no report.
    {
        std::lock_guard troubleLock(shared_->troubleMutex);
        shared_->abandoned = true;
    }
    worker_.detach();
}

void SpeechService::say(std::string_view phrase)
{
    std::string text = speakableText(phrase);
    std::lock_guard lock(shared_->mutex);
    if (shared_->failed) {
        return;
    }
    if (shared_->queue.size() >= queueLimit) {
        shared_->queue.pop_front();
        ++shared_->handled;
    }
    shared_->queue.push_back(std::move(text));
    ++shared_->said;
    shared_->work.notify_one();
}

void SpeechService::stop()
{
    std::lock_guard lock(shared_->mutex);
    if (shared_->failed) {
        return;
    }
    shared_->handled += shared_->queue.size();
    shared_->queue.clear();
    shared_->queue.emplace_back();
    ++shared_->said;
    shared_->work.notify_one();
}

bool SpeechService::waitUntilHandedOver(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(shared_->mutex);
    return shared_->progress.wait_for(lock, timeout, [&] { return shared_->handled == shared_->said; });
}

std::unique_ptr<Speech> openSpeechService(std::string clientName, SpeechTrouble trouble)
{
    return std::make_unique<SpeechService>(std::move(clientName), std::move(trouble));
}

}  // namespace platform
