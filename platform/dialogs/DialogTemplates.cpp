// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs/DialogTemplates.h"

#include <algorithm>

namespace platform {

namespace {

// Keeps the dialog templates in one vector and compares their names with only A to Z folded, so
// other bytes must match exactly. Adding first removes an entry of the same name, which keeps
// names unique and lets a search stop at its first hit.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

}  // namespace

DialogTemplates& DialogTemplates::instance()
{
    static DialogTemplates registry;
    return registry;
}

void DialogTemplates::add(DialogTemplate dialog)
{
    (void)remove(dialog.name);
    templates_.push_back(std::move(dialog));
}

bool DialogTemplates::remove(std::string_view name)
{
    return std::erase_if(templates_, [name](const DialogTemplate& t) { return sameName(t.name, name); }) != 0;
}

const DialogTemplate* DialogTemplates::find(std::string_view name) const
{
    const auto it = std::find_if(templates_.begin(), templates_.end(),
                                 [name](const DialogTemplate& t) { return sameName(t.name, name); });
    // The pointer leads into the vector, so it must not be kept across a later add() or remove().
    return it == templates_.end() ? nullptr : &*it;
}

const DialogTemplate* findDialogTemplate(std::string_view name) { return DialogTemplates::instance().find(name); }

}  // namespace platform
