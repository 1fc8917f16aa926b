// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/Resources.h"

#include "resources/EmbeddedBitmaps.h"
#include "resources/EmbeddedHighDefinition.h"

#include <algorithm>

namespace resources {

// The module is built on the first call and lives until the program ends, so callers may keep the
// reference.
const platform::ResourceModule& kovaniResources()
{
    static const platform::ResourceModule module(detail::embeddedBitmaps());
    return module;
}

// Searches the embedded table from its start for an exact, case-sensitive match. An empty name
// gives an empty span, whatever the table holds.
std::span<const std::uint8_t> highDefinitionArt(std::string_view baseName)
{
    const std::span<const detail::HighDefinitionImage> images = detail::embeddedHighDefinitionArt();
    const auto found = std::find_if(images.begin(), images.end(), [baseName](const detail::HighDefinitionImage& image) {
        return image.baseName == baseName;
    });
    if (found == images.end() || baseName.empty()) {
        return {};
    }
    return found->png;
}

}  // namespace resources
