// SPDX-License-Identifier: GPL-3.0-or-later
// kvnconv as the player meets it: the built program runs as its own process in
// a fresh directory, and each case checks what it printed, its exit status and
// every file left in the directory, byte for byte. A run that has not ended
// within its time limit is stopped, so that a converter that waits for ever
// fails its test instead of holding up the whole run.

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kTimeLimitSeconds = 10;

// The default status of -1 also stands for a child that was ended by a signal. No test here
// expects it, so such a run fails the check on its status.
struct ConverterRun {
    int status = -1;
    bool timedOut = false;
    std::string output;
};

// Runs kvnconv in `directory` with `arguments` and collects its standard
// output. The child's alarm outlives the exec and ends a run that hangs.
ConverterRun runConverter(const fs::path& directory, const std::vector<std::string>& arguments)
{
    int pipeFds[2];
    // Without a pipe the default result goes back, and its status of -1 fails the caller's check.
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // The entries point into the caller's strings, which stay alive in the child's copy of the
        // memory until the exec. execv takes pointers to non-const characters but does not change
        // them, hence the casts.
        std::vector<char*> argv{const_cast<char*>("kvnconv")};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        ::alarm(kTimeLimitSeconds);
        // The names in the arguments are relative, so the child first moves into the directory. A
        // relative KVNCONV_PATH would be looked up from there as well. If either call fails, _exit
        // ends the child with 127 without running the exit handlers or flushing the buffers copied
        // from the test process.
        if (::chdir(directory.c_str()) == 0) {
            ::execv(KVNCONV_PATH, argv.data());
        }
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's write end has to be closed by now. While it stayed open, read() would never
    // report the end of the output, even after the child had gone.
    ConverterRun run;
    char buffer[4096];
    ssize_t got = 0;
    // Reads to the end before waiting for the child. A child that prints more than the pipe holds
    // stops until someone reads, so waiting first could block both processes.
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int wait = 0;
    ::waitpid(child, &wait, 0);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    // Only the alarm counts as a timeout. A child ended by any other signal has status -1 and this
    // flag unset.
    run.timedOut = WIFSIGNALED(wait) && WTERMSIG(wait) == SIGALRM;
    return run;
}

// Writes 16 bits, low byte first, with negative numbers in two's complement: 258 becomes 02 01,
// and -10 becomes F6 FF.
void putWord(std::string& bytes, int value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A version 1.00 game right after the opening deal: 30 cards in the columns,
// so 1019 + 30 bytes.
std::string version100Game(std::uint8_t droppedFlag)
{
    // The parts add up to 1049 bytes: 5 single bytes, 6 for three words, 104 for the deck, 105
    // records of 8, 20 for topY, 8 foundation counts, 16 for their tops and 10 columns of 5. The
    // conversion test relies on these offsets.
    std::string bytes;
    bytes += static_cast<char>(30);  // dealtCount
    bytes += '\0';                   // stockEmpty
    bytes += '\0';                   // removeAvailable
    bytes += '\1';                   // undoAvailable
    // Sits at offset 4. It is the one byte of the old file that the conversion leaves out.
    bytes += static_cast<char>(droppedFlag);
    putWord(bytes, 125);   // elapsedTime
    // The two bytes of 258 differ, so swapped bytes would show. The score below is negative to
    // cover the sign.
    putWord(bytes, 258);   // moveCount
    putWord(bytes, -10);   // score
    for (int k = 1; k <= 104; ++k) {
        // 37 and 52 have no common factor, so each value from 1 to 52 appears exactly twice among
        // the 104 entries. The first is 38, from k = 1.
        bytes += static_cast<char>((k * 37) % 52 + 1);  // DeckOrder
    }
    // Cards are numbered from 1, so record 0 is a blank. Its 8 bytes match the records below: one
    // byte, three words and one byte.
    bytes.append(8, '\0');  // card record 0
    for (int card = 1; card <= 104; ++card) {
        const bool dealt = card <= 30;
        // Cards go row by row over the ten columns: 1 to 10 form row 0, 11 to 20 row 1 and 21 to
        // 30 row 2, the face-up one. Card 25 is in column 4, row 2.
        const int column = (card - 1) % 10;
        const int row = (card - 1) / 10;
        const bool faceUp = row == 2;
        // Face-up card 25 gets 25 % 52 + 1 = 26, a face-down card gets 101 and a card not yet
        // dealt gets 0.
        bytes += static_cast<char>(!dealt ? 0 : faceUp ? (card % 52) + 1 : 101);
        // Card 25, in column 4 and row 2, gets 15 + 65 * 4 = 275 here and 75 + 5 * 2 = 85 in the
        // next word.
        putWord(bytes, dealt ? 15 + 65 * column : 0);
        putWord(bytes, dealt ? 75 + 5 * row : 0);
        putWord(bytes, dealt ? (faceUp ? 56 : 5) : 0);
        bytes += static_cast<char>(dealt && !faceUp ? 1 : 0);
    }
    for (int column = 0; column < 10; ++column) {
        // Equal to the second coordinate of row 2 above, 75 + 5 * 2, so it has to follow if the
        // spacing changes.
        putWord(bytes, 85);  // topY
    }
    bytes.append(8, '\0');  // foundation counts
    for (int f = 0; f < 8; ++f) {
        putWord(bytes, 301);  // empty foundation tops
    }
    for (int column = 0; column < 10; ++column) {
        bytes += static_cast<char>(3);
        bytes += '\0';
        for (int row = 0; row < 3; ++row) {
            // Lists the same card numbers that the records above place in this column: column 4
            // holds 5, 15 and 25.
            bytes += static_cast<char>(row * 10 + column + 1);
        }
    }
    return bytes;
}

class ConverterTest : public ::testing::Test {
protected:

    // A name ending in "/" is made as a directory.
    void put(const std::string& name, const std::string& bytes) const
    {
        // The slash lets the tables below describe directories in the same map as files. The bytes
        // are ignored for them.
        if (name.ends_with('/')) {
            fs::create_directories(dir_ / name);
            return;
        }
        // An output stream does not create missing directories, so a name such as
        // "saved.games/FRIDAY.KVN" needs its parent made first.
        fs::create_directories((dir_ / name).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // handed over before the converter starts.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    // Every file and directory below the test directory with its bytes.
    [[nodiscard]] std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            const std::string name = fs::relative(entry.path(), dir_).string();
            if (entry.is_directory()) {
                // Uses the same trailing slash as put(), so a directory and a file of one name
                // give different keys, and comparing two maps tells them apart.
                found[name + "/"] = "";
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                found[name] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return found;
    }

    // Has to stand before dir_: members are initialised in the order of their declaration, and
    // dir_ takes its path from this one.
    kovani::test::TemporaryFolder folder_{"kvnconv"};
    const fs::path dir_ = folder_.path();
};

const std::string kDone = "\nDone converting!!\n";
const std::string kCannotOpen = "Unable to open file specified. Aborting!!\n";
const std::string kCannotCreate = "Unable to create new file. Aborting!!\n";
const std::string kConverted = "\nFile appears to be converted already!!\n";

TEST_F(ConverterTest, WithoutArgumentsPrintsTheUsage)
{
    const ConverterRun run = runConverter(dir_, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "Game File Conversion Program for KOVANI v1.10\n"
              "Converts KOVANI game files from v1.00 to v1.10\n"
              "\n"
              "Syntax: KVNCONV <old filename> [<new filename>]\n"
              "\n"
              "- old filename    Old file saved with KOVANI v1.00\n"
              "- new filename    Optional filename to save conversion to.\n"
              "                  If a filename is not supplied, the old\n"
              "                  file is renamed to .OLD and the new\n"
              "                  filename becomes .KVN\n");
    EXPECT_TRUE(files().empty());
}

// The layout of a converted file, checked at fixed offsets of the version 1.10
// format, whatever the flag byte that the conversion drops held.
TEST_F(ConverterTest, ConvertedFileHasTheNewHeaderAndTheOldBodyUnchanged)
{
    // A byte that is 0, 1 or neither of the two must make no difference to the converted file.
    for (const std::uint8_t dropped : {0x00, 0x01, 0xAB}) {
        SCOPED_TRACE(static_cast<int>(dropped));
        // The rounds share one folder. A FRIDAY.OLD left from the round before would make the
        // converter refuse the rename.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        const std::string old = version100Game(dropped);
        // Checks the sample itself, since the offsets used below are true only for a file of this
        // size.
        ASSERT_EQ(old.size(), 1019U + 30U);
        put("FRIDAY.KVN", old);

        const ConverterRun run = runConverter(dir_, {"FRIDAY"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, kDone);
        auto after = files();
        // A missing file gives an empty string here, so the comparison fails and the test goes on
        // instead of throwing.
        EXPECT_EQ(after["FRIDAY.OLD"], old);
        const std::string converted = after["FRIDAY.KVN"];
        // A header of 32 bytes plus the 1049 - 11 = 1038 bytes of the old body. It is an ASSERT
        // because the lines below read at fixed positions.
        ASSERT_EQ(converted.size(), 1070U);
        EXPECT_EQ(converted.substr(0, 4), std::string("KVN\x0B"));
        EXPECT_EQ(converted[4], 1) << "TimedGame";
        // The old bytes 0 to 3 move to 5 to 8. Byte 4 is dropped, so the next copied block starts
        // at old byte 5.
        EXPECT_EQ(converted.substr(5, 4), old.substr(0, 4)) << "dealtCount to undoAvailable";
        EXPECT_EQ(converted[9], 1) << "gameRunning";
        EXPECT_EQ(converted.substr(10, 6), old.substr(5, 6)) << "elapsedTime, moveCount, score";
        EXPECT_EQ(converted.substr(16, 16), std::string(16, '\0'));
        EXPECT_EQ(converted.substr(32), old.substr(11));
        // The columns start at offset 999 in the old file. The body moves from offset 11 to 32,
        // which is 21 further, and 999 + 21 = 1020.
        EXPECT_EQ(converted[1020], 3) << "column 0's count where the game reads it";
    }
}

// Names the contents by their role, so that a table row can say which file holds what. The bytes
// themselves are assigned after the table. Decoy marks a file that must come through unchanged,
// and None goes with directories.
enum class Bytes { Old, New, Decoy, Short, None };

// "before" is laid out ahead of the run, and "after" is the complete list expected when it ends. A
// file left out of "after" therefore has to be gone.
struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::map<std::string, Bytes> before;
    int status;
    std::string output;
    std::map<std::string, Bytes> after;
};

TEST_F(ConverterTest, NamesRoutesAndFailuresLeaveTheExpectedFiles)
{
    // One directory name of 256 characters, one more than the usual limit of 255 for a single name
    // on Linux file systems.
    const std::string longDirectory = std::string(256, 'd') + "/FRIDAY";
    // Most failures must leave the files as they were. The exception is "converted already, two
    // names", where the file moves to the new name although the status is 1. Where a file is found
    // under another letter case, its own spelling stays, so "friday.kvn" is backed up as
    // "friday.OLD".
    const Case cases[] = {
        {"one name", {"FRIDAY"}, {{"FRIDAY.KVN", Bytes::Old}}, 0, kDone,
         {{"FRIDAY.OLD", Bytes::Old}, {"FRIDAY.KVN", Bytes::New}}},
        {"extension forced", {"FRIDAY.SAV"}, {{"FRIDAY.KVN", Bytes::Old}, {"FRIDAY.SAV", Bytes::Decoy}}, 0, kDone,
         {{"FRIDAY.OLD", Bytes::Old}, {"FRIDAY.KVN", Bytes::New}, {"FRIDAY.SAV", Bytes::Decoy}}},
        {"same text twice", {"FRIDAY", "FRIDAY"}, {{"FRIDAY.KVN", Bytes::Old}}, 0, kDone,
         {{"FRIDAY.OLD", Bytes::Old}, {"FRIDAY.KVN", Bytes::New}}},
        {"two names", {"OLDGAME", "NEWGAME", "ignored"}, {{"OLDGAME.KVN", Bytes::Old}}, 0, kDone,
         {{"OLDGAME.KVN", Bytes::Old}, {"NEWGAME.KVN", Bytes::New}}},
        {"name cut to 8", {"LONGFILENAME.SAV"}, {{"LONGFILE.KVN", Bytes::Old}}, 0, kDone,
         {{"LONGFILE.OLD", Bytes::Old}, {"LONGFILE.KVN", Bytes::New}}},
        {"directory kept whole", {"saved.games/FRIDAY"}, {{"saved.games/FRIDAY.KVN", Bytes::Old}}, 0, kDone,
         {{"saved.games/", Bytes::None}, {"saved.games/FRIDAY.OLD", Bytes::Old},
          {"saved.games/FRIDAY.KVN", Bytes::New}}},
        {"lower-case file", {"FRIDAY"}, {{"friday.kvn", Bytes::Old}}, 0, kDone,
         {{"friday.OLD", Bytes::Old}, {"friday.kvn", Bytes::New}}},
        {"new name taken", {"OLDGAME", "NEWGAME"}, {{"OLDGAME.KVN", Bytes::Old}, {"NEWGAME.KVN", Bytes::Decoy}}, 1,
         "Unable to create NEWGAME.KVN: a file of that name already exists. Aborting!!\n",
         {{"OLDGAME.KVN", Bytes::Old}, {"NEWGAME.KVN", Bytes::Decoy}}},
        {"new name taken in other case", {"OLDGAME", "NEWGAME"},
         {{"OLDGAME.KVN", Bytes::Old}, {"newgame.kvn", Bytes::Decoy}}, 1,
         "Unable to create newgame.kvn: a file of that name already exists. Aborting!!\n",
         {{"OLDGAME.KVN", Bytes::Old}, {"newgame.kvn", Bytes::Decoy}}},
        {"same file by case", {"FRIDAY", "friday"}, {{"FRIDAY.KVN", Bytes::Old}}, 0, kDone,
         {{"FRIDAY.OLD", Bytes::Old}, {"FRIDAY.KVN", Bytes::New}}},
        {"same file by path form", {"FRIDAY", "./FRIDAY.KVN"}, {{"FRIDAY.KVN", Bytes::Old}}, 0, kDone,
         {{"FRIDAY.OLD", Bytes::Old}, {"FRIDAY.KVN", Bytes::New}}},

        {"missing, one name", {"FRIDAY"}, {}, 1, kCannotOpen, {}},
        {"missing, two names", {"OLDGAME", "NEWGAME"}, {}, 1, kCannotOpen, {}},
        {"a directory is no game", {"FRIDAY"}, {{"FRIDAY.KVN/", Bytes::None}}, 1, kCannotOpen,
         {{"FRIDAY.KVN/", Bytes::None}}},
        {"converted already", {"FRIDAY"}, {{"FRIDAY.KVN", Bytes::New}}, 1, kConverted,
         {{"FRIDAY.KVN", Bytes::New}}},
        {"converted already, run again", {"FRIDAY"}, {{"FRIDAY.KVN", Bytes::New}, {"FRIDAY.OLD", Bytes::Old}}, 1,
         kConverted, {{"FRIDAY.KVN", Bytes::New}, {"FRIDAY.OLD", Bytes::Old}}},
        {"converted already, two names", {"OLDGAME", "NEWGAME"}, {{"OLDGAME.KVN", Bytes::New}}, 1, kConverted,
         {{"NEWGAME.KVN", Bytes::New}}},
        {"converted already, new name taken", {"OLDGAME", "NEWGAME"},
         {{"OLDGAME.KVN", Bytes::New}, {"NEWGAME.KVN", Bytes::Decoy}}, 1,
         kConverted + "Unable to rename OLDGAME.KVN to NEWGAME.KVN: a file of that name already exists.\n",
         {{"OLDGAME.KVN", Bytes::New}, {"NEWGAME.KVN", Bytes::Decoy}}},
        {"NAME.OLD exists", {"FRIDAY"}, {{"FRIDAY.KVN", Bytes::Old}, {"FRIDAY.OLD", Bytes::Decoy}}, 1,
         "Unable to rename FRIDAY.KVN to FRIDAY.OLD: a file of that name already exists. Aborting!!\n",
         {{"FRIDAY.KVN", Bytes::Old}, {"FRIDAY.OLD", Bytes::Decoy}}},
        {"name.old exists", {"FRIDAY"}, {{"FRIDAY.KVN", Bytes::Old}, {"friday.old", Bytes::Decoy}}, 1,
         "Unable to rename FRIDAY.KVN to FRIDAY.OLD: a file of that name already exists. Aborting!!\n",
         {{"FRIDAY.KVN", Bytes::Old}, {"friday.old", Bytes::Decoy}}},
        {"new file below a regular file", {"OLDGAME", "NEWDIR/NEW"},
         {{"OLDGAME.KVN", Bytes::Old}, {"NEWDIR", Bytes::Decoy}}, 1, kCannotCreate,
         {{"OLDGAME.KVN", Bytes::Old}, {"NEWDIR", Bytes::Decoy}}},
        {"new name is a directory", {"OLDGAME", "NEWGAME"},
         {{"OLDGAME.KVN", Bytes::Old}, {"NEWGAME.KVN/", Bytes::None}}, 1,
         "Unable to create NEWGAME.KVN: a file of that name already exists. Aborting!!\n",
         {{"OLDGAME.KVN", Bytes::Old}, {"NEWGAME.KVN/", Bytes::None}}},
        {"several spellings", {"friday"}, {{"FRIDAY.kvn", Bytes::Old}, {"Friday.kvn", Bytes::Old}}, 1,
         "Several files match friday.KVN apart from letter case: FRIDAY.kvn, Friday.kvn. Aborting!!\n",
         {{"FRIDAY.kvn", Bytes::Old}, {"Friday.kvn", Bytes::Old}}},
        {"too short to convert", {"FRIDAY"}, {{"FRIDAY.KVN", Bytes::Short}}, 1,
         "Error reading FRIDAY.KVN: the file is too short to be a saved game. Aborting!!\n",
         {{"FRIDAY.KVN", Bytes::Short}}},
        {"directory name too long", {longDirectory}, {}, 1, "File name too long for this system. Aborting!!\n", {}},
        {"control characters in a name are escaped", {"\x1b]0;T"}, {{"\x1b]0;T.KVN", Bytes::Short}}, 1,
         "Error reading \\x1b]0;T.KVN: the file is too short to be a saved game. Aborting!!\n",
         {{"\x1b]0;T.KVN", Bytes::Short}}},
    };

    // Puts the expected file together by hand from pieces of the old one: 5 + 4 + 1 + 6 + 16 bytes
    // make the header of 32, and the old body from offset 11 follows. Old byte 4 is skipped.
    const std::string old = version100Game(0);
    const std::string converted = "KVN\x0B\x01" + old.substr(0, 4) + "\x01" + old.substr(5, 6)
        + std::string(16, '\0') + old.substr(11);
    const std::map<Bytes, std::string> bytes = {{Bytes::Old, old},
                                                {Bytes::New, converted},
                                                {Bytes::Decoy, "not a saved game"},
                                                {Bytes::Short, std::string("\x1E\x00\x00\x01", 4)},
                                                {Bytes::None, ""}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty directory, so nothing left by the case before can satisfy
        // or spoil it.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        for (const auto& [name, kind] : c.before) {
            // at() throws for a kind without an entry in the table, where operator[] could not be
            // used on a const map.
            put(name, bytes.at(kind));
        }
        const ConverterRun run = runConverter(dir_, c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.output, c.output);
        std::map<std::string, std::string> expected;
        for (const auto& [name, kind] : c.after) {
            expected[name] = bytes.at(kind);
        }
        // Comparing the whole maps catches a missing file, an extra one and a changed one in a
        // single check.
        EXPECT_EQ(files(), expected);
    }
}

// The outcome of the conversion decides the status, also when nobody reads
// what the program prints.
TEST_F(ConverterTest, AClosedOutputDoesNotChangeTheStatus)
{
    const std::string old = version100Game(0);
    for (const bool convertible : {true, false}) {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        // Five bytes are too few for a saved game, so the second round covers a failed conversion.
        put("FRIDAY.KVN", convertible ? old : std::string(5, 'x'));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        ::close(pipeFds[0]);
        // The read end is closed before the fork, so no process holds it, and whatever the child
        // writes to the pipe fails.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // An ignored signal stays ignored across an exec. Setting the default here makes sure
            // that SIGPIPE would end a converter that does nothing about it, however the test
            // runner was started.
            std::signal(SIGPIPE, SIG_DFL);
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[1]);
            if (::chdir(dir_.c_str()) == 0) {
                ::execl(KVNCONV_PATH, "kvnconv", "FRIDAY", static_cast<char*>(nullptr));
            }
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        int wait = 0;
        ASSERT_EQ(::waitpid(child, &wait, 0), child);
        // A converter ended by SIGPIPE is caught here, before its exit status is read.
        ASSERT_TRUE(WIFEXITED(wait)) << "ended by signal " << (WIFSIGNALED(wait) ? WTERMSIG(wait) : 0);
        EXPECT_EQ(WEXITSTATUS(wait), convertible ? 0 : 1);
        // The backup shows that the conversion was really carried out and that the status alone
        // did not look right.
        EXPECT_EQ(files().count("FRIDAY.OLD"), convertible ? 1U : 0U);
    }
}

// A link under the new name, dangling or not, is the player's: kvnconv
// neither replaces it nor writes through it.
TEST_F(ConverterTest, ALinkUnderTheNewNameIsLeftAsItIs)
{
    // A check that follows links sees nothing under the new name when the link dangles, so both
    // kinds are tried.
    for (const bool dangling : {true, false}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        put("OLDGAME.KVN", version100Game(0));
        if (!dangling) {
            put("target.kvn", "the player's file");
        }
        // The target is relative, so it is looked up in the directory that holds the link.
        fs::create_symlink("target.kvn", dir_ / "NEWGAME.KVN");
        const ConverterRun run = runConverter(dir_, {"OLDGAME", "NEWGAME"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "Unable to create NEWGAME.KVN: a file of that name already exists. Aborting!!\n");
        EXPECT_TRUE(fs::is_symlink(dir_ / "NEWGAME.KVN"));
        // For the dangling link the target must still be missing, since writing through the link
        // would have created it.
        EXPECT_EQ(fs::exists(dir_ / "target.kvn"), !dangling);
        if (!dangling) {
            EXPECT_EQ(files()["target.kvn"], "the player's file");
        }
    }
}

// A pipe under the old name is no game, and no writer will ever come to it:
// the converter refuses it at once rather than waiting to open it.
TEST_F(ConverterTest, APipeUnderTheNameIsRefusedWithoutWaiting)
{
    // Opening a pipe for reading normally blocks until some process opens it for writing, and here
    // none does.
    ASSERT_EQ(::mkfifo((dir_ / "FRIDAY.KVN").c_str(), 0600), 0);
    const ConverterRun run = runConverter(dir_, {"FRIDAY"});
    // The alarm set in runConverter turns such a wait into a failure after ten seconds.
    EXPECT_FALSE(run.timedOut) << "kvnconv waited on the pipe";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, kCannotOpen);
    EXPECT_TRUE(fs::is_fifo(dir_ / "FRIDAY.KVN"));
    // Counts the entries instead of calling files(), which would open the pipe for reading and
    // wait itself. One entry means that no backup or new file was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
