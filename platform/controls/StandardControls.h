// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The standard control classes "BUTTON", "STATIC", "EDIT" and "LISTBOX".

namespace platform {

class WindowSystem;

bool registerButtonClass(WindowSystem& system);
bool registerStaticClass(WindowSystem& system);
bool registerEditClass(WindowSystem& system);
bool registerListBoxClass(WindowSystem& system);

// Registers all four (once per window system; later calls do nothing).
void registerStandardControls(WindowSystem& system);

}  // namespace platform
