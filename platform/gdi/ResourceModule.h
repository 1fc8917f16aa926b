// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The resources compiled into a program: bitmaps and icons, found by number or
// by name. Names are matched whatever their letter case, as the classic
// resource loader did ("trophy" finds "TROPHY").

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

enum class ResourceKind : std::uint8_t { Bitmap, Icon };

struct ResourceEntry {
    ResourceKind kind;
    int id;                 // numeric id, or 0 for a resource known by name only
    std::string_view name;  // name, or empty for a resource known by number only
    std::span<const std::uint8_t> data;  // the file's bytes (a BMP file)
};

class ResourceModule {
public:
    explicit ResourceModule(std::span<const ResourceEntry> entries) : entries_(entries) {}

    [[nodiscard]] const ResourceEntry* find(ResourceKind kind, int id) const;
    [[nodiscard]] const ResourceEntry* find(ResourceKind kind, std::string_view name) const;
    [[nodiscard]] std::span<const ResourceEntry> entries() const { return entries_; }

private:
    std::span<const ResourceEntry> entries_;
};

}  // namespace platform
