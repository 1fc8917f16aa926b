// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/Resources.h"

#include "resources/EmbeddedBitmaps.h"

namespace resources {

// Builds the module over the embedded bitmap table on first call, then returns that same object.
const platform::ResourceModule& kovaniResources()
{
    static const platform::ResourceModule module(detail::embeddedBitmaps());
    return module;
}

}  // namespace resources
