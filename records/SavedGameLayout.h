// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where each field lies in a saved-game file. Version 1.10 is the format the
// game writes and reads; version 1.00 is the older one that kvnconv turns into
// it. Words are 16-bit little-endian; a byte field holds the low 8 bits of a
// 16-bit value. This header describes bytes only and includes nothing of the
// game, so the converter and the game's reader and writer can share it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kovani {

struct SavedGameLayout {
    struct Field {
        std::size_t offset;
        std::size_t size;
        [[nodiscard]] constexpr std::size_t end() const { return offset + size; }
        [[nodiscard]] constexpr bool contains(std::size_t at) const { return at >= offset && at < end(); }
    };

    static constexpr std::array<char, 3> magic = {'K', 'V', 'N'};  // no terminating zero
    static constexpr std::uint8_t version = 11;                    // version 1.10

    static constexpr int cardRecordCount = 105;  // record 0, the sentinel, first
    static constexpr int deckOrderCount = 104;   // entries 1 to 104
    static constexpr int columnCount = 10;
    static constexpr int foundationCount = 8;
    static constexpr std::uint16_t emptyFoundationTop = 301;

    // One 8-byte record of the card table, offsets within the record.
    struct CardRecord {
        static constexpr std::size_t size = 8;
        static constexpr Field face{0, 1};  // above 52 means face down
        static constexpr Field x{1, 2};
        static constexpr Field y{3, 2};
        static constexpr Field strip{5, 2};
        static constexpr Field covered{7, 1};
    };

    // Version 1.10.
    static constexpr Field magicField{0, 3};
    static constexpr Field versionField{3, 1};
    static constexpr Field timedGame{4, 1};
    static constexpr Field dealtCount{5, 1};
    static constexpr Field stockEmpty{6, 1};
    static constexpr Field removeAvailable{7, 1};
    static constexpr Field undoAvailable{8, 1};
    static constexpr Field gameRunning{9, 1};
    static constexpr Field elapsedTime{10, 2};
    static constexpr Field moveCount{12, 2};
    static constexpr Field score{14, 2};  // signed
    static constexpr Field reserved{16, 16};  // written as zeros, skipped on reading
    static constexpr Field deckOrder{32, 104};
    static constexpr Field cardTable{136, cardRecordCount * CardRecord::size};
    static constexpr Field topY{976, 2 * columnCount};
    static constexpr Field foundationCounts{996, foundationCount};
    static constexpr Field foundationTops{1004, 2 * foundationCount};
    // The ten columns follow: each a count byte n, then n + 1 slot bytes.
    static constexpr std::size_t columns = 1020;
    // Length with N cards in the columns: fileLength + N.
    static constexpr std::size_t fileLength = columns + 2 * columnCount;

    // Version 1.00: no magic and no version byte. From deckOrder on it equals
    // version 1.10 from its deckOrder on, byte for byte.
    struct V100 {
        static constexpr Field dealtCount{0, 1};
        static constexpr Field stockEmpty{1, 1};
        static constexpr Field removeAvailable{2, 1};
        static constexpr Field undoAvailable{3, 1};
        static constexpr Field droppedFlag{4, 1};  // not carried into version 1.10
        static constexpr Field elapsedTime{5, 2};
        static constexpr Field moveCount{7, 2};
        static constexpr Field score{9, 2};
        static constexpr Field deckOrder{11, 104};
        static constexpr Field cardTable{115, cardRecordCount * CardRecord::size};
        static constexpr Field topY{955, 2 * columnCount};
        static constexpr Field foundationCounts{975, foundationCount};
        static constexpr Field foundationTops{983, 2 * foundationCount};
        static constexpr std::size_t columns = 999;
        static constexpr std::size_t fileLength = columns + 2 * columnCount;
    };

    // The two versions agree from deckOrder to the end; the newer is longer by
    // this many bytes.
    static constexpr std::size_t growth = deckOrder.offset - V100::deckOrder.offset;
};

// Each field starts where the one before it ends, in both versions.
static_assert(SavedGameLayout::deckOrder.end() == SavedGameLayout::cardTable.offset);
static_assert(SavedGameLayout::cardTable.end() == SavedGameLayout::topY.offset);
static_assert(SavedGameLayout::topY.end() == SavedGameLayout::foundationCounts.offset);
static_assert(SavedGameLayout::foundationCounts.end() == SavedGameLayout::foundationTops.offset);
static_assert(SavedGameLayout::foundationTops.end() == SavedGameLayout::columns);
static_assert(SavedGameLayout::fileLength == 1040);
static_assert(SavedGameLayout::V100::score.end() == SavedGameLayout::V100::deckOrder.offset);
static_assert(SavedGameLayout::V100::deckOrder.end() == SavedGameLayout::V100::cardTable.offset);
static_assert(SavedGameLayout::V100::cardTable.end() == SavedGameLayout::V100::topY.offset);
static_assert(SavedGameLayout::V100::foundationTops.end() == SavedGameLayout::V100::columns);
static_assert(SavedGameLayout::V100::fileLength == 1019);
static_assert(SavedGameLayout::growth == 21);

}  // namespace kovani
