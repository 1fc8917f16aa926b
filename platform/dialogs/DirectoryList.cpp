// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs/DirectoryList.h"

#include "platform/dialogs/DialogItems.h"
#include "platform/ui/Controls.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {

namespace {

// Fills a dialog's list box from a folder and reads the chosen entry back. dlgDirList splits the
// path, enters the folder, collects the names in a vector and sends them to the list. dlgDirSelect
// strips the brackets from a folder entry and adds a slash, so its result can serve as the next
// path for dlgDirList. The two share no variables: the list box holds the entries, and the
// process's current directory says where they belong.
bool isDirectory(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct FolderAndPattern {
    std::string folder;  // empty: the current one
    std::string pattern;
};

// The folder and the pattern of a path such as "games/*.KVN".
FolderAndPattern splitPattern(const std::string& path)
{
    if (path.empty()) {
        return {{}, std::string(1, '*')};
    }
    // An existing folder counts as one even without a trailing slash, so "games" lists its
    // contents instead of becoming a pattern.
    if (path.back() == '/' || isDirectory(path)) {
        return {path, std::string(1, '*')};
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {{}, path};
    }
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

}  // namespace

bool dlgDirList(Window* dialog, std::string& pathSpec, int listId, int staticId, unsigned attributes)
{
    const auto [folder, pattern] = splitPattern(pathSpec);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) {
        return false;
    }

    // Files are listed unless this bit is set; DDL_DIRECTORY alone adds folders to them. The
    // archive and drive bits are not looked at.
    const bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
    const bool folders = (attributes & DDL_DIRECTORY) != 0;
    const bool files = !exclusive;
    std::vector<std::string> entries;
    if (folders && current != current.root_path()) {
        entries.emplace_back("[..]");
    }
    // A read error ends the loop, and the entries collected so far are still shown.
    for (std::filesystem::directory_iterator it(current, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') {
            continue;
        }
        std::error_code typeError;
        const bool directory = it->is_directory(typeError);  // a link counts as what it points at
        if (directory && folders) {
            std::string entry;
            entry.reserve(name.size() + 2);
            entry.append(1, '[').append(name).append(1, ']');
            entries.push_back(std::move(entry));
        } else if (!directory && files && it->is_regular_file(typeError)
                   && ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
            entries.push_back(name);
        }
    }
    if (listId != 0) {
        sendDlgItemMessage(dialog, listId, LB_RESETCONTENT);
        for (const std::string& entry : entries) {
            sendDlgItemMessage(dialog, listId, LB_ADDSTRING, 0, reinterpret_cast<LParam>(entry.c_str()));
        }
    }
    if (staticId != 0) {
        setDlgItemText(dialog, staticId, current.string());
    }
    pathSpec = pattern;
    return true;
}

bool dlgDirSelect(Window* dialog, std::string& selection, int listId)
{
    selection.clear();
    const LResult index = sendDlgItemMessage(dialog, listId, LB_GETCURSEL);
    if (index < 0) {
        return false;
    }
    const LResult length = sendDlgItemMessage(dialog, listId, LB_GETTEXTLEN, static_cast<WParam>(index));
    if (length <= 0) {
        return false;
    }
    // One byte more than the text, for the terminating zero that LB_GETTEXT writes; the resize
    // below drops it again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    sendDlgItemMessage(dialog, listId, LB_GETTEXT, static_cast<WParam>(index), reinterpret_cast<LParam>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    // "[..]" becomes "../" here.
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        selection.assign(text, 1, text.size() - 2);
        selection.push_back('/');
        return true;
    }
    selection = text;
    return false;
}

}  // namespace platform
