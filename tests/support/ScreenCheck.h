// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the main window shows, held against what a full repaint of the same
// state draws: the frame the headless device last presented is kept, the
// whole window is invalidated with erasing and painted, and the two frames
// are compared pixel for pixel. The window's surfaces are put back as they
// were afterwards (where the repaint changed what shows), so the game goes
// on exactly as if nobody had looked. A cheaper comparison holds the board
// alone against its picture painted off the screen by the same routines,
// only where something was put on the screen or the state changed since
// the last comparison; it draws nothing on the screen.
//
// What may rightly differ is allowed for precisely, never by leaving out an
// area:
// - the status line is brought up to date first, as the next tick of the
//   timer does: between ticks it may show the score and the moves of a
//   moment ago;
// - the stock may show the last frame of its back's animation, which a
//   repaint replaces with the still back;
// - while the game is paused the band may show the blinking word, which a
//   repaint does not draw;
// - while cards are carried the sprite is where the pointer is, and the
//   place they were lifted from shows the board without them, and the
//   places they may go show their marks beneath the sprite.
// Nothing is compared while a dialog or a menu is up, nor when nothing was
// put on the main window's screen since the last comparison and the state
// it is drawn from is the same: the verdict would be the same.

#include "engine/GameState.h"
#include "engine/Settings.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class HeadlessDevice;
class Window;
}

namespace kovani {
class Shell;
}

namespace kovani::test {

struct ScreenMismatch {
    std::string against;     // what the screen was held against
    int count = 0;           // pixels that differ
    platform::Point first;   // the first of them, row by row, in client coordinates
    platform::Rect region;   // the smallest rectangle holding them all, in client coordinates
    std::string allowances;  // what was allowed for, for the report

    [[nodiscard]] std::string describe() const;
};

class ScreenCheck {
public:
    // Compares, when the main window is shown and no dialog or menu is up.
    // Empty when the screen is right (or nothing was compared). The
    // device's record of what was presented is cleared.
    [[nodiscard]] std::optional<ScreenMismatch> compare(Shell& shell, platform::HeadlessDevice& device);

    // The cheaper comparison: the board alone (the client area above the
    // status strip) against the board painted off the screen by the same
    // routines the main window's paint calls, in the same order. Nothing is
    // drawn on the screen; the status line and the paint's own path are
    // left to compare().
    [[nodiscard]] std::optional<ScreenMismatch> compareBoard(Shell& shell, platform::HeadlessDevice& device);

    // The frames of the last mismatch: what the screen showed, and what the
    // repaint drew with the allowances made.
    [[nodiscard]] const platform::Bitmap& shown() const { return shown_; }
    [[nodiscard]] const platform::Bitmap& expected() const { return expected_; }

    // Whether the last call compared the screen; whether it found nothing to
    // compare anew, the screen and its state being those of the comparison
    // before (false for both when a dialog or a menu was up).
    [[nodiscard]] bool compared() const { return compared_; }
    [[nodiscard]] bool unchanged() const { return unchanged_; }

private:
    enum class Depth { Board, Repaint };

    // False when nothing is to be compared: a dialog or a menu is up, or the
    // screen and the state are those of a comparison at least as deep. Else
    // the parts of the client area to compare are in regions_: the board
    // alone is compared where something was put on the screen or its state
    // changed since the last comparison.
    bool worthComparing(Shell& shell, platform::HeadlessDevice& device, Depth depth);

    // The repaint differs from the screen within `differing` (frame
    // coordinates, inside `within`, the part compared): the mismatch left
    // once what may rightly differ is allowed for, if any.
    std::optional<ScreenMismatch> allowFor(Shell& shell, const platform::Bitmap& shown,
                                           const platform::Bitmap& repainted, platform::Rect differing,
                                           platform::Rect within);

    // The main window's client area above the status strip.
    [[nodiscard]] static platform::Rect uncoveredClient(Shell& shell);

    // What the picture of the last comparison was drawn from.
    struct Drawn {
        Depth depth = Depth::Board;
        const platform::Window* window = nullptr;
        GameState state;
        Settings settings;
        std::uint16_t pauseBlink = 0;
        bool spriteMade = false;
    };
    [[nodiscard]] static Drawn drawnFrom(Shell& shell);
    // Adds to regions_ where the board's picture may differ between the two
    // states (client coordinates): `whole` when anything it is drawn from as
    // a whole changed.
    void addChangedBoard(const Drawn& before, const Drawn& now, platform::Rect whole);
    std::vector<platform::Rect> regions_;
    [[nodiscard]] static bool same(const Drawn& a, const Drawn& b);
    std::optional<Drawn> lastCompared_;

    // Kept from call to call, so that the frames are not made anew for
    // every check.
    platform::Bitmap statusSurface_;
    platform::Bitmap board_;
    platform::Bitmap shown_;
    platform::Bitmap expected_;
    bool compared_ = false;
    bool unchanged_ = false;
};

// True when a dialog or message box is the active window, or a menu of the
// main window is open: the screen is then the dialog's or the menu's.
[[nodiscard]] bool modalUp(const Shell& shell);

}  // namespace kovani::test
