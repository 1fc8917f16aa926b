// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Watches a folder through inotify and counts what happens to the files in
// it: how often a file was opened, created or renamed into place. Tests use
// it to see how many times a file was read and replaced.

#include "platform/files/UniqueFd.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kovani::test {

class FolderWatch {
public:
    struct Event {
        std::uint32_t mask = 0;
        std::string name;  // the file's name within the folder
    };

    explicit FolderWatch(const std::filesystem::path& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_TRUE(fd_.valid()) << "cannot watch " << folder;
        EXPECT_GE(::inotify_add_watch(fd_.get(), folder.c_str(), IN_OPEN | IN_CREATE | IN_MOVED_TO), 0)
            << "cannot watch " << folder;
    }

    // Every event so far, oldest first.
    const std::vector<Event>& events()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_.get(), buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                events_.push_back({event->mask, event->len > 0 ? std::string(event->name) : std::string()});
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events_;
    }

    // How many events of a kind (IN_OPEN, IN_CREATE, IN_MOVED_TO) came to the
    // file of that name, or to any file when the name is empty.
    int count(std::uint32_t kind, std::string_view name = {})
    {
        int n = 0;
        for (const Event& event : events()) {
            n += (event.mask & kind) != 0 && (name.empty() || event.name == name) ? 1 : 0;
        }
        return n;
    }

private:
    platform::UniqueFd fd_;
    std::vector<Event> events_;
};

}  // namespace kovani::test
