// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every fuzz target shares: a private folder for the files it makes,
// and a check that stops the run, so that libFuzzer keeps the input that
// broke a rule the game relies on.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <system_error>

namespace kovani::fuzz {

// Stops the run when `holds` is false: the input found a fault.
inline void check(bool holds, const char* rule)
{
    if (!holds) {
        std::fprintf(stderr, "kovani fuzz check failed: %s\n", rule);
        std::abort();
    }
}

// A fresh folder under the temporary folder for the whole run, removed when
// the run ends normally.
class FuzzFolder {
public:
    explicit FuzzFolder(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        check(::mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
        path_ = pattern;
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    check(static_cast<bool>(out), "the input file can be written");
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kovani::fuzz
