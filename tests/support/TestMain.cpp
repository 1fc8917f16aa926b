// SPDX-License-Identifier: GPL-3.0-or-later
// Every test program starts here. The player's own settings and files must
// never change a result, so HOME and XDG_CONFIG_HOME point at a fresh
// temporary folder for the whole run, and it is removed at the end. The run
// starts in that folder too: a test that makes a file by a relative name
// (the game makes kovani.scr in the folder it starts in) leaves nothing
// behind in the folder ctest or a developer ran it from.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "kovani-test-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) {
        return 2;
    }
    const fs::path home = made;
    fs::create_directories(home / ".config");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_STATE_HOME");
    std::error_code error;
    fs::current_path(home, error);
    if (error) {
        return 2;
    }

    ::setenv("KOVANI_SOURCE_DIR", KOVANI_SOURCE_DIR_DEFAULT, 0);
    ::setenv("KOVANI_BINARY_DIR", KOVANI_BINARY_DIR_DEFAULT, 0);

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(home, ignored);
    return result;
}
