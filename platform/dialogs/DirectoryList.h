// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The directory lists of file dialogs: a list box filled with the files of a
// folder that match a pattern, or with its subfolders, and the selected
// entry read back. Folders are listed as "[name]", the parent as "[..]"
// (except at the root); there are no drives on this host. Listing a folder
// makes it the process's current directory, as it always did.

#include <string>

namespace platform {

class Window;

// What dlgDirList puts in the list.
inline constexpr unsigned DDL_ARCHIVE = 0x0020;    // ordinary files
inline constexpr unsigned DDL_DIRECTORY = 0x0010;  // subfolders, and the parent
inline constexpr unsigned DDL_DRIVES = 0x4000;     // drives: none here
inline constexpr unsigned DDL_EXCLUSIVE = 0x8000;  // only what the other bits name, no files

// `pathSpec` is a folder and a pattern ("/home/p/games/*.kvn", "games/*.kvn",
// "*.kvn") or a folder alone ("games/", "..", "/"). The folder (relative to
// the current one) becomes the current directory, the list box `listId` is
// filled, and the static control `staticId` (when not 0) shows the folder's
// full path. Files match the pattern whatever their letter case; names
// starting with "." are hidden. On success `pathSpec` keeps the pattern
// alone; false, with nothing changed, when the folder cannot be entered.
bool dlgDirList(Window* dialog, std::string& pathSpec, int listId, int staticId, unsigned attributes);

// The list's selected entry: a folder comes back as "name/" ("../" for the
// parent) with true, a file as its name with false. Nothing selected gives
// an empty text and false.
bool dlgDirSelect(Window* dialog, std::string& selection, int listId);

}  // namespace platform
