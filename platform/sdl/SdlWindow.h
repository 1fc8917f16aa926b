#pragma once

// One desktop window standing for one top-level window of the layer. It keeps
// the last frame it was given, so that it can put the whole picture back when
// the desktop asks (expose) without waking the game.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Geometry.h"

#include <SDL_video.h>

#include <memory>
#include <vector>
#include <optional>
#include <string>

namespace platform::sdl {

class SdlWindow {
public:
    // A hidden desktop window whose drawable area is `surfaceSize`, placed at
    // `position`, both in the layer's pixels. `framed` windows get the
    // desktop's caption and close button; the others (popups) are bare. On
    // the desktop every pixel is `scale` x `scale` (nearest neighbour), and
    // so are positions. Check valid(): SDL may refuse.
    SdlWindow(const std::string& title, Point position, Size surfaceSize, bool framed, int scale = 1);

    [[nodiscard]] bool valid() const { return window_ != nullptr; }
    [[nodiscard]] Uint32 id() const { return SDL_GetWindowID(window_.get()); }
    [[nodiscard]] SDL_Window* handle() const { return window_.get(); }

    void show(bool shown);
    [[nodiscard]] bool shown() const { return shown_; }
    void setTitle(const std::string& title);
    // Brings the window to the top and gives a framed window the keyboard.
    void raise();
    void setIcon(const Bitmap& icon);

    // Takes the changed part of a frame and puts it on the screen. A frame of
    // another size or a window that moved is followed first.
    void present(const Bitmap& frame, Rect dirty, Point position);
    // Puts the whole last frame on the screen again.
    void redraw();

    // How many times the window was written to the screen (tests).
    [[nodiscard]] int screenUpdates() const { return screenUpdates_; }

    // A pixel as it lies in the window surface now, read back through the
    // surface's own format, at a point of the desktop window (scaled);
    // nothing outside it.
    [[nodiscard]] std::optional<Pixel> surfacePixel(Point at) const;

private:
    struct Destroy {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };

    // The window's surface when it can hold our frames as they are.
    [[nodiscard]] SDL_Surface* directSurface() const;
    // Converts part of last_ into the window's surface, then updates it.
    void blit(Rect area);
    // Puts part of the window's surface on the screen.
    void update(Rect area);

    std::unique_ptr<SDL_Window, Destroy> window_;
    Size size_{};  // of the last frame
    Bitmap last_;  // the last frame, where the surface cannot hold it
    Point position_{};
    bool shown_ = false;
    bool framed_ = false;
    int scale_ = 1;
    int screenUpdates_ = 0;
    // The scaled rows of one blit, kept so that a blit allocates nothing
    // once it has grown.
    std::vector<Pixel> scaled_;
};

}  // namespace platform::sdl
