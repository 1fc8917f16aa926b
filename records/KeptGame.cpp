// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/KeptGame.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/PrintableText.h"
#include "platform/files/RegularFile.h"
#include "platform/files/RenameNoReplace.h"
#include "platform/profile/ProfileFile.h"
#include "records/RecordFile.h"
#include "records/SavedGameFile.h"
#include "records/SavedGameLayout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace kovani {

namespace {

// Any back will do where boards are only looked at.
constexpr std::uint16_t kDeckBackForChecks = deckBackIds[0];

// The trailer, behind the saved game:
//   0  8  the mark "KVNKEPT1", or "KVNKEPT2" when a history follows
//   8  2  word: the caption's length c (at most 29)
//  10  c  the caption
//   .  2  word: the path's length p (at most kLongestKeptPath)
//   .  p  the path
// and with "KVNKEPT2":
//   .  4  double word: the history's length h (at most kLongestKeptHistory)
//   .  h  the history, as History::encode() writes it
constexpr std::size_t kLongestKeptFile = kLongestSavedGame + kKeptTrailerMark.size() + 2 + (kCaptionSize - 1) + 2
                                      + kLongestKeptPath + 4 + kLongestKeptHistory;

void putWord(std::vector<std::uint8_t>& out, std::size_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Reads a word-long length and that many bytes; nothing when the bytes run
// out or the length is above `longest`.
std::optional<std::string> takeText(std::span<const std::uint8_t>& bytes, std::size_t longest)
{
    if (bytes.size() < 2) {
        return std::nullopt;
    }
    const std::size_t length = bytes[0] | (static_cast<std::size_t>(bytes[1]) << 8);
    bytes = bytes.subspan(2);
    if (length > longest || bytes.size() < length) {
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(bytes.data()), length);
    bytes = bytes.subspan(length);
    return text;
}

// Reads the history's double-word length and that many bytes.
std::optional<std::vector<std::uint8_t>> takeHistory(std::span<const std::uint8_t>& bytes)
{
    if (bytes.size() < 4) {
        return std::nullopt;
    }
    const std::size_t length = bytes[0] | (static_cast<std::size_t>(bytes[1]) << 8)
                             | (static_cast<std::size_t>(bytes[2]) << 16) | (static_cast<std::size_t>(bytes[3]) << 24);
    bytes = bytes.subspan(4);
    if (length == 0 || length > kLongestKeptHistory || bytes.size() < length) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> history(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    bytes = bytes.subspan(length);
    return history;
}

// The history, when it leads to `game` and every board on the way, back to
// the deal and on through the steps undone, is one a saved game can hold.
std::optional<History> soundHistory(std::span<const std::uint8_t> bytes, const GameState& game,
                                    std::uint16_t timedGame)
{
    std::optional<History> history = History::decode(bytes, game);
    if (!history) {
        return std::nullopt;
    }
    const auto sound = [timedGame](const GameState& state) {
        GameState read = state;
        return decodeSavedGame(encodeSavedGame(state, timedGame), kDeckBackForChecks, read).has_value();
    };
    History walk = *history;
    GameState state = game;
    while (walk.undo(state, kDeckBackForChecks) != nullptr) {
        if (!sound(state)) {
            return std::nullopt;
        }
    }
    while (walk.redo(state, kDeckBackForChecks) != nullptr) {
        if (!sound(state)) {
            return std::nullopt;
        }
    }
    return history;
}

void complain(const std::string& text) { std::fprintf(stderr, "kovani: %s\n", text.c_str()); }

std::string named(const std::filesystem::path& path) { return platform::printableText(path.string()); }

}  // namespace

std::vector<std::uint8_t> encodeKeptGame(std::span<const std::uint8_t> savedGame, const KeptGameExtras& extras,
                                         std::span<const std::uint8_t> history)
{
    const std::string_view caption = std::string_view(extras.caption).substr(0, kCaptionSize - 1);
    // A path too long to keep is not kept: the game comes back without it,
    // and Save asks for a name, rather than one cut to another file's.
    const std::string_view path =
        extras.gameFilePath.size() <= kLongestKeptPath ? std::string_view(extras.gameFilePath) : std::string_view();
    const bool withHistory = !history.empty() && history.size() <= kLongestKeptHistory;
    const std::string_view mark = withHistory ? kKeptTrailerMarkWithHistory : kKeptTrailerMark;
    std::vector<std::uint8_t> bytes(savedGame.begin(), savedGame.end());
    bytes.insert(bytes.end(), mark.begin(), mark.end());
    putWord(bytes, caption.size());
    bytes.insert(bytes.end(), caption.begin(), caption.end());
    putWord(bytes, path.size());
    bytes.insert(bytes.end(), path.begin(), path.end());
    if (withHistory) {
        putWord(bytes, history.size() & 0xFFFF);
        putWord(bytes, history.size() >> 16);
        bytes.insert(bytes.end(), history.begin(), history.end());
    }
    return bytes;
}

std::optional<KeptGameRead> decodeKeptGame(std::span<const std::uint8_t> bytes, std::uint16_t backId,
                                           GameState& state)
{
    GameState next = state;
    const std::optional<std::uint16_t> timed = decodeSavedGame(bytes, backId, next);
    if (!timed) {
        return std::nullopt;
    }
    // The saved game ends with its columns: two bytes for each, and one for
    // each card in them.
    std::size_t length = SavedGameLayout::fileLength;
    for (const Column& column : next.columns) {
        length += column.count;
    }
    KeptGameRead read;
    read.timedGame = *timed;
    read.extras.caption = "Kovani";
    std::span<const std::uint8_t> trailer = bytes.subspan(std::min(length, bytes.size()));
    if (!trailer.empty()) {
        const auto marked = [&trailer](std::string_view mark) {
            return trailer.size() >= mark.size()
                && std::equal(mark.begin(), mark.end(), trailer.begin(),
                              [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
        };
        const bool withHistory = marked(kKeptTrailerMarkWithHistory);
        if (!withHistory && !marked(kKeptTrailerMark)) {
            return std::nullopt;
        }
        trailer = trailer.subspan(kKeptTrailerMark.size());
        std::optional<std::string> caption = takeText(trailer, kCaptionSize - 1);
        std::optional<std::string> path = caption ? takeText(trailer, kLongestKeptPath) : std::nullopt;
        std::optional<std::vector<std::uint8_t>> history = std::vector<std::uint8_t>();
        if (path && withHistory) {
            history = takeHistory(trailer);
        }
        // A caption with a zero byte would end early on the screen, and a
        // path with one names nothing; neither comes from the game.
        if (!path || !history || !trailer.empty() || caption->find('\0') != std::string::npos
            || path->find('\0') != std::string::npos) {
            return std::nullopt;
        }
        read.extras.caption = std::move(*caption);
        read.extras.gameFilePath = std::move(*path);
        if (!history->empty()) {
            read.history = soundHistory(*history, next, read.timedGame);
        }
    }
    state = next;
    return read;
}

std::optional<std::filesystem::path> KeptGameStore::defaultPath()
{
    if (auto folder = platform::stateFolderPath("kovani")) {
        return *folder / "kept-game.kvn";
    }
    return std::nullopt;
}

KeptGameStore::KeptGameStore(std::filesystem::path file) : file_(std::move(file)) {}

KeptGameStore::~KeptGameStore()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::optional<KeptGameStore::Identity> KeptGameStore::identityOnDisk() const
{
    struct stat status {};
    if (::lstat(file_.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return Identity{status.st_dev, status.st_ino};
}

void KeptGameStore::setAside(const std::string& why)
{
    std::filesystem::path aside;
    const std::error_code error = platform::setAsideDamaged(file_, aside);
    if (error) {
        complain("the kept game " + named(file_) + " cannot be read (" + why + ") nor set aside (" + error.message()
                 + "); a new game starts");
    } else {
        complain("the kept game " + named(file_) + " cannot be read (" + why + "); it is now " + named(aside)
                 + ", and a new game starts");
    }
}

KeptGameStore::Outcome KeptGameStore::take(std::uint16_t backId, GameState& state, KeptGameRead& read)
{
    flush();
    const platform::RegularFileRead file = platform::readRegularFile(file_, kLongestKeptFile);
    if (file.missing) {
        return Outcome::None;
    }
    if (!file.read) {
        unreadable_ = readFailureInWords(file_, file);
        complain("the kept game " + named(file_) + " cannot be read: " + *unreadable_ + " (" + file.why
                 + "); it is left as it is, a new game starts and is not kept this run");
        return Outcome::Unreadable;
    }
    std::optional<KeptGameRead> decoded;
    if (!file.cutShort) {
        decoded = decodeKeptGame(
            std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size()), backId, state);
    }
    if (!decoded) {
        setAside(file.cutShort ? "it is longer than any kept game" : "not a sound kept game");
        return Outcome::SetAside;
    }
    read = std::move(*decoded);
    std::lock_guard lock(mutex_);
    ours_ = identityOnDisk();
    return Outcome::Taken;
}

void KeptGameStore::start()
{
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    }
}

void KeptGameStore::keep(std::vector<std::uint8_t> bytes)
{
    if (unreadable_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = Job::Keep;
        waiting_ = std::move(bytes);
        start();
    }
    wake_.notify_all();
}

void KeptGameStore::forget()
{
    if (unreadable_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = Job::Forget;
        waiting_.clear();
        start();
    }
    wake_.notify_all();
}

void KeptGameStore::flush()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return job_ == Job::None && !busy_; });
}

std::optional<std::string> KeptGameStore::failureToTell()
{
    std::lock_guard lock(mutex_);
    return std::exchange(failureToTell_, std::nullopt);
}

int KeptGameStore::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

void KeptGameStore::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return job_ != Job::None || stopping_; });
        if (job_ == Job::None) {
            return;  // stopping, with nothing left to do
        }
        const Job job = std::exchange(job_, Job::None);
        std::vector<std::uint8_t> bytes = std::move(waiting_);
        busy_ = true;
        lock.unlock();
        if (job == Job::Keep) {
            write(bytes);
        } else {
            remove();
        }
        lock.lock();
        busy_ = false;
        if (job_ == Job::None) {
            idle_.notify_all();
        }
    }
}

// On the writer's thread.
void KeptGameStore::write(const std::vector<std::uint8_t>& bytes)
{
    const std::error_code error = writeRecordFile(file_, std::as_bytes(std::span(bytes)));
    std::lock_guard lock(mutex_);
    if (!error) {
        ours_ = identityOnDisk();
        ++writes_;
        complained_ = false;
        failureToTell_.reset();
        return;
    }
    // Said once until a write succeeds again: a full disk must not fill the
    // terminal at every move.
    if (!complained_) {
        complain("the game in play cannot be kept in " + named(file_) + " (" + error.message() + ")");
        complained_ = true;
        failureToTell_ = writeFailureInWords(error);
    }
}

// On the writer's thread.
void KeptGameStore::remove()
{
    std::optional<Identity> ours;
    {
        std::lock_guard lock(mutex_);
        ours = ours_;
    }
    if (ours && identityOnDisk() == ours) {
        ::unlink(file_.c_str());
    }
    std::lock_guard lock(mutex_);
    ours_.reset();
}

}  // namespace kovani
