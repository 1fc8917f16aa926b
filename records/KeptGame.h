// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game in play, kept across the end of the program: when the window is
// closed, the session ends or the program stops any other way, the next
// start goes on with the same game. The kept file is a saved game of
// version 1.10 (any reader of saved games takes it) followed by a short
// trailer with what the file format does not hold: the window's caption and
// the path of the saved game the player is playing, so that Save writes to
// it again.
//
// Writes go through a thread of their own, so that the disk never holds up
// a drag or a glide: the newest game waiting replaces an older one that has
// not been written yet, and each write reaches the name only when it is
// whole on the disk. A stop at any moment leaves the game of that moment or
// of the moment before, never a torn file.

#include "engine/GameState.h"
#include "engine/History.h"

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kovani {

// The trailer's mark, right behind the saved game: the first without the
// history of the game's steps, the second with it.
inline constexpr std::string_view kKeptTrailerMark = "KVNKEPT1";
inline constexpr std::string_view kKeptTrailerMarkWithHistory = "KVNKEPT2";
// No path the host can name is longer than this.
inline constexpr std::size_t kLongestKeptPath = 4096;
// A history longer than this is not kept: the game comes back without it.
inline constexpr std::size_t kLongestKeptHistory = std::size_t{4} << 20;

struct KeptGameExtras {
    std::string caption;       // the caption to show (at most 29 bytes)
    std::string gameFilePath;  // the saved game's path, absolute; empty for none
};

// The kept file's bytes: the saved game followed by the trailer, with the
// history of the game's steps (History::encode()) when one is given.
[[nodiscard]] std::vector<std::uint8_t> encodeKeptGame(std::span<const std::uint8_t> savedGame,
                                                       const KeptGameExtras& extras,
                                                       std::span<const std::uint8_t> history = {});

struct KeptGameRead {
    std::uint16_t timedGame = 0;
    KeptGameExtras extras;
    std::optional<History> history;
};

// Reads a kept file into `state` as a saved game is read (face-down cards
// take `backId`). A file without a trailer (a saved game put there by hand)
// reads with the plain caption and no path. Nothing when the saved game is
// refused or the trailer is damaged; `state` is then unchanged. A history
// is handed out only when it leads to the game read and every board on the
// way is one the reader of saved games takes; else the game comes without.
[[nodiscard]] std::optional<KeptGameRead> decodeKeptGame(std::span<const std::uint8_t> bytes, std::uint16_t backId,
                                                         GameState& state);

class KeptGameStore {
public:
    // The kept game of the player: kept-game.kvn in $XDG_STATE_HOME/kovani
    // (or ~/.local/state/kovani). Nothing when the user has no home folder.
    [[nodiscard]] static std::optional<std::filesystem::path> defaultPath();

    explicit KeptGameStore(std::filesystem::path file);
    KeptGameStore(const KeptGameStore&) = delete;
    KeptGameStore& operator=(const KeptGameStore&) = delete;
    // Finishes the write under way and the one waiting.
    ~KeptGameStore();

    [[nodiscard]] const std::filesystem::path& path() const { return file_; }

    enum class Outcome : std::uint8_t {
        None,        // no kept game
        Taken,       // read into the state
        SetAside,    // damaged: renamed out of the way, said on standard error
        Unreadable,  // not read, for another reason than its content: left alone (unreadable())
    };
    // Reads the kept game into `state`. A file whose content is no kept
    // game (damaged, refused by the reader's rules, too long) is renamed
    // with the suffix ".damaged" (then ".damaged-2" and so on, so that no
    // earlier one is replaced), never deleted, and the start goes on
    // without it. A file that cannot be read for another reason (its
    // permissions, the disk, a folder or a pipe in its place) is left where
    // it is, and nothing is kept over it for the rest of the run.
    Outcome take(std::uint16_t backId, GameState& state, KeptGameRead& read);
    // Why the kept game could not be read, in the player's words, once
    // take() found it so.
    [[nodiscard]] const std::optional<std::string>& unreadable() const { return unreadable_; }
    // Why keeping the game failed, in the player's words, the first time
    // it failed after a write that did not (told once until a write
    // succeeds again); taken by the caller.
    [[nodiscard]] std::optional<std::string> failureToTell();

    // Keeps `bytes` (a kept file's) in the background.
    void keep(std::vector<std::uint8_t> bytes);
    // Removes the kept file in the background, but only while it is the one
    // this program wrote or read last: a game another run of the program
    // kept since (on another display) stays.
    void forget();
    // Waits until everything asked has reached the disk.
    void flush();

    // What the tests look at: how many writes reached the disk.
    [[nodiscard]] int writes() const;

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    enum class Job : std::uint8_t { None, Keep, Forget };

    void run();
    void write(const std::vector<std::uint8_t>& bytes);
    void remove();
    void start();
    [[nodiscard]] std::optional<Identity> identityOnDisk() const;
    void setAside(const std::string& why);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    Job job_ = Job::None;
    std::vector<std::uint8_t> waiting_;
    bool busy_ = false;
    bool stopping_ = false;
    bool complained_ = false;
    std::optional<std::string> unreadable_;  // set before any write, on the program's thread
    std::optional<std::string> failureToTell_;
    int writes_ = 0;
    // The file this program wrote or read last, to be removed only while
    // it is still that one.
    std::optional<Identity> ours_;
    std::thread thread_;
};

}  // namespace kovani
