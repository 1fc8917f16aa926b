// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/ResourceModule.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Finds resources by walking the entry table in order and returning the first match of the right
// kind, by number or by name. The result points into the caller's table, or is null when nothing
// matches.
bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x))
                   == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

const ResourceEntry* ResourceModule::find(ResourceKind kind, int id) const
{
    for (const ResourceEntry& entry : entries_) {
        // Name-only entries all carry id 0, so asking for 0 finds nothing instead of the first of
        // them.
        if (entry.kind == kind && entry.id == id && id != 0) {
            return &entry;
        }
    }
    return nullptr;
}

const ResourceEntry* ResourceModule::find(ResourceKind kind, std::string_view name) const
{
    for (const ResourceEntry& entry : entries_) {
        if (entry.kind == kind && !entry.name.empty() && sameNameIgnoringCase(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace platform
