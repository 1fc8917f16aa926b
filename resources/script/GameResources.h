// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game's resource script: the menu "KOVANI", the accelerator table
// "KOVACC", the string table of menu hints and the dialog templates.

#include "platform/menus/AcceleratorTable.h"
#include "platform/menus/MenuItemTemplate.h"
#include "platform/ui/StringTable.h"

#include <vector>

namespace resources {

// With `additions`, the items and keys the game adds to the classic ones.
[[nodiscard]] std::vector<platform::MenuItemTemplate> kovaniMenu(bool additions);
[[nodiscard]] platform::AcceleratorTable kovaniAccelerators(bool additions);
[[nodiscard]] const platform::StringTable& kovaniStrings();

// Adds the game's dialog templates to the process's registry.
void registerDialogTemplates();
// The records' dialog, "FILEIO" (registerDialogTemplates adds it).
void registerRecordDialogTemplates();
// The Hall of Fame's dialogs, "WINNER" and "SCORE" (registerDialogTemplates
// adds them).
void registerScoreDialogTemplates();

}  // namespace resources
