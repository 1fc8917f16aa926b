// SPDX-License-Identifier: GPL-3.0-or-later
// Profile files on the disk: only a regular file of sane size is read, and
// anything else is left alone at reading and at writing; a write never
// breaks a link, loosens the permissions or leaves a half-written file; the
// file's folder never falls back to a place other users can reach.

#include "platform/profile/ProfileFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

class ProfileFileTest : public ::testing::Test {
protected:

    static void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Must stand before dir_, which is initialised from it: members are built in the order of
    // their declaration.
    kovani::test::TemporaryFolder folder_{"kovani-profile"};
    const fs::path dir_ = folder_.path();
};

TEST_F(ProfileFileTest, ReadsARegularFileAndTakesAMissingOneAsEmpty)
{
    put(dir_ / "a.ini", "[Defaults]\nDeck=5\r\n");
    const ProfileRead read = readProfileFile(dir_ / "a.ini");
    EXPECT_EQ(read.refusal, "");
    EXPECT_EQ(read.file.intValue("defaults", "deck", 0), 5);

    // A missing file is no refusal: the result is an empty profile, so a lookup gives back its
    // fallback, here 3.
    const ProfileRead missing = readProfileFile(dir_ / "none.ini");
    EXPECT_EQ(missing.refusal, "");
    EXPECT_EQ(missing.file.intValue("Defaults", "Deck", 3), 3);
}

// Each of these once hung the game at start-up or grew its memory without
// bound.
TEST_F(ProfileFileTest, RefusesWhatIsNotASmallRegularFile)
{
    // Opening a pipe for reading normally waits until a writer comes, and here none ever does.
    const fs::path fifo = dir_ / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir_ / "folder.ini";
    fs::create_directory(folder);
    const fs::path device = dir_ / "zero.ini";
    fs::create_symlink("/dev/zero", device);
    const fs::path large = dir_ / "large.ini";
    // The 18 bytes ahead of the filler put the file over the limit by 18, and the valid Deck=5 at
    // its start would show up if a shortened read were accepted.
    put(large, "[Defaults]\nDeck=5\n" + std::string(kMaxProfileSize, ';'));
    const auto largeSize = fs::file_size(large);

    struct Case {
        fs::path path;
        const char* reason;
    };
    for (const Case& c : {Case{fifo, "pipe"}, Case{folder, "folder"}, Case{device, "device"}, Case{large, "larger"}}) {
        const ProfileRead read = readProfileFile(c.path);
        EXPECT_NE(read.refusal.find(c.reason), std::string::npos) << c.path << ": " << read.refusal;
        EXPECT_FALSE(read.file.value("Defaults", "Deck")) << c.path;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(device));
    EXPECT_EQ(fs::file_size(large), largeSize);
}

TEST_F(ProfileFileTest, WritingThroughALinkKeepsTheLinkAndThePermissions)
{
    fs::create_directory(dir_ / "real");
    const fs::path target = dir_ / "real" / "kovani.ini";
    put(target, "[Defaults]\nDeck=1\n");
    // A mode stricter than the usual default shows whether a rewrite carries the old permissions
    // over.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const fs::path link = dir_ / "kovani.ini";
    // A relative link target is resolved from the folder that holds the link, so this leads to the
    // file in "real" whatever the working directory is.
    fs::create_symlink("real/kovani.ini", link);

    ProfileFile file = readProfileFile(link).file;
    file.setValue("Defaults", "Deck", "6");
    EXPECT_EQ(writeProfileFile(link, file), "");

    // This looks at the link itself: a new file renamed over this path would have replaced it.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "[Defaults]\nDeck=6\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask keeps the permission, set-id and sticky bits and drops the file type that st_mode
    // also holds.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1)
        << "no temporary file is left beside the target";
}

TEST_F(ProfileFileTest, AFailedWriteLeavesTheOldFileWholeAndSaysWhy)
{
    const fs::path path = dir_ / "kovani.ini";
    const std::string old = "[Defaults]\nDeck=1\nBeep=0\n";
    put(path, old);
    ProfileFile file = readProfileFile(path).file;
    // The value alone is 4096 bytes, past the limit of 512 set below, while the old file has just
    // 25.
    file.setValue("Other", "notes", std::string(4096, 'n'));
    std::string failure;
    {
        const kovani::test::FileSizeLimit limit(512);
        failure = writeProfileFile(path, file);
    }
    EXPECT_NE(failure, "");
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ProfileFileTest, SetValueAddsToTheSectionOrAddsTheSection)
{
    ProfileFile file = ProfileFile::parse("; notes\n[Defaults]\nDeck=5\n\n[Other]\na=1\n");
    // Beep is new and goes after the last key of its section, before the blank line, and the
    // header keeps its spelling. An existing key is replaced in place but takes the caller's
    // spelling, so "Deck=5" becomes "deck=2". An unknown section is added at the end after a blank
    // line.
    file.setValue("DEFAULTS", "Beep", "0");
    file.setValue("defaults", "deck", "2");
    file.setValue("New", "k", "v");
    EXPECT_EQ(file.text(), "; notes\n[Defaults]\ndeck=2\nBeep=0\n\n[Other]\na=1\n\n[New]\nk=v\n");
}

// The folder of the profile: $XDG_CONFIG_HOME, else the home folder; a home
// folder that HOME does not give comes from the account, never from a folder
// that every user can write to.
TEST_F(ProfileFileTest, TheProfileFolderNeverFallsBackToASharedFolder)
{
    const std::string savedHome = std::getenv("HOME");
    const std::string savedConfig = std::getenv("XDG_CONFIG_HOME");
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    // getpwuid returns storage that a later call may reuse, so the home folder is copied out now.
    const fs::path accountHome = account->pw_dir;

    struct Case {
        const char* home;  // null: unset
        const char* config;
        fs::path expected;
    };
    // Only absolute paths count: "relative" for XDG_CONFIG_HOME yields to HOME, and "somewhere" or
    // an empty HOME yields to the account's folder, just as if unset.
    const Case cases[] = {
        {"/home/a", "/cfg", "/cfg/kovani/kovani.ini"},
        {"/home/a", nullptr, "/home/a/.config/kovani/kovani.ini"},
        {"/home/a", "relative", "/home/a/.config/kovani/kovani.ini"},
        {nullptr, nullptr, accountHome / ".config/kovani/kovani.ini"},
        {"", nullptr, accountHome / ".config/kovani/kovani.ini"},
        {"somewhere", "", accountHome / ".config/kovani/kovani.ini"},
    };
    for (const Case& c : cases) {
        c.home != nullptr ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        c.config != nullptr ? ::setenv("XDG_CONFIG_HOME", c.config, 1) : ::unsetenv("XDG_CONFIG_HOME");
        const auto path = profilePath("kovani.ini");
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, c.expected) << (c.home ? c.home : "(unset)");
        // The data folder follows the same home.
        ::unsetenv("XDG_DATA_HOME");
        const auto data = dataFolderPath("kovani");
        ASSERT_TRUE(data.has_value());
        const fs::path home = c.home != nullptr && c.home[0] == '/' ? fs::path(c.home) : accountHome;
        EXPECT_EQ(*data, home / ".local/share/kovani") << (c.home ? c.home : "(unset)");
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST_F(ProfileFileTest, AUserWithoutAHomeFolderHasNoProfile)
{
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to run as an account that does not exist";
    }
    // A child process takes a user id that no account has.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // A child is needed because root cannot take its user id back after setuid. It leaves by
    // _exit, which skips the test program's exit handlers and the remaining tests, and its status
    // carries the result, since a failed EXPECT would be recorded in the child's memory only.
    if (child == 0) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        // If the change of user fails, or the id does belong to an account, the child reports
        // failure instead of passing without having tested anything.
        const bool noAccount = ::setuid(54'321) == 0 && ::getpwuid(54'321) == nullptr;
        ::_exit(noAccount && !profilePath("kovani.ini") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal fails
    // here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace platform
