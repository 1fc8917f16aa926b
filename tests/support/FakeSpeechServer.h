// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small stand-in for Speech Dispatcher: it speaks enough SSIP on a Unix
// socket in a temporary folder for libspeechd to talk to it, and records
// every command and every phrase it is given. It serves on a thread of its
// own until it goes away. A silent one takes the connections and reads what
// comes but never answers, as a hung service does; one that falls silent
// answers only the client's name, and hangs once the client is connected.

#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kovani::test {

class FakeSpeechServer {
public:
    enum class Manner { Answers, Silent, FallsSilent };

    explicit FakeSpeechServer(Manner manner = Manner::Answers);
    FakeSpeechServer(const FakeSpeechServer&) = delete;
    FakeSpeechServer& operator=(const FakeSpeechServer&) = delete;
    ~FakeSpeechServer();

    // The value of SPEECHD_ADDRESS that reaches this server.
    [[nodiscard]] std::string address() const { return "unix_socket:" + socket_.string(); }

    // The phrases spoken so far, as the server took them (dot-unstuffed),
    // oldest first.
    [[nodiscard]] std::vector<std::string> phrases() const;
    // Waits until at least `count` phrases came or `timeout` passed, and
    // returns those that came.
    [[nodiscard]] std::vector<std::string> waitForPhrases(std::size_t count, std::chrono::milliseconds timeout) const;
    // Every command line received, without its line end, oldest first.
    [[nodiscard]] std::vector<std::string> commands() const;
    // How many CANCEL commands came.
    [[nodiscard]] int cancels() const;
    // How many clients connected.
    [[nodiscard]] int connections() const;
    // Forgets the phrases, commands and cancels so far.
    void clear();
    // Closes every client's connection, as a service that is stopped does.
    void dropClients();

private:
    struct Client;

    void serve();
    // Takes what the client sent so far; false when it asked to quit.
    bool take(Client& client);
    void handleCommand(Client& client, const std::string& line);

    Manner manner_;
    TemporaryFolder folder_{"kovani-speech"};
    std::filesystem::path socket_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> phrases_;
    std::vector<std::string> commands_;
    int cancels_ = 0;
    int connections_ = 0;
    bool dropRequested_ = false;
    int messageId_ = 0;

    std::thread thread_;
};

}  // namespace kovani::test
