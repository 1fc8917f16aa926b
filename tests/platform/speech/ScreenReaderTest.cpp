// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the screen reader is on, asked of a private session bus with a
// stand-in for the accessibility bus's status object on it: its answer when
// it gives one, and nothing, soon, when there is no bus, no such service or
// no answer.

#include "platform/speech/Speech.h"
#include "tests/support/TemporaryFolder.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A dbus-daemon of the session kind, listening in a folder of its own.
class PrivateBus {
public:
    // Starts the daemon as a child whose standard output is a pipe, and waits for the address line
    // it prints, so a bus that can be connected to is there once the constructor returns. If the
    // program can't be run, the child exits, the pipe closes and fgets gives null, which leaves
    // address_ empty instead of hanging.
    PrivateBus()
    {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        const std::string listen = "--address=unix:path=" + (folder_.path() / "bus").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            // Its complaint that as root it may not raise its file limit.
            ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address", listen.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char line[512] = {};
        FILE* from = ::fdopen(out[0], "r");
        if (from != nullptr && std::fgets(line, sizeof line, from) != nullptr) {
            address_ = line;
            while (!address_.empty() && address_.back() == '\n') {
                address_.pop_back();
            }
        }
        // Closes out[0] too, which the stream took over.
        if (from != nullptr) {
            std::fclose(from);
        }
        EXPECT_FALSE(address_.empty()) << "dbus-daemon (Debian's dbus-daemon) did not start";
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus()
    {
        // After a failed fork pid_ is -1, and kill with -1 would signal every process this user
        // may signal. Otherwise the wait makes sure the daemon has ended before folder_ is
        // destroyed.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    [[nodiscard]] const std::string& address() const { return address_; }

private:
    kovani::test::TemporaryFolder folder_{"kovani-bus"};
    pid_t pid_ = -1;
    std::string address_;
};

enum class Answer { Enabled, Disabled, NotABoolean, Never };

// The accessibility bus's status object as a service on `bus`, answering
// every Get in one way, from a thread of its own.
class StatusService {
public:
    // Connects, registers and takes the name on the caller's thread, and only then starts the
    // serving thread. A test can therefore ask as soon as the object exists, and the two threads
    // don't use the connection at once.
    StatusService(const std::string& bus, Answer answer) : answer_(answer)
    {
        DBusError error;
        dbus_error_init(&error);
        connection_ = dbus_connection_open_private(bus.c_str(), &error);
        EXPECT_NE(connection_, nullptr) << error.message;
        EXPECT_TRUE(dbus_bus_register(connection_, &error)) << error.message;
        // With DO_NOT_QUEUE a name that is already held fails the expectation at once, rather than
        // leaving this service waiting in line for it.
        EXPECT_EQ(dbus_bus_request_name(connection_, "org.a11y.Bus", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error),
                  DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);
        dbus_error_free(&error);
        thread_ = std::thread([this] { serve(); });
    }
    StatusService(const StatusService&) = delete;
    StatusService& operator=(const StatusService&) = delete;
    ~StatusService()
    {
        // The thread must be joined before the connection is closed, as serve uses it until then.
        // It sees the flag after at most about 20 ms without traffic. A private connection has to
        // be closed by its owner before the last unref.
        stopping_ = true;
        thread_.join();
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }

private:
    void serve()
    {
        // The short timeout lets the loop look at stopping_ regularly, and a lost connection ends
        // it as well. One read may bring several messages, so the inner loop empties the queue.
        while (!stopping_ && dbus_connection_read_write(connection_, 20)) {
            while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
                // For Never the call is taken off the queue and dropped without even an error, so
                // the caller has to run into its own time limit.
                if (dbus_message_is_method_call(message, DBUS_INTERFACE_PROPERTIES, "Get") &&
                    answer_ != Answer::Never) {
                    reply(message);
                }
                dbus_message_unref(message);
            }
        }
    }

    void reply(DBusMessage* call)
    {
        const char* interface = "";
        const char* property = "";
        // If the arguments aren't two strings, at least the property stays empty and the call gets
        // the error below. The strings belong to the message and are valid only as long as it is.
        dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                              DBUS_TYPE_INVALID);
        DBusMessage* reply = nullptr;
        // Any other interface, property or path gets an error, so a question put wrongly can't
        // pass for a true or false answer.
        if (std::strcmp(interface, "org.a11y.Status") != 0 || std::strcmp(property, "ScreenReaderEnabled") != 0 ||
            std::strcmp(dbus_message_get_path(call), "/org/a11y/bus") != 0) {
            reply = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
        } else {
            reply = dbus_message_new_method_return(call);
            DBusMessageIter top;
            DBusMessageIter variant;
            // Get returns its value inside a variant, whose declared signature must match what is
            // appended, and which must be closed before the message is sent.
            dbus_message_iter_init_append(reply, &top);
            if (answer_ == Answer::NotABoolean) {
                const char* text = "yes";
                dbus_message_iter_open_container(&top, DBUS_TYPE_VARIANT, DBUS_TYPE_STRING_AS_STRING, &variant);
                dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &text);
            } else {
                // libdbus reads a boolean through the pointer as a 32-bit dbus_bool_t, so a
                // one-byte C++ bool would not do here.
                const dbus_bool_t enabled = answer_ == Answer::Enabled ? TRUE : FALSE;
                dbus_message_iter_open_container(&top, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING, &variant);
                dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &enabled);
            }
            dbus_message_iter_close_container(&top, &variant);
        }
        dbus_connection_send(connection_, reply, nullptr);
        // Sending only queues the reply; the flush writes it out now instead of at a later turn of
        // the serve loop.
        dbus_connection_flush(connection_);
        dbus_message_unref(reply);
    }

    Answer answer_;
    DBusConnection* connection_ = nullptr;
    // Atomic because the destructor sets it while the serving thread reads it.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// screenReaderEnabled is given no address, so the tests choose its bus through the environment.
void useBus(const std::string& address) { ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1); }

TEST(ScreenReaderTest, TheStatusServiceAnswers)
{
    const struct {
        const char* name;
        Answer answer;
        std::optional<bool> enabled;
    } cases[] = {
        {"on", Answer::Enabled, true},
        {"off", Answer::Disabled, false},
        {"not a boolean", Answer::NotABoolean, std::nullopt},
    };
    PrivateBus bus;
    useBus(bus.address());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one case only, so each case has its own holder of the bus name on the shared
        // daemon.
        const StatusService service(bus.address(), c.answer);
        EXPECT_EQ(screenReaderEnabled(2s), c.enabled);
    }
}

// Each of these must give nothing within the time allowed, and launch nothing.
TEST(ScreenReaderTest, NoBusNoServiceAndNoAnswerGiveNothingSoon)
{
    PrivateBus bus;
    kovani::test::TemporaryFolder folder("kovani-bus");
    // A socket that takes connections and never answers, as a hung bus.
    const std::string hung = (folder.path() / "hung").string();
    // The kernel completes connections to a listening socket up to its backlog without any accept,
    // so a client gets through and then waits for a greeting that never comes.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies one byte less than the array holds, so the zeroed last byte still ends the path.
    std::strncpy(address.sun_path, hung.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);

    const struct {
        const char* name;
        std::string bus;
        bool runtimeFolder;  // XDG_RUNTIME_DIR set, to a folder without a bus
        std::optional<Answer> service;
        // The call below may take 500 ms. A bound of 200 ms thus demands that the failure is
        // noticed without waiting that out, while 900 ms allows the full wait and 400 ms to spare.
        std::chrono::milliseconds within;
    } cases[] = {
        {"no bus at the address", "unix:path=" + (folder.path() / "none").string(), false, std::nullopt, 200ms},
        {"no address and no bus in the runtime folder", "", true, std::nullopt, 200ms},
        {"only a bus that would be launched", "autolaunch:", false, std::nullopt, 200ms},
        {"a bus that never answers", "unix:path=" + hung, false, std::nullopt, 900ms},
        {"no status service on the bus", bus.address(), false, std::nullopt, 200ms},
        {"a status service that never answers", bus.address(), false, Answer::Never, 900ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty bus means the variable is removed, not set to an empty string.
        if (c.bus.empty()) {
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        } else {
            useBus(c.bus);
        }
        if (c.runtimeFolder) {
            ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        std::optional<StatusService> service;
        if (c.service) {
            service.emplace(bus.address(), *c.service);
        }
        // Read after the service is up, so that its setup doesn't count towards the time allowed.
        const auto start = Clock::now();
        EXPECT_EQ(screenReaderEnabled(500ms), std::nullopt);
        EXPECT_LT(Clock::now() - start, c.within);
    }
    ::close(listener);
}

}  // namespace
}  // namespace platform
