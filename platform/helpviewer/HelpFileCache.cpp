// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/helpviewer/HelpFileCache.h"

#include "platform/help/UsingHelp.h"

namespace platform {

// Keeps parsed help files and hands them out as shared pointers, so a caller's file stays valid
// after load replaces the cached one. A result is stored only if it parsed and has at least one
// topic; otherwise the caller gets null.
std::shared_ptr<const HelpFile> HelpFileCache::load(const std::filesystem::path& path, std::string& error)
{
    if (file_ != nullptr && path == path_) {
        return file_;
    }
    auto parsed = loadHelpFile(path, &error);
    if (!parsed) {
        return nullptr;
    }
    if (parsed->topics().empty()) {
        error = path.string() + ": has no topics";
        return nullptr;
    }
    // Reached only on success, so path_ and file_ change together and a failed request leaves the
    // earlier file cached.
    path_ = path;
    file_ = std::make_shared<const HelpFile>(std::move(*parsed));
    return file_;
}

std::shared_ptr<const HelpFile> HelpFileCache::usingHelp(std::string& error)
{
    if (usingHelp_ == nullptr) {
        auto parsed = parseHelpFile(usingHelpText(), &error);
        if (!parsed || parsed->topics().empty()) {
            if (parsed) {
                error = "the page on using help is empty";
            }
            return nullptr;
        }
        usingHelp_ = std::make_shared<const HelpFile>(std::move(*parsed));
    }
    return usingHelp_;
}

HelpFileCache& HelpFileCache::instance()
{
    static HelpFileCache cache;
    return cache;
}

}  // namespace platform
