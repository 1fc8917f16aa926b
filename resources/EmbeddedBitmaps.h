// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The table written at build time from resources/bitmaps: one entry per BMP
// file. Only Resources.cpp uses it; everyone else asks kovaniResources().

#include "platform/gdi/ResourceModule.h"

#include <span>

namespace resources::detail {

[[nodiscard]] std::span<const platform::ResourceEntry> embeddedBitmaps();

}  // namespace resources::detail
