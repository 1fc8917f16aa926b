// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/Path.h"

#include <climits>

namespace platform {

// Works on path text alone, without asking the disk. splitPath leaves the slash in the directory
// and the dot in the extension, so joinPath only has to put the three parts end to end:
// "saves/FRIDAY.KVN" is held as "saves/", "FRIDAY" and ".KVN". Shortening goes through
// cutToCharacters, which steps over whole UTF-8 sequences, while the host's limits are checked in
// bytes.
PathParts splitPath(std::string_view path)
{
    PathParts parts;
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    parts.directory = std::string(path.substr(0, nameStart));
    std::string_view last = path.substr(nameStart);

    if (last == "." || last == "..") {
        // The added slash keeps the rule that a directory ends in one: "a/.." gives the directory
        // "a/../" and an empty name.
        parts.directory += std::string(last) + "/";
        return parts;
    }
    const std::size_t dot = last.rfind('.');
    if (dot != std::string_view::npos && dot != 0) {
        parts.extension = std::string(last.substr(dot));
        last = last.substr(0, dot);
    }
    parts.name = std::string(last);
    return parts;
}

std::string joinPath(const PathParts& parts)
{
    return parts.directory + parts.name + parts.extension;
}

namespace {

// Length of the UTF-8 sequence that starts at `at`, or 1 when the bytes there
// are not a whole, valid sequence.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
    }
    // Tested before the loop below, which would otherwise read past the end of a sequence cut off
    // by the end of the text.
    if (at + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0U) != 0x80U) {
            return 1;
        }
    }
    return length;
}

}  // namespace

std::string cutToCharacters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
        at += sequenceLength(text, at);
    }
    return std::string(text.substr(0, at));
}

PathParts withDosLengths(PathParts parts)
{
    // "FRIDAY13TH" becomes "FRIDAY13", and ".JPEG" becomes ".JPE".
    parts.name = cutToCharacters(parts.name, kDosNameLength);
    parts.extension = cutToCharacters(parts.extension, kDosExtensionLength);
    return parts;
}

bool fitsHostLimits(std::string_view path)
{
    // PATH_MAX counts the terminating null, so a path of exactly that many bytes is already too
    // long.
    if (path.size() >= PATH_MAX) {
        return false;
    }
    std::size_t start = 0;
    // A start equal to the size is the empty component after a final slash; the next start is one
    // past it and ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end - start > NAME_MAX) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace platform
