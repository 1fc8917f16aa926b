// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/GameFileDialog.h"

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/dialogs/DirectoryList.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/files/CaseInsensitiveLookup.h"
#include "platform/files/Path.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "records/SavedGame.h"
#include "shell/MessageServices.h"

#include <filesystem>
#include <system_error>

namespace kovani {

using namespace platform;

namespace {

constexpr int kOk = 101;
constexpr int kCancel = 102;
constexpr int kName = 103;
constexpr int kFiles = 104;
constexpr int kFolders = 105;
constexpr int kFolderPath = 106;

constexpr std::string_view kPattern = "*.kvn";
constexpr std::string_view kExtension = ".kvn";
constexpr unsigned kFolderList = DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE;

// A folder and the pattern, with exactly one separator between them, also
// at the root.
std::string patternIn(const std::string& folder)
{
    std::string pattern = folder;
    if (pattern.empty() || pattern.back() != '/') {
        pattern.push_back('/');
    }
    pattern.append(kPattern);
    return pattern;
}

// Lists the folder named by the current path static into the file list.
void listFiles(Window* dialog)
{
    std::string pattern = patternIn(getDlgItemText(dialog, kFolderPath));
    (void)dlgDirList(dialog, pattern, kFiles, 0, DDL_ARCHIVE);
}

struct FileDialog {
    int mode;
    GameState& state;
    const Settings& settings;

    LResult handle(Window* dialog, unsigned message, WParam wParam);
    void initialise(Window* dialog) const;
    void command(Window* dialog, int id, int code);
    void accept(Window* dialog);
};

void FileDialog::initialise(Window* dialog) const
{
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    std::string pattern = patternIn(current);
    setDlgItemText(dialog, kName, kPattern);
    (void)dlgDirList(dialog, pattern, kFolders, kFolderPath, kFolderList);
    listFiles(dialog);
    ui().setWindowText(dialog, mode == kSaveMode ? "Save a Game" : "Restore a Saved Game");
}

void FileDialog::command(Window* dialog, int id, int code)
{
    switch (id) {
    case kName:
        if (code == static_cast<int>(EN_CHANGE)) {
            ui().enableWindow(getDlgItem(dialog, kOk), !getDlgItemText(dialog, kName).empty());
        }
        break;
    case kFiles:
        if (code == static_cast<int>(LBN_SELCHANGE)) {
            std::string name;
            (void)dlgDirSelect(dialog, name, kFiles);
            setDlgItemText(dialog, kName, name);
        } else if (code == static_cast<int>(LBN_DBLCLK)) {
            ui().postMessage(dialog, WM_COMMAND, kOk, 0);
        }
        break;
    case kFolders:
        if (code == static_cast<int>(LBN_SELCHANGE)) {
            // A folder shows as its bare name, the parent as "..".
            std::string folder;
            (void)dlgDirSelect(dialog, folder, kFolders);
            if (const std::size_t slash = folder.rfind('/'); slash != std::string::npos) {
                folder.erase(slash);
            }
            setDlgItemText(dialog, kName, folder);
        } else if (code == static_cast<int>(LBN_DBLCLK)) {
            std::string folder;
            if (dlgDirSelect(dialog, folder, kFolders) && dlgDirList(dialog, folder, kFolders, kFolderPath, kFolderList)) {
                listFiles(dialog);
                setDlgItemText(dialog, kName, kPattern);
            }
        }
        break;
    case kOk:
        accept(dialog);
        break;
    case kCancel:
    case IDCANCEL:
        endDialog(dialog, 0);
        break;
    default:
        break;
    }
}

void FileDialog::accept(Window* dialog)
{
    const std::optional<std::string> path =
        checkGameFileName(dialog, getDlgItemText(dialog, kFolderPath), getDlgItemText(dialog, kName), state, settings);
    if (!path) {
        return;
    }
    // The question finds an existing save in any letter case, as the save
    // itself will replace it.
    if (mode == kSaveMode && findIgnoringCase(*path).exists()
        && showMessage(dialog, settings.Beep, static_cast<int>(Message::FileExistsOverwrite),
                       MB_YESNO | MB_ICONEXCLAMATION) == IDNO) {
        return;
    }
    state.gameFilePath = *path;
    endDialog(dialog, 1);
}

LResult FileDialog::handle(Window* dialog, unsigned message, WParam wParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initialise(dialog);
        return 1;
    case WM_COMMAND:
        command(dialog, loWord(static_cast<LParam>(wParam)), hiWord(static_cast<LParam>(wParam)));
        return 1;
    case WM_SYSCOMMAND:
        return endDialogOnClose(dialog, wParam);
    default:
        return 0;
    }
}

}  // namespace

std::optional<std::string> checkGameFileName(Window* dialog, const std::string& folder, const std::string& name,
                                             GameState& state, const Settings& settings)
{
    // Deviation: the classic game looked for wildcards in the whole path;
    // only the typed name is looked at here, because a folder of this host
    // may have "*" or "?" in its name and is then still a place to save in.
    if (name.find_first_of("*?") != std::string::npos) {
        showMessage(dialog, settings.Beep, static_cast<int>(Message::WildcardsNotAllowed), MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    // The name is taken relative to the listed folder.
    std::string path = folder;
    if (path != "/") {
        path.push_back('/');
    }
    path.append(name);
    // Deviation: the classic game's path splitting took a leading dot as the
    // start of an extension, so ".profile" became ".kvn"; a leading dot
    // starts a name here (".profile" becomes ".profile.kvn"), because that
    // is what such a name is everywhere else on this host.
    PathParts parts = splitPath(path);
    if (parts.extension != kExtension) {
        parts = withDosLengths(parts);
        parts.extension = kExtension;
        path = joinPath(parts);
    }
    // Deviation: the classic game cut the folder to 65 characters and the
    // path to 127, which named another place; a path is kept whole here and
    // one the host cannot take is refused with a message of its own.
    if (!fitsHostLimits(path)) {
        if (settings.Beep != 0) {
            messageBeep(-1);
        }
        messageBox(dialog, "The path is too long for this system", kMessageCaption, MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    makeWindowTitle(state, path);
    return path;
}

int showGameFileDialog(Window* owner, int mode, GameState& state, const Settings& settings)
{
    FileDialog dialog{mode, state, settings};
    return runDialog(owner, "FILEIO", [&dialog](Window* window, unsigned message, WParam wParam, LParam) {
        return dialog.handle(window, message, wParam);
    });
}

}  // namespace kovani
