// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A program's table of strings by number (LoadString).

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class StringTable {
public:
    StringTable() = default;
    StringTable(std::initializer_list<std::pair<const int, std::string>> entries) : strings_(entries) {}

    [[nodiscard]] std::optional<std::string_view> find(int id) const
    {
        const auto it = strings_.find(id);
        return it == strings_.end() ? std::nullopt : std::optional<std::string_view>(it->second);
    }

    // Copies string `id` into buffer (at most size - 1 characters and a
    // terminating zero); returns the number of characters copied, 0 when
    // there is no such string.
    int load(int id, char* buffer, int size) const
    {
        const auto text = find(id);
        if (!text || size <= 0) {
            if (size > 0) {
                buffer[0] = '\0';
            }
            return 0;
        }
        const std::size_t n = std::min(text->size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text->data(), n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }

private:
    std::map<int, std::string> strings_;
};

}  // namespace platform
