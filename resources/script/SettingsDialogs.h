// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The templates of the two dialogs that change the player's settings.

namespace resources {

// Adds the "DECK" and "PREFERENCE" dialog templates to the process's
// registry (registerDialogTemplates calls it).
void registerSettingsDialogTemplates();

}  // namespace resources
