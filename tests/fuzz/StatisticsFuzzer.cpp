// SPDX-License-Identifier: GPL-3.0-or-later
// statistics.ini whatever its text: a text read is one some games could
// give, written and read again it is the same, and a game counted on it
// keeps it so; the file on the disk is read or set aside.

#include "records/Statistics.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

using namespace kovani;
using kovani::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::FuzzFolder folder("kovani-fuzz-statistics");
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (std::optional<Statistics> read = parseStatistics(text)) {
        check(read->won <= read->played && read->played >= 0, "no more games won than played");
        check(parseStatistics(statisticsText(*read)) == read, "the text written reads back the same");
        Statistics won = *read;
        countWin(won, {size % 2 == 0 ? 100 : -100, size % 3 == 0 ? std::optional<std::int64_t>{} : 300, 150});
        check(parseStatistics(statisticsText(won)) == won, "a win counted reads back");
        Statistics lost = *read;
        countLoss(lost);
        check(parseStatistics(statisticsText(lost)) == lost, "a loss counted reads back");
    }

    // For one input in eight, the file on the disk: read, or set aside.
    if (size % 8 != 0) {
        return 0;
    }
    StatisticsFile file(folder.path() / "statistics.ini");
    fuzz::writeFile(file.file(), std::span(data, size));
    const Statistics loaded = file.load();
    check(parseStatistics(text) ? loaded == *parseStatistics(text) : loaded == Statistics{}, "read, or started again");
    std::error_code ignored;
    std::filesystem::remove(file.file().string() + ".damaged", ignored);
    return 0;
}
