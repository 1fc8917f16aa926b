// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/FakeSpeechServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>

namespace kovani::test {

// A single thread runs serve() and alone owns the list of clients; it polls the listener, the wake
// pipe and the clients' sockets. Bytes received gather in a client's `in` until take() can cut a
// whole command line or a whole SPEAK text from them, and handleCommand() records and answers the
// commands. The records are shared with the callers' threads under mutex_, and changed_ tells
// waiters of new ones. Callers reach the serving thread by a byte in the wake pipe: 'd' to drop
// the clients, 'q' to end.
struct FakeSpeechServer::Client {
    int fd = -1;
    std::string in;       // received and not yet taken
    bool inData = false;  // between SPEAK's answer and the lone "."
};

namespace {

// send() may take only part of the text, so this goes on from `done`. MSG_NOSIGNAL turns a closed
// peer into an error instead of a SIGPIPE that would end the test program; the rest of the text is
// then given up without a report.
void writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// The data of a SPEAK as the sender meant it: a line that starts with a dot
// came with a second dot before it.
std::string unstuffed(std::string data)
{
    if (data.starts_with("..")) {
        data.erase(0, 1);
    }
    // In "a\r\n..b" the match is at 1, the dot at 3 goes, and the search resumes at 4, past the
    // dot that stays. So a line loses one dot at most. The first line has no line end before it
    // and is handled above.
    for (std::size_t at = 0; (at = data.find("\r\n..", at)) != std::string::npos; at += 3) {
        data.erase(at + 2, 1);
    }
    return data;
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return text;
}

}  // namespace

FakeSpeechServer::FakeSpeechServer(Manner manner) : manner_(manner), socket_(folder_.path() / "speechd.sock")
{
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_.string();
    EXPECT_LT(path.size(), sizeof address.sun_path) << path;
    // The last byte is never written and stays zero from the initialisation, so the path is
    // terminated even when it is too long.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    EXPECT_EQ(::listen(listener_, 8), 0) << std::strerror(errno);
    // Non-blocking, so that serve() can read the pipe until it is empty without getting stuck
    // there.
    EXPECT_EQ(::pipe2(wake_, O_CLOEXEC | O_NONBLOCK), 0);
    // Started last: the socket already listens, so a client can connect as soon as the constructor
    // returns.
    thread_ = std::thread([this] { serve(); });
}

FakeSpeechServer::~FakeSpeechServer()
{
    const char quit = 'q';
    (void)!::write(wake_[1], &quit, 1);
    // The thread polls these descriptors until it has seen the 'q', so they are closed only after
    // it ended.
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::vector<std::string> FakeSpeechServer::phrases() const
{
    std::lock_guard lock(mutex_);
    return phrases_;
}

std::vector<std::string> FakeSpeechServer::waitForPhrases(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // `count` is the total since the last clear(), not the number of further phrases; if they are
    // already there, this returns at once.
    changed_.wait_for(lock, timeout, [&] { return phrases_.size() >= count; });
    return phrases_;
}

std::vector<std::string> FakeSpeechServer::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

int FakeSpeechServer::cancels() const
{
    std::lock_guard lock(mutex_);
    return cancels_;
}

int FakeSpeechServer::connections() const
{
    std::lock_guard lock(mutex_);
    return connections_;
}

void FakeSpeechServer::clear()
{
    std::lock_guard lock(mutex_);
    phrases_.clear();
    commands_.clear();
    // connections_ and messageId_ run on, so message ids do not start again after a clear.
    cancels_ = 0;
}

void FakeSpeechServer::dropClients()
{
    {
        std::lock_guard lock(mutex_);
        dropRequested_ = true;
    }
    const char drop = 'd';
    (void)!::write(wake_[1], &drop, 1);
    std::unique_lock lock(mutex_);
    // serve() resets the flag after closing the sockets, so the connections are gone when this
    // returns.
    changed_.wait(lock, [this] { return !dropRequested_; });
}

void FakeSpeechServer::serve()
{
    std::list<Client> clients;
    for (;;) {
        // Built anew each round: slot 0 is the listener, slot 1 the wake pipe, and the clients
        // follow from 2 in list order.
        std::vector<pollfd> polled{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (const Client& client : clients) {
            polled.push_back({client.fd, POLLIN, 0});
        }
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (polled[1].revents != 0) {
            char wakes[16];
            bool quit = false;
            for (ssize_t n; (n = ::read(wake_[0], wakes, sizeof wakes)) > 0;) {
                quit = quit || std::find(wakes, wakes + n, 'q') != wakes + n;
            }
            std::lock_guard lock(mutex_);
            if (quit || dropRequested_) {
                for (const Client& client : clients) {
                    ::close(client.fd);
                }
                clients.clear();
                dropRequested_ = false;
                changed_.notify_all();
            }
            if (quit) {
                return;
            }
            // The clients may be gone and `polled` out of date. Input left unread is reported
            // again by the next poll.
            continue;
        }
        if (polled[0].revents & POLLIN) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                clients.push_back({fd, {}, false});
                std::lock_guard lock(mutex_);
                ++connections_;
            }
        }
        // `index` follows `polled`, so it advances even when a client is erased. A client accepted
        // in this round lies past the end of `polled` and waits for the next one.
        std::size_t index = 2;
        for (auto it = clients.begin(); it != clients.end(); ++index) {
            bool keep = true;
            if (index < polled.size() && polled[index].fd == it->fd && polled[index].revents != 0) {
                char buffer[4096];
                const ssize_t n = ::recv(it->fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    keep = false;
                } else {
                    it->in.append(buffer, static_cast<std::size_t>(n));
                    keep = take(*it);
                }
            }
            if (keep) {
                ++it;
            } else {
                ::close(it->fd);
                it = clients.erase(it);
            }
        }
    }
}

bool FakeSpeechServer::take(Client& client)
{
    // One read may bring half a line or several commands, so this goes on until what is left is
    // incomplete.
    for (;;) {
        if (client.inData) {
            std::string data;
            // An empty text: its dot follows the SPEAK line directly, whose line end has already
            // been taken, so the longer pattern below would not match.
            if (client.in.starts_with(".\r\n")) {
                client.in.erase(0, 3);
            } else if (const std::size_t end = client.in.find("\r\n.\r\n"); end != std::string::npos) {
                data = unstuffed(client.in.substr(0, end));
                // For "Hi\r\n.\r\n" `end` is 2 and 7 characters go: the text and the five of the
                // end mark.
                client.in.erase(0, end + 5);
            } else {
                return true;
            }
            client.inData = false;
            int id = 0;
            {
                std::lock_guard lock(mutex_);
                phrases_.push_back(data);
                id = ++messageId_;
                changed_.notify_all();
            }
            if (manner_ == Manner::Answers) {
                writeAll(client.fd, "225-" + std::to_string(id) + "\r\n225 OK MESSAGE QUEUED\r\n");
            }
            continue;
        }
        const std::size_t end = client.in.find('\n');
        if (end == std::string::npos) {
            return true;
        }
        std::string line = client.in.substr(0, end);
        client.in.erase(0, end + 1);
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        handleCommand(client, line);
        // Checked after handleCommand(), so that QUIT is recorded and answered before serve()
        // closes the socket.
        if (upper(line) == "QUIT") {
            return false;
        }
    }
}

void FakeSpeechServer::handleCommand(Client& client, const std::string& line)
{
    const std::string command = upper(line);
    std::string answer;
    if (command == "SPEAK") {
        client.inData = true;
        answer = "230 OK RECEIVING DATA";
    } else if (command.starts_with("CANCEL")) {
        answer = "210 OK CANCELED";
    } else if (command.starts_with("STOP")) {
        answer = "210 OK STOPPED";
    } else if (command == "QUIT") {
        answer = "231 HAPPY HACKING";
    } else if (command.starts_with("SET") && command.find("CLIENT_NAME") != std::string::npos) {
        answer = "208 OK CLIENT NAME SET";
    } else if (command.starts_with("SET") && command.find("PRIORITY") != std::string::npos) {
        answer = "202 OK PRIORITY SET";
    } else if (command.starts_with("SET")) {
        answer = "203 OK SET";
    } else {
        answer = "200 OK";
    }
    {
        // Recorded before the answer goes out, so a client that has its answer finds the command
        // in commands().
        std::lock_guard lock(mutex_);
        commands_.push_back(line);
        if (command.starts_with("CANCEL")) {
            ++cancels_;
        }
        changed_.notify_all();
    }
    if (manner_ == Manner::Answers || (manner_ == Manner::FallsSilent && command.find("CLIENT_NAME") != std::string::npos)) {
        writeAll(client.fd, answer + "\r\n");
    }
}

}  // namespace kovani::test
