// SPDX-License-Identifier: GPL-3.0-or-later
// The file library's rules that the converter and the game rely on: names
// typed for case-insensitive disks find their one file (and refuse to guess
// between several), renames never replace, unfinished writes never reach
// their name, and names split the way this host spells paths.

#include "platform/files/AtomicFile.h"
#include "platform/files/CaseInsensitiveLookup.h"
#include "platform/files/Path.h"
#include "platform/files/PrintableText.h"
#include "tests/support/TemporaryFolder.h"
#include "platform/files/RegularFile.h"
#include "platform/files/RenameNoReplace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::NameMatch;

// Checks the file library against real files in a temporary folder, and its path and text
// functions against tables of input and expected output. The FilesTest cases share this fixture:
// they lay out files with put, call the library, then compare what is on the disk through contents
// and names. The test framework builds a new fixture for each test, so no test sees the files of
// another. The PathTest and PrintableTextTest cases work on strings and need no folder.
class FilesTest : public ::testing::Test {
protected:

    void put(const std::string& name, const std::string& contents) const
    {
        // The temporary stream is closed at the end of the statement, so the bytes are on the disk
        // before the library looks. A file already under that name is overwritten.
        std::ofstream(dir_ / name, std::ios::binary) << contents;
    }
    [[nodiscard]] std::string contents(const std::string& name) const
    {
        // A missing file reads as empty text, just like an empty one, so tests that care whether a
        // file exists compare names() as well.
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    [[nodiscard]] std::set<std::string> names() const
    {
        // A set, because a folder is listed in no fixed order. Hidden files are listed too, so a
        // leftover temporary file makes the comparison fail.
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }

    kovani::test::TemporaryFolder folder_{"kovani-files"};
    // Must stay below folder_: members are initialised in the order they are declared, and this
    // one reads the path of the other.
    const fs::path dir_ = folder_.path();
};

TEST_F(FilesTest, LookupTakesTheExactNameThenTheOneOtherCaseAndRefusesToGuess)
{
    struct Case {
        std::vector<std::string> present;
        std::string asked;
        NameMatch match;
        std::string found;  // the name on disk, or the name asked for
        std::vector<std::string> candidates;
    };
    // The cases follow the order of preference: an exact name wins even with two other spellings
    // beside it, a single other spelling is taken, and two of them give back the name asked for
    // with both as candidates. These are expected in byte order, capitals first, though the files
    // are made the other way round. FRIDAY and FRIDAY.KVNX show that a longer or shorter name is
    // no match, and a backslash is an ordinary character. The disk under the folder must tell case
    // apart.
    const Case cases[] = {
        {{}, "FRIDAY.KVN", NameMatch::None, "FRIDAY.KVN", {}},
        {{"FRIDAY.KVNX", "FRIDAY"}, "FRIDAY.KVN", NameMatch::None, "FRIDAY.KVN", {}},
        {{"friday.kvn"}, "FRIDAY.KVN", NameMatch::OtherCase, "friday.kvn", {}},
        {{"friday.kvn", "Friday.Kvn"}, "FRIDAY.KVN", NameMatch::Several, "FRIDAY.KVN", {"Friday.Kvn", "friday.kvn"}},
        {{"friday.kvn", "Friday.Kvn", "FRIDAY.KVN"}, "FRIDAY.KVN", NameMatch::Exact, "FRIDAY.KVN", {}},
        {{"a\\b.kvn"}, "A\\B.KVN", NameMatch::OtherCase, "a\\b.kvn", {}},
    };
    for (const Case& c : cases) {
        // Emptied for each case: friday.kvn left over from the third case, for example, would give
        // the last one's setting to its successor.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        for (const std::string& name : c.present) {
            put(name, "x");
        }
        const platform::LookupResult result = platform::findIgnoringCase(dir_ / c.asked);
        SCOPED_TRACE(c.asked + " among " + std::to_string(c.present.size()) + " names");
        EXPECT_EQ(result.match, c.match);
        EXPECT_EQ(result.path, dir_ / c.found);
        EXPECT_EQ(result.candidates, c.candidates);
    }
}

TEST_F(FilesTest, LookupOfARelativeNameKeepsItRelative)
{
    put("friday.kvn", "x");
    // The current folder belongs to the whole process, so it is put back before the results are
    // looked at and before the fixture's folder goes away.
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const platform::LookupResult result = platform::findIgnoringCase("FRIDAY.KVN");
    fs::current_path(previous);
    EXPECT_EQ(result.match, NameMatch::OtherCase);
    // Paths are compared part by part as written, so ./friday.kvn or an absolute path would fail
    // here.
    EXPECT_EQ(result.path, fs::path("friday.kvn"));
}

TEST_F(FilesTest, RenameNoReplaceMovesToAFreeNameAndNeverReplaces)
{
    put("FRIDAY.KVN", "game");
    put("TAKEN.OLD", "keep me");

    // After the refusal both files must be untouched: the source still under its old name, the
    // target with its old contents.
    EXPECT_EQ(platform::renameNoReplace(dir_ / "FRIDAY.KVN", dir_ / "TAKEN.OLD"), std::errc::file_exists);
    EXPECT_EQ(contents("FRIDAY.KVN"), "game");
    EXPECT_EQ(contents("TAKEN.OLD"), "keep me");

    // An error code converts to false when there is no error, so EXPECT_FALSE here means that the
    // rename succeeded.
    EXPECT_FALSE(platform::renameNoReplace(dir_ / "FRIDAY.KVN", dir_ / "FRIDAY.OLD"));
    EXPECT_EQ(names(), (std::set<std::string>{"FRIDAY.OLD", "TAKEN.OLD"}));
    EXPECT_EQ(contents("FRIDAY.OLD"), "game");

    EXPECT_EQ(platform::renameNoReplace(dir_ / "MISSING", dir_ / "OTHER"), std::errc::no_such_file_or_directory);
}

TEST_F(FilesTest, AtomicFileReachesItsNameOnlyOnCommit)
{
    put("GAME.KVN", "old");
    // Read and write for the owner, read for the group, nothing for others: a mode unlike the
    // usual defaults for a new file, so that the check after the commit shows it was carried over
    // from the file replaced.
    fs::permissions(dir_ / "GAME.KVN", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        std::error_code error;
        std::optional<platform::AtomicFile> file = platform::AtomicFile::create(dir_ / "GAME.KVN", error);
        ASSERT_TRUE(file) << error.message();
        const std::string text = "new contents";
        ASSERT_FALSE(file->write(std::as_bytes(std::span(text))));
        // Looked at between write and commit: the new bytes are written, but the name still leads
        // to the old file.
        EXPECT_EQ(contents("GAME.KVN"), "old");
        ASSERT_FALSE(file->commit());
    }
    EXPECT_EQ(contents("GAME.KVN"), "new contents");
    EXPECT_EQ(fs::status(dir_ / "GAME.KVN").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Checked once the object is gone; one name left means that no temporary file stayed behind.
    EXPECT_EQ(names(), std::set<std::string>{"GAME.KVN"});

    {
        // No commit here: leaving the block destroys the object, which must drop the half-written
        // contents.
        std::error_code error;
        std::optional<platform::AtomicFile> abandoned = platform::AtomicFile::create(dir_ / "GAME.KVN", error);
        ASSERT_TRUE(abandoned);
        const std::string text = "half";
        ASSERT_FALSE(abandoned->write(std::as_bytes(std::span(text))));
    }
    EXPECT_EQ(contents("GAME.KVN"), "new contents");
    EXPECT_EQ(names(), std::set<std::string>{"GAME.KVN"}) << "the temporary file must go with the object";

    // Told not to replace, it leaves what came under the name meanwhile.
    {
        std::error_code made;
        std::optional<platform::AtomicFile> late = platform::AtomicFile::create(dir_ / "LATE.KVN", made);
        ASSERT_TRUE(late);
        // The name was free when the object was created and is taken before the commit, so the
        // refusal has to come from the commit itself.
        put("LATE.KVN", "came first");
        EXPECT_EQ(late->commit(platform::AtomicFile::Replace::No), std::errc::file_exists);
    }
    EXPECT_EQ(contents("LATE.KVN"), "came first");
    EXPECT_EQ(names(), (std::set<std::string>{"GAME.KVN", "LATE.KVN"}));

    // A plain file used as a folder makes create fail before there is anything to write, and the
    // reason comes back through the error argument.
    put("NOTADIR", "x");
    std::error_code error;
    EXPECT_FALSE(platform::AtomicFile::create(dir_ / "NOTADIR" / "GAME.KVN", error));
    EXPECT_EQ(error, std::errc::not_a_directory);
}

// The buffer follows the file's stated size, so a file that holds more than
// it states (or grew after it was looked at) must still be read whole, up to
// the limit.
TEST_F(FilesTest, RegularFileReadTakesWhatTheFileHoldsUpToTheLimit)
{
    const std::string text(5000, 'k');
    put("five-thousand", text);
    struct Case {
        std::size_t limit;
        std::size_t kept;
        bool cutShort;
    };
    // The edge lies between 5000 and 4999: a limit equal to the size is not a cut, one byte less
    // is. With a limit of 0 the read still counts as done, with no bytes and cutShort set.
    for (const Case c : {Case{1 << 20, 5000, false}, Case{5000, 5000, false}, Case{4999, 4999, true}, Case{0, 0, true}}) {
        const platform::RegularFileRead read = platform::readRegularFile(dir_ / "five-thousand", c.limit);
        EXPECT_TRUE(read.read) << c.limit;
        EXPECT_EQ(read.bytes.size(), c.kept) << c.limit;
        EXPECT_EQ(read.cutShort, c.cutShort) << c.limit;
    }
    // A file of the proc file system states a size of 0 and holds more.
    const platform::RegularFileRead status = platform::readRegularFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status.read);
    // This field stands some way into the text, so finding it shows that reading went on past the
    // stated size of 0.
    EXPECT_NE(status.bytes.find("VmHWM"), std::string::npos);
    EXPECT_FALSE(status.cutShort);
}

TEST(PathTest, SplitsOnSlashOnlyAndKeepsHiddenNamesWhole)
{
    struct Case {
        std::string path;
        std::string directory, name, extension;
    };
    // The extension starts at the last dot of the last component, so FRIDAY.old.KVN keeps .old in
    // its name and the dot in /abs.dir does not count. A dot at the very start begins no
    // extension, while one at the end is an extension by itself. Backslashes do not separate.
    const Case cases[] = {
        {"FRIDAY", "", "FRIDAY", ""},
        {"FRIDAY.SAV", "", "FRIDAY", ".SAV"},
        {"games/week/FRIDAY.old.KVN", "games/week/", "FRIDAY.old", ".KVN"},
        {"/abs.dir/FRIDAY", "/abs.dir/", "FRIDAY", ""},
        {"C:\\GAMES\\FRIDAY.KVN", "", "C:\\GAMES\\FRIDAY", ".KVN"},
        {".profile", "", ".profile", ""},
        {"FRIDAY.", "", "FRIDAY", "."},
        {"saves/", "saves/", "", ""},
        {"..", "../", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const platform::PathParts parts = platform::splitPath(c.path);
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
        // The one case that does not join back to its input: it is split as the directory ../, so
        // joining adds a slash.
        if (c.path != "..") {
            EXPECT_EQ(platform::joinPath(parts), c.path);
        }
    }
}

TEST(PathTest, DosLengthsCutNameAndExtensionByCharacters)
{
    // The name is cut to eight characters and the extension to four with its dot; the directory
    // keeps its length.
    const platform::PathParts cut =
        platform::withDosLengths({"a-very-long-directory-name/", "LONGFILENAME", ".KVNX"});
    EXPECT_EQ(cut.directory, "a-very-long-directory-name/");
    EXPECT_EQ(cut.name, "LONGFILE");
    EXPECT_EQ(cut.extension, ".KVN");
    // Eight characters of accented text are more than eight bytes.
    EXPECT_EQ(platform::cutToCharacters("\xC3\xA9t\xC3\xA9-journal", 8), "\xC3\xA9t\xC3\xA9-jour");
    // Bytes that are not UTF-8 count as one character apiece, so the cut still ends after the
    // first.
    EXPECT_EQ(platform::cutToCharacters("\xFF\xFE", 1), "\xFF");
}

TEST(PathTest, HostLimitsApplyToTheWholePathAndEachComponent)
{
    // The two lengths sit on either side of the limit for one component: 255 characters fit, 256
    // do not.
    EXPECT_TRUE(platform::fitsHostLimits(std::string(255, 'd') + "/FRIDAY.KVN"));
    EXPECT_FALSE(platform::fitsHostLimits(std::string(256, 'd') + "/FRIDAY.KVN"));
    std::string deep;
    // Grows by 101 characters a round and stops at 41 rounds, or 4141 characters. Each component
    // has just 100, so the refusal can come only from the length of the whole path.
    while (deep.size() < 4096) {
        deep += std::string(100, 'd') + "/";
    }
    EXPECT_FALSE(platform::fitsHostLimits(deep + "FRIDAY.KVN"));
}

TEST(PrintableTextTest, EscapesControlsAndBrokenUtf8AndKeepsLetters)
{
    // Escapes are written byte by byte as two small hex digits, so U+009B, valid UTF-8 but a
    // control, becomes two of them. In broken text just the offending bytes are escaped: the t
    // between the two \xe9 stays. A backslash is doubled, so that one from the input cannot be
    // taken for the start of an escape.
    const std::pair<std::string, std::string> cases[] = {
        {":0", ":0"},
        {"Åsa/spiel.kvn", "Åsa/spiel.kvn"},
        {"a\x1b[31mb", "a\\x1b[31mb"},
        {"tab\there\n", "tab\\x09here\\x0a"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b", "c1 \\xc2\\x9b"},            // U+009B, the one-byte CSI
        {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},  // not UTF-8
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(platform::printableText(in), out);
    }
}

}  // namespace
