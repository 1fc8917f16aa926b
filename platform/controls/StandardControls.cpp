// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/StandardControls.h"

#include "platform/ui/WindowSystem.h"

namespace platform {

void registerStandardControls(WindowSystem& system)
{
    // registerClass refuses a name that is already taken, so a second call
    // changes nothing.
    registerButtonClass(system);
    registerStaticClass(system);
    registerEditClass(system);
    registerListBoxClass(system);
}

}  // namespace platform
