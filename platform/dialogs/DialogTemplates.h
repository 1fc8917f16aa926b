// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's dialog templates, found by name whatever the letter case
// ("deck" finds "DECK"), as the classic resource loader found them.

#include "platform/dialogs/DialogTemplate.h"

#include <string_view>
#include <vector>

namespace platform {

class DialogTemplates {
public:
    // The registry of this process, which the program fills at start-up.
    [[nodiscard]] static DialogTemplates& instance();

    // Adds a template, replacing one of the same name.
    void add(DialogTemplate dialog);
    // Removes the template of that name; false when there was none.
    bool remove(std::string_view name);
    [[nodiscard]] const DialogTemplate* find(std::string_view name) const;

private:
    std::vector<DialogTemplate> templates_;
};

// Looks the name up in DialogTemplates::instance(); null when it is missing.
[[nodiscard]] const DialogTemplate* findDialogTemplate(std::string_view name);

}  // namespace platform
