// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The help files the viewer has read, kept parsed between requests: the
// game's help file (read again only when a request names another path) and
// the built-in page on using help.

#include "platform/help/HelpFile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class HelpFileCache {
public:
    // The parsed file at `path`; on failure nothing, with the reason (which
    // starts with the path) in `error`. A failed read is not kept, so a file
    // put in place later is found by the next request.
    [[nodiscard]] std::shared_ptr<const HelpFile> load(const std::filesystem::path& path, std::string& error);

    // The viewer's own help on using help, parsed once.
    [[nodiscard]] std::shared_ptr<const HelpFile> usingHelp(std::string& error);

    // The cache of the process.
    [[nodiscard]] static HelpFileCache& instance();

private:
    std::filesystem::path path_;
    std::shared_ptr<const HelpFile> file_;
    std::shared_ptr<const HelpFile> usingHelp_;
};

}  // namespace platform
