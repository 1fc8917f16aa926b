// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The resources compiled into the game: the 52 card faces by their face id,
// the backs, the pile markers and the stock's animation frames by number, the
// bitmap "TROPHY" (also number 54) and the icon "KOVANI".

#include "platform/gdi/ResourceModule.h"

namespace resources {

[[nodiscard]] const platform::ResourceModule& kovaniResources();

}  // namespace resources
