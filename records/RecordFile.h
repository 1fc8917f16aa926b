// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's records beside the game (the kept game, the statistics):
// written into the state folder, and their failures said in a player's
// words. A record's name is its own: a link standing under it is replaced
// by the new file, never followed, and no folder but the state folder (and
// the folders above it that it needs) is ever made.

#include "platform/files/RegularFile.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

namespace kovani {

// Writes `bytes` as the record `file`, whole or not at all; the state
// folder is made for the player alone when it is missing.
[[nodiscard]] std::error_code writeRecordFile(const std::filesystem::path& file, std::span<const std::byte> bytes);

// Why a record could not be written, as the player would say it: "the disk
// is full", "the folder cannot be written".
[[nodiscard]] std::string writeFailureInWords(std::error_code error);

// Why a record that stands under its name could not be read (its content
// aside), as the player would say it: "the folder cannot be opened", "a
// folder stands in its place".
[[nodiscard]] std::string readFailureInWords(const std::filesystem::path& file, const platform::RegularFileRead& read);

}  // namespace kovani
