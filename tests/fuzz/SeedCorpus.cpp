// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of the fuzz targets into DIR/<target>: files the
// game and the converter make, written with the game's own writers and the
// tests' fixtures, and the damaged files the ordinary tests refuse. Run it
// again after a change of a format (tools/fuzz.sh seeds); it replaces only
// the files it names.

#include "engine/History.h"
#include "engine/Stock.h"
#include "platform/profile/ProfileFile.h"
#include "records/KeptGame.h"
#include "records/SavedGameFile.h"
#include "records/SavedGameLayout.h"
#include "shell/SettingsStore.h"
#include "tests/support/HighScoreFiles.h"
#include "tests/support/SavedGames.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kovani;
using testsupport::Bytes;
using Layout = SavedGameLayout;

// Builds input files in memory, with a function for each kind of file, and hands the bytes to a
// Corpus, which stands for one target's folder. Sound seeds come from encoding a game, a score
// table or settings; damaged ones are sound bytes overwritten at a known offset, cut short or
// padded, or literal text. The main function chooses the folders and runs the functions in turn.
// The settings seeds take a detour over the disk: they are written through the redirected settings
// path into a scratch folder and read back, so that folder must last until profiles has returned.
Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A file that cannot be opened gives no bytes and no error, since the stream's buffer is then at
// its end at once. A wrong path therefore shows up as an empty seed.
Bytes readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One target's folder. It is made on construction, so that put can write straight away; a folder
// that is there already is kept with its files, and a put under a name already in use takes that
// file's place.
class Corpus {
public:
    // The body must use folder_, not the parameter, which has been moved from by then. A folder
    // that cannot be made throws, and as nothing here catches it, the run ends.
    explicit Corpus(fs::path folder) : folder_(std::move(folder)) { fs::create_directories(folder_); }
    void put(const std::string& name, const Bytes& bytes) const { testsupport::writeBytes(folder_ / name, bytes); }

private:
    fs::path folder_;
};

// A game that has gone far: the stock dealt out, eight kings left on the
// board and every pile up to its queen (the last moves of a timed win).
GameState nearlyWon()
{
    GameState state = testsupport::boardOf({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}});
    for (int f = 0; f < kFoundationCount; ++f) {
        for (int value = 1; value <= 12; ++value) {
            // The count is raised before it is used as the index, so the first card goes into slot
            // 1 and slot 0 stays as boardOf left it. Two neighbouring piles share a suit through
            // the whole-number division: pile 5 gives 5 / 2 * 13 = 26, so its cards are 27 to 38,
            // and the king 39 is still on the board.
            state.foundations[f].cards[++state.foundationCounts[f]] = static_cast<std::uint16_t>(f / 2 * 13 + value);
        }
    }
    // The counters must agree with the cards placed by hand: eight piles of 12 and eight kings
    // make 104 cards, so none is left for the stock.
    state.dealtCount = kCardCount;
    state.stockEmpty = 1;
    state.removeAvailable = 1;
    return state;
}

// The version 1.00 file of the same game: the 1.10 header's fields in the
// old order with the flag the conversion drops, then the rest unchanged.
Bytes version100(const Bytes& game, std::uint8_t droppedFlag)
{
    // Copies whole byte ranges out of an encoded game, so the input must be a complete 1.10 file.
    // The old file starts straight at dealtCount; whatever the new layout puts before that field,
    // or between the copied ranges, is left out.
    Bytes old(game.begin() + Layout::dealtCount.offset, game.begin() + Layout::undoAvailable.end());
    old.push_back(droppedFlag);
    old.insert(old.end(), game.begin() + Layout::elapsedTime.offset, game.begin() + Layout::score.end());
    // From the deck order on the bytes are taken to the end of the file, so columns of any length
    // come along without being parsed.
    old.insert(old.end(), game.begin() + Layout::deckOrder.offset, game.end());
    return old;
}

// Fills two folders from the same games: the 1.10 bytes go to corpus, and the same bytes
// rearranged by version100 go to converter.
void savedGames(const Corpus& corpus, const Corpus& converter)
{
    GameState homeBound = testsupport::dealtGame(2);
    testsupport::sendHome(homeBound, 4, 2, 5);
    const std::vector<std::pair<std::string, GameState>> games = {
        {"opening", testsupport::dealtGame()},
        {"three-deals", testsupport::dealtGame(3)},
        {"stock-out", testsupport::dealtGame(8)},
        {"cards-home", homeBound},
        {"runs", testsupport::boardOf({{-30, -31, 5}, {-32, -33, 6}, {-34, -35, 34}, {-36, -37, 9}, {-38, -39, 20},
                                       {-40, -41, 45}, {-42, -43, 13}, {-44, -2, 1}, {35, 8, 7}, {-3, 22, 8}})},
        {"nearly-won", nearlyWon()},
    };
    // Alternates from game to game, so that both values of the dropped flag reach the converter:
    // opening gets 0, three-deals 1, stock-out 0, and so on.
    std::uint8_t dropped = 0;
    for (const auto& [name, game] : games) {
        const Bytes bytes = encodeSavedGame(game, 1);
        corpus.put(name + ".kvn", bytes);
        converter.put(name + "-100.kvn", version100(bytes, dropped));
        dropped = static_cast<std::uint8_t>(dropped == 0 ? 1 : 0);
    }
    corpus.put("untimed.kvn", encodeSavedGame(testsupport::dealtGame(1), 0));
    // The converter also gets inputs that are no 1.00 file: one in the new format already, one of
    // four bytes and one of none.
    converter.put("converted-already.kvn", encodeSavedGame(testsupport::dealtGame(), 1));
    converter.put("too-short.kvn", {0x1E, 0x00, 0x00, 0x01});
    converter.put("empty.kvn", {});

    // The files SavedGameFileTest refuses, on the game of two deals.
    const Bytes sound = encodeSavedGame(testsupport::dealtGame(2), 1);
    // Offset of column k, counting from 0, in this one game. The step of seven bytes is fixed, so
    // it fits only while the columns before k take seven bytes apiece; a different deal for sound
    // needs these offsets checked again. Column 2 starts 14 bytes after the first.
    const auto column = [](std::size_t k) { return Layout::columns + k * (2 + 5); };
    // Card records have a fixed size and are indexed by card number. In the entries below, offset
    // 0 in a record is the face, 1 the x position, 3 the y position, 5 the band and 7 the covered
    // mark.
    const auto record = [](int card) { return Layout::cardTable.offset + Layout::CardRecord::size * card; };
    // One overwritten place: the bytes replace as many bytes of the sound file from offset at, and
    // name becomes part of the file name.
    struct Damage {
        std::string name;
        std::size_t at;
        Bytes bytes;
    };
    // Several entries take their value from the sound file, so that the damage is a plausible byte
    // in the wrong place. card-twice copies a slot over the one before it;
    // face-up-showing-another-face uses face % 52 + 1, which stays within 1 to 52 and always
    // differs: 7 becomes 8, and 52 becomes 1. Faces 0 and 53 lie just outside that range. Deck
    // offset 103 is the last of the 104 cards.
    const std::vector<Damage> damage = {
        {"version-10", Layout::versionField.offset, {10}},
        {"dealt-45", Layout::dealtCount.offset, {45}},
        {"dealt-104-stock-left", Layout::dealtCount.offset, {104}},
        {"stock-empty-too-soon", Layout::stockEmpty.offset, {1}},
        {"foundation-14", Layout::foundationCounts.offset + 3, {14}},
        {"slot-0-not-0", column(2) + 1, {9}},
        {"card-not-dealt", column(2) + 3, {51}},
        {"card-0-in-column", column(2) + 3, {0}},
        {"card-twice", column(2) + 3, {sound[column(2) + 4]}},
        {"counts-disagree", Layout::foundationCounts.offset, {1}},
        {"column-200", column(0), {200}},
        {"face-0-shuffled", Layout::deckOrder.offset + 60, {0}},
        {"face-53-shuffled", Layout::deckOrder.offset + 103, {53}},
        {"covered-band-taller-than-a-card", record(33) + 5, {0x18, 0x2D}},
        {"covered-with-top-band", record(33) + 5, {56, 0}},
        {"face-down-with-face-up-band", record(5) + 5, {15, 0}},
        {"covered-not-marked", record(23) + 7, {0}},
        {"top-marked-covered", record(43) + 7, {1}},
        {"face-three-times-shuffled", Layout::deckOrder.offset + 103, {sound[Layout::deckOrder.offset]}},
        {"pile-without-marker", Layout::foundationTops.offset, {0, 0}},
        {"face-up-showing-another-face", record(43), {static_cast<std::uint8_t>(sound[record(43)] % 52 + 1)}},
        {"card-at-y-0", record(43) + 3, {0, 0}},
        {"card-in-another-column", record(43) + 1, {210, 0}},
        {"column-top-apart", Layout::topY.offset + 2 * 2, {130, 0}},
    };
    for (const Damage& d : damage) {
        // A fresh copy for each entry, so that a file carries one damage and a refusal can be put
        // down to it.
        Bytes b = sound;
        // Overwrites in place and keeps the length. Nothing checks the end, so at plus the number
        // of bytes must stay within the sound file.
        std::copy(d.bytes.begin(), d.bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(d.at));
        corpus.put("refused-" + d.name + ".kvn", b);
    }
    corpus.put("refused-magic-only.kvn", {'K', 'V', 'N'});
    // The sound game must be at least 600 bytes long, or this range would run past its end.
    corpus.put("refused-cut.kvn", Bytes(sound.begin(), sound.begin() + 600));
}

void highScores(const Corpus& corpus)
{
    using testsupport::highScoreFile;
    corpus.put("full.scr", highScoreFile(testsupport::fullTable()));
    corpus.put("three.scr", highScoreFile({{"A", 30}, {"B", 20}, {"C", 10}}));
    corpus.put("negative.scr", highScoreFile({{"Ann", 12}, {"Bo", -40}}));
    corpus.put("empty.scr", {});
    corpus.put("count-0.scr", {0});
    // The last argument sets the count the file states, apart from the entries given. Eleven
    // entries of 32 bytes after the count byte need 353 bytes, so padding to 400 leaves the count
    // as the thing to refuse, not a missing entry.
    Bytes eleven = highScoreFile(testsupport::fullTable(), 11);
    eleven.resize(400, 0);
    corpus.put("count-11.scr", eleven);
    corpus.put("count-128.scr", highScoreFile({{"A", 30}}, 128));
    corpus.put("count-255.scr", {255});
    corpus.put("count-alone.scr", {2});
    Bytes cut = highScoreFile({{"A", 30}, {"B", 20}, {"C", 10}});
    // One count byte, two whole entries of 32 bytes and ten bytes of the third: 75 bytes under a
    // count of three.
    cut.resize(1 + 2 * 32 + 10);
    corpus.put("third-cut.scr", cut);
    // The reverse case: the count says one, but a second entry and filler up to 400 bytes follow
    // it.
    Bytes longer = highScoreFile({{"A", 30}, {"B", 20}}, 1);
    longer.resize(400, 0x41);
    corpus.put("longer-than-count.scr", longer);
    Bytes unterminated = highScoreFile({{"A", 5}});
    // Fills bytes 1 to 30, the name's part of the first entry, and leaves the entry's last two
    // bytes as written. The sum is 227, which still fits a byte.
    std::fill(unterminated.begin() + 1, unterminated.begin() + 31, static_cast<std::uint8_t>('x' + 0x6B));
    corpus.put("unterminated-name.scr", unterminated);
}

void profiles(const Corpus& corpus, const fs::path& scratch)
{
    // What the game writes: every setting, into a fresh file and into one
    // with other sections.
    ::setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    // The path must be asked for after the variable is set; before that it would lead to the
    // settings of whoever runs the program.
    const fs::path ini = *platform::profilePath(kProfileName);
    // The first write has to start without a file, or the seed would hold leftovers of an earlier
    // one.
    fs::remove(ini);
    (void)writeSettings({{"x", 4}, {"AutoDeal", 1}, {"TimedGame", 0}, {"StatusBar", 1}, {"Beep", 0}, {"Deck", 5}});
    corpus.put("written.ini", readAll(ini));
    fs::create_directories(ini.parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is on the disk before
    // writeSettings opens the file. Deck is set here but not in the call that follows, and two
    // sections are foreign to the game.
    std::ofstream(ini, std::ios::binary) << "; my notes\n[Window]\nleft=3\n\n[Defaults]\nDeck=5\nBeep=1\n\n[Extra]\nkeep=yes\n";
    (void)writeSettings({{"Beep", 0}, {"AutoDeal", 0}});
    corpus.put("kept.ini", readAll(ini));

    // The texts SettingsStoreTest and ProfileFileTest read.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"lower-case", "[defaults]\nx=4\ndeck=7\n"},
        {"out-of-range", "[Defaults]\nx=20\nDeck=-1\n"},
        {"huge", "[Defaults]\nx=-3\nDeck=99999999999\n"},
        {"not-numbers", "[Defaults]\nx=258\nDeck=blue\n"},
        {"leading-digits", "[Defaults]\nx=263\nDeck=3junk\n"},
        {"other-section", "[Other]\nx=5\nDeck=4\n"},
        {"flags", "[Defaults]\nBeep=-1\nAutoDeal=2\nTimedGame=0\nStatusBar=+1\n"},
        {"windows-lines", "; notes\r\n[Defaults]\r\nDeck=5\r\n\r\n[Other]\r\na=1\r\n"},
        {"odd-lines", "[Defaults\nDeck\n = 3\n#Deck=2\n[ Defaults ]\n  deck  =  6  \n[]\n=\n"},
    };
    for (const auto& [name, text] : texts) {
        corpus.put(name + ".ini", bytesOf(text));
    }
}

// Kept games as the game keeps them: with the history of a few deals (one
// of them undone), without a history, and in the older trailer.
void keptGames(const Corpus& corpus)
{
    GameState state = testsupport::dealtGame();
    History history;
    Settings settings;
    testsupport::SilentHost host;
    // Each deal is enclosed by begin and end on the same state, which gives the history three
    // steps. The undo comes before the encoding, so that the saved board and the history describe
    // the same moment.
    for (int deal = 0; deal < 3; ++deal) {
        history.begin(state);
        (void)dealFromStock(state, settings, host);
        (void)history.end(state);
    }
    (void)history.undo(state, settings.backId());
    const KeptGameExtras extras{"Kovani - Deal 1234", ""};
    corpus.put("with-history.kvn", encodeKeptGame(encodeSavedGame(state, 1), extras, history.encode()));
    corpus.put("without-history.kvn", encodeKeptGame(encodeSavedGame(state, 1), extras));
    corpus.put("played-file.kvn", encodeKeptGame(encodeSavedGame(state, 0), {"Kovani - FRIDAY", "/games/FRIDAY.KVN"}));
}

void helpFiles(const Corpus& corpus, const fs::path& source)
{
    corpus.put("kovani.hlp", readAll(source / "resources/help/kovani.hlp"));
    corpus.put("usinghelp.hlp", readAll(source / "resources/help/usinghelp.hlp"));
    // Every construct of the format once (as HelpParserTest reads it).
    const std::string every =
        "; A comment line.\n@topic index\n@title   Kovani   Help \n@keyword Index\n; comments may sit anywhere\n"
        "@keyword Contents\n\nWelcome to   [[rules]] and\n  the [[keys|keyboard\tkeys]].\n= Basics\n"
        "* First item\n  goes on.\n* Second\nF1 :: Opens [[index|this page]].\nAlt+X :: Ends the game.\n\n"
        "@topic rules\n@title The Rules\n@keyword How to play Kovani\nPlain.\n@topic keys\n@title Keys\n";
    corpus.put("every-construct.hlp", bytesOf(every));
    // The same text as a Windows editor would save it: a UTF-8 byte order mark in front, and each
    // line feed turned into a carriage return and a line feed.
    std::string windows = "\xEF\xBB\xBF";
    for (const char c : every) {
        windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    corpus.put("windows-lines.hlp", bytesOf(windows));
    // Words of 300 and 120 letters without a place to break, and characters of two and three bytes
    // next to a long run.
    corpus.put("long-word.hlp",
               bytesOf("@topic a\n@title A\n" + std::string(300, 'w') + " \xC3\xA9\xE2\x82\xAC" + std::string(80, 'x')
                       + "\nKey :: " + std::string(120, 'd') + "\n"));

    // Faults HelpParserTest expects to be refused.
    const std::string head = "@topic a\n@title A\n";
    // Apart from the first, each text starts with a sound topic, so the fault is in what follows.
    // The last one needs its explicit length of 11: built from the bare literal, the string would
    // stop at the zero byte after four characters.
    const std::vector<std::string> faults = {
        "Hello\n@topic a\n@title A\n",
        head + "@topic a\n@title B\n",
        head + "@keyword Index\n@topic b\n@title B\n@keyword  INDEX \n",
        head + "See [[a|\n]]\n",
        head + "\nSee [[nowhere]].\n",
        head + "See [[a|]].\n",
        head + "*  \n",
        head + "F1 ::\n",
        head + "Overlong \xC0\xAF\n",
        head + "Cut \xE2\x80\n",
        head + std::string("Nul \0 byte\n", 11),
    };
    for (std::size_t i = 0; i < faults.size(); ++i) {
        // Files are numbered from 1 by position, so a new fault belongs at the end of the list;
        // put in the middle, it would shift the names of those after it.
        corpus.put("refused-" + std::to_string(i + 1) + ".hlp", bytesOf(faults[i]));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The target folder is the one argument; without it nothing has been written yet when the
    // program leaves with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovani_fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    // The process number keeps two runs at the same time out of each other's scratch folder.
    const fs::path scratch = fs::temp_directory_path() / ("kovani-seeds-" + std::to_string(::getpid()));
    savedGames(Corpus(out / "saved_game"), Corpus(out / "kvnconv"));
    highScores(Corpus(out / "high_scores"));
    profiles(Corpus(out / "profile"), scratch);
    helpFiles(Corpus(out / "help"), KOVANI_SOURCE_DIR);
    keptGames(Corpus(out / "kept_game"));
    // Must come after profiles, which reads its seeds back from this folder.
    fs::remove_all(scratch);
    return 0;
}
