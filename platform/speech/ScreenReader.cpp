// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the desktop's screen reader is on, asked of the accessibility
// bus's status object on the session bus. The question never starts a
// service: no bus is launched for it, and the bus is told not to activate
// the accessibility service when it is not running.

#include "platform/speech/Speech.h"

#include <dbus/dbus.h>

#include <sys/stat.h>

#include <sys/socket.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

namespace {

struct ConnectionCloser {
    void operator()(DBusConnection* connection) const
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using ConnectionPtr = std::unique_ptr<DBusConnection, ConnectionCloser>;
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;

class Error {
public:
    Error() { dbus_error_init(&error_); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    ~Error() { dbus_error_free(&error_); }
    DBusError* get() { return &error_; }

private:
    DBusError error_;
};

// The session bus's address without the ways of reaching it that launch a
// bus (autolaunch:); the usual socket in the runtime folder when the
// environment names none.
std::string sessionBusAddress()
{
    const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (given == nullptr || *given == '\0') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat status {};
        if (runtime == nullptr || *runtime == '\0') {
            return {};
        }
        const std::string socket = std::string(runtime) + "/bus";
        if (::stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) {
            return {};
        }
        // The path is escaped as D-Bus addresses want it.
        char* escaped = dbus_address_escape_value(socket.c_str());
        std::string address = escaped != nullptr ? "unix:path=" + std::string(escaped) : std::string();
        dbus_free(escaped);
        return address;
    }
    std::string address;
    const std::string list = given;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        const std::string entry = list.substr(start, end - start);
        if (!entry.empty() && !entry.starts_with("autolaunch:")) {
            address += (address.empty() ? "" : ";") + entry;
        }
        start = end + 1;
    }
    return address;
}

// Shuts the connection's socket at the deadline unless dismissed first:
// libdbus waits without a limit while it authenticates with a bus that does
// not answer, whatever timeout its calls are given, and a shut socket ends
// that wait.
class Watchdog {
public:
    Watchdog(int socket, std::chrono::steady_clock::time_point deadline)
        : thread_([this, socket, deadline] {
              std::unique_lock lock(mutex_);
              if (!dismissed_.wait_until(lock, deadline, [this] { return done_; })) {
                  ::shutdown(socket, SHUT_RDWR);
              }
          })
    {
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        dismissed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable dismissed_;
    bool done_ = false;
    std::thread thread_;
};

int milliseconds(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

MessagePtr call(DBusConnection* connection, DBusMessage* message, std::chrono::steady_clock::time_point deadline)
{
    Error error;
    return MessagePtr(
        dbus_connection_send_with_reply_and_block(connection, message, milliseconds(deadline), error.get()));
}

}  // namespace

std::optional<bool> screenReaderEnabled(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const std::string address = sessionBusAddress();
    if (address.empty()) {
        return std::nullopt;
    }
    dbus_threads_init_default();
    Error error;
    ConnectionPtr connection(dbus_connection_open_private(address.c_str(), error.get()));
    if (!connection) {
        return std::nullopt;
    }
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    int socket = -1;
    if (!dbus_connection_get_socket(connection.get(), &socket)) {
        return std::nullopt;
    }
    // Dismissed before the connection closes its socket.
    const Watchdog watchdog(socket, deadline);

    // The bus wants Hello first; dbus_bus_register would wait for its
    // answer far longer than the caller allows.
    MessagePtr hello(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
    if (!hello || !call(connection.get(), hello.get(), deadline)) {
        return std::nullopt;
    }

    MessagePtr get(dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", DBUS_INTERFACE_PROPERTIES, "Get"));
    if (!get) {
        return std::nullopt;
    }
    const char* interface = "org.a11y.Status";
    const char* property = "ScreenReaderEnabled";
    if (!dbus_message_append_args(get.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                  DBUS_TYPE_INVALID)) {
        return std::nullopt;
    }
    dbus_message_set_auto_start(get.get(), FALSE);
    const MessagePtr reply = call(connection.get(), get.get(), deadline);
    if (!reply) {
        return std::nullopt;
    }
    DBusMessageIter top;
    DBusMessageIter variant;
    if (!dbus_message_iter_init(reply.get(), &top) || dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT) {
        return std::nullopt;
    }
    dbus_message_iter_recurse(&top, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN) {
        return std::nullopt;
    }
    dbus_bool_t enabled = FALSE;
    dbus_message_iter_get_basic(&variant, &enabled);
    return enabled != FALSE;
}

}  // namespace platform
