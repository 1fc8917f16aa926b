#pragma once

// What the main window shows, held against what a full repaint of the same
// state draws: the frame the headless device last presented is kept, the
// whole window is invalidated with erasing and painted, and the two frames
// are compared pixel for pixel. The window's surfaces are put back as they
// were afterwards (where the repaint changed what shows), so the game goes
// on exactly as if nobody had looked.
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
//   place they were lifted from shows the board without them.
// Nothing is compared while a dialog or a menu is up.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Geometry.h"

#include <optional>
#include <string>

namespace platform {
class HeadlessDevice;
}

namespace kovani {
class Shell;
}

namespace kovani::test {

struct ScreenMismatch {
    int count = 0;           // pixels that differ
    platform::Point first;   // the first of them, row by row, in client coordinates
    platform::Rect region;   // the smallest rectangle holding them all, in client coordinates
    std::string allowances;  // what was allowed for, for the report

    [[nodiscard]] std::string describe() const;
};

class ScreenCheck {
public:
    // Compares, when the main window is shown and no dialog or menu is up.
    // Empty when the screen is right (or nothing was compared).
    [[nodiscard]] std::optional<ScreenMismatch> compare(Shell& shell, platform::HeadlessDevice& device);

    // The frames of the last mismatch: what the screen showed, and what the
    // repaint drew with the allowances made.
    [[nodiscard]] const platform::Bitmap& shown() const { return shown_; }
    [[nodiscard]] const platform::Bitmap& expected() const { return expected_; }

    // Whether the last call compared anything (false when it was skipped).
    [[nodiscard]] bool compared() const { return compared_; }

private:
    // The repaint differs from the screen within `differing` (frame
    // coordinates): the mismatch left once what may rightly differ is
    // allowed for, if any.
    std::optional<ScreenMismatch> allowFor(Shell& shell, const platform::Bitmap& repainted, platform::Rect differing);

    // Kept from call to call, so that the frames are not made anew for
    // every check.
    platform::Bitmap statusSurface_;
    platform::Bitmap shown_;
    platform::Bitmap expected_;
    bool compared_ = false;
};

// True when a dialog or message box is the active window, or a menu of the
// main window is open: the screen is then the dialog's or the menu's.
[[nodiscard]] bool modalUp(const Shell& shell);

}  // namespace kovani::test
