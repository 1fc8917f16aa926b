// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One desktop window standing for one top-level window of the layer. It shows
// the layer's frame magnified: at the scale it is given for most windows
// (dialogs, message boxes, help), and for a window the player sizes to
// magnify it (the game's main window) at the largest scale that fits the
// window, centred on a backdrop. It can put the whole picture back when the
// desktop asks (expose, a new size) without waking the game.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ChangedBands.h"
#include "platform/gdi/FitGeometry.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/SharpScaler.h"

#include <SDL_video.h>

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform::sdl {

class SdlWindow {
public:
    // A hidden desktop window for a layer window whose drawable area is
    // `surfaceSize`, placed at `position` of the desktop (desktop pixels).
    // `framed` windows get the desktop's caption and close button; the
    // others (popups) are bare. The picture is shown at `scale`: exact
    // square blocks at a whole scale, sharp at a fraction. A window of fixed
    // size takes the size of its picture at that scale; a `reflowing` one
    // may be resized and maximised by the player, and its layer window is
    // to be laid out at the size it shows (layerSizeShown()).
    SdlWindow(const std::string& title, Point position, Size surfaceSize, bool framed, Scale scale = {},
              bool reflowing = false);
    // A `sizable` window that magnifies: it opens at `firstSize` (desktop
    // pixels), may be resized and maximised down to the layer's own size,
    // and fits the picture to whatever size it has. Check valid(): SDL may
    // refuse.
    SdlWindow(const std::string& title, Point position, Size surfaceSize, Size firstSize);

    [[nodiscard]] bool valid() const { return window_ != nullptr; }
    [[nodiscard]] Uint32 id() const { return SDL_GetWindowID(window_.get()); }
    [[nodiscard]] SDL_Window* handle() const { return window_.get(); }
    [[nodiscard]] bool sizable() const { return sizable_; }
    // A sizable window laid out to its size: the layer window is given the
    // size the window shows (layerSizeShown()) at the scale that fits its
    // own first size, and its picture is shown at that scale from the
    // top-left, filling the window.
    void setLaidOutToSize(bool laidOut);
    [[nodiscard]] bool laidOutToSize() const { return laidOut_; }
    // A sizable window's own first size, in the layer's units.
    [[nodiscard]] Size ownSize() const { return own_; }
    [[nodiscard]] bool reflowing() const { return reflowing_; }
    // The scale of a window that is not sizable.
    [[nodiscard]] Scale scale() const { return scale_; }
    // Shows the picture at another scale; a window of fixed size takes the
    // picture's new size, a reflowing one keeps showing the same part of
    // the layer (the desktop says the new size later).
    void setScale(Scale scale);
    // The size, in the layer's pixels, that a reflowing window or a sizable
    // one laid out to its size shows now.
    [[nodiscard]] Size layerSizeShown() const;

    void show(bool shown);
    [[nodiscard]] bool shown() const { return shown_; }
    void setTitle(const std::string& title);
    // Brings the window to the top and gives a framed window the keyboard.
    void raise();
    void setIcon(const Bitmap& icon);
    // Moves the window to `position` of the desktop (desktop pixels).
    void moveTo(Point position);
    // The colour around the picture of a sizable window.
    void setBackdrop(Pixel colour);

    // Takes the changed part of a frame and puts it on the screen. A frame of
    // another size is followed first. The frame must live until the next
    // present(): a new size of the window is drawn from it.
    void present(const Bitmap& frame, Rect dirty);
    // The same for a frame that its owner keeps as it was last presented
    // but for `changed` (its pixels): the window keeps no copy of it then.
    // At the classic pixel scale the frame is presented as by present().
    void presentChanged(const Bitmap& frame, Rect dirty, std::span<const Rect> changed);
    // The frame of the window just shown, before its paint. Where it is to
    // be reduced from a finer pixel scale, the window shows its backdrop
    // now, and the whole picture with the next present or drawOwedPicture()
    // (reducing a picture that its paint is about to change would cost as
    // much as the paint's own); otherwise the frame goes to the screen.
    void presentBeforePaint(const Bitmap& frame);
    // Draws the whole picture where the window shows the backdrop in its
    // place.
    void drawOwedPicture();
    [[nodiscard]] bool owesPicture() const { return owesPicture_; }
    // Puts the whole last frame on the screen again.
    void redraw();
    // The desktop showed the window again (expose): what its surface holds
    // goes to the screen, drawn again only where the surface is new.
    void exposed();
    // The desktop gave the window a new size: the picture is fitted to it.
    void resized();

    // Where the layer's pixel under a point of the desktop window is, and
    // the desktop window's point in the middle of a layer pixel.
    [[nodiscard]] Point toLayer(Point desktop) const { return fit_.toSource(desktop); }
    [[nodiscard]] Point toDesktop(Point layer) const { return fit_.toTarget(layer); }
    [[nodiscard]] const FitGeometry& geometry() const { return fit_; }

    // How many times the window was written to the screen (tests).
    [[nodiscard]] int screenUpdates() const { return screenUpdates_; }

    // A pixel as it lies in the window surface now, read back through the
    // surface's own format, at a point of the desktop window (scaled);
    // nothing outside it.
    [[nodiscard]] std::optional<Pixel> surfacePixel(Point at) const;

private:
    struct Destroy {
        void operator()(SDL_Window* w) const;
    };

    // The window's surface when the frame can go into it as it is (the same
    // size and format): it then holds the last frame and last_ is not kept.
    [[nodiscard]] SDL_Surface* directSurface() const;
    // Whether the window's surface still holds the whole last picture as
    // it was drawn into it.
    bool holdsPicture(SDL_Surface* surface);
    // Fits the geometry to the frame and the window's surface; true when it
    // changed (the whole window is to be drawn then).
    bool fit(Size frameSize, int pixelScale, SDL_Surface* surface);
    // Magnifies parts (in pixels) of the last frame into the window's
    // surface and puts them on the screen; with `whole`, the margins too.
    void draw(std::span<const Rect> areas, bool whole);
    // The last picture presented: the kept frame, or the copy of the last.
    [[nodiscard]] const Bitmap& picture() const { return frameKept_ ? *frame_ : last_; }
    // Reduces `area` (pixels) of the picture into the surface; the whole
    // picture on two threads.
    Rect scaleArea(const Bitmap& source, Rect area, Pixel* target, std::ptrdiff_t pitch);
    // Puts parts of the window's surface (desktop pixels) on the screen.
    void update(std::span<const Rect> areas);

    std::unique_ptr<SDL_Window, Destroy> window_;
    bool shown_ = false;
    bool framed_ = false;
    bool sizable_ = false;
    bool reflowing_ = false;
    bool laidOut_ = false;
    Size own_{};  // a sizable window's own size, the least it is laid out to
    Scale scale_;
    int screenUpdates_ = 0;
    Pixel backdrop_ = 0;
    // The last frame: the layer's own, which outlives each present and
    // holds the whole picture, and a copy of it where the window's surface
    // does not hold it as it is (to find the rows that changed).
    const Bitmap* frame_ = nullptr;
    Bitmap last_;
    // The frame is kept by its owner as last presented (presentChanged):
    // no copy of it is made.
    bool frameKept_ = false;
    ChangedBands changes_;
    FitGeometry fit_;
    SharpScaler scaler_;
    SharpScaler helper_;  // the second thread's, for the whole picture
    // The window's surface in our format, where SDL's has another.
    Bitmap converted_;
    // The window's surface the whole picture was last drawn into, and its
    // size then.
    const SDL_Surface* drawnSurface_ = nullptr;
    Size drawnSize_{};
    // The window shows its backdrop in place of the picture.
    bool owesPicture_ = false;
};

}  // namespace platform::sdl
