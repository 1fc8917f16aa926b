// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlWindow.h"

#include "platform/sdl/ScreenReport.h"
#include "platform/sdl/X11Support.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace platform::sdl {

namespace {

// Our pixels are 0x00RRGGBB in native 32-bit words, which is SDL's XRGB8888.
constexpr Uint32 kOurFormat = SDL_PIXELFORMAT_XRGB8888;

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// What tells windows apart for their reuse.
constexpr Uint32 kKindFlags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;

bool onWayland()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

// On Wayland the desktop's decorations of a framed window (libdecor) may
// still call back with the window's data after SDL_DestroyWindow freed it:
// the configure of a toplevel that lost the activation, at the next click
// elsewhere. A framed window is hidden and kept instead, for the next
// window of its kind; at most this many wait, and SDL_Quit takes them.
constexpr std::size_t kSpareLimit = 8;

struct Spare {
    SDL_Window* window;
    Uint32 kind;
};

std::vector<Spare>& spares()
{
    static std::vector<Spare> windows;
    return windows;
}

SDL_Window* createWindow(const std::string& title, Point position, Size size, Uint32 flags)
{
    std::vector<Spare>& pool = spares();
    const auto spare = std::find_if(pool.begin(), pool.end(), [&](const Spare& s) { return s.kind == (flags & kKindFlags); });
    if (spare == pool.end()) {
        return SDL_CreateWindow(title.c_str(), position.x, position.y, size.width, size.height, flags);
    }
    SDL_Window* window = spare->window;
    pool.erase(spare);
    SDL_SetWindowTitle(window, title.c_str());
    SDL_SetWindowMinimumSize(window, 1, 1);
    SDL_SetWindowSize(window, size.width, size.height);
    SDL_SetWindowPosition(window, position.x, position.y);
    return window;
}

// Runs `first` on a thread of its own while `second` runs here, and waits
// for both; where no thread can be made, one after the other here.
template <class First, class Second>
void atOnce(const First& first, const Second& second)
{
    std::optional<std::thread> worker;
    try {
        worker.emplace(first);
    } catch (const std::system_error&) {
        first();
    }
    second();
    if (worker) {
        worker->join();
    }
}

// A window the player sizes at half its first size still shows a useful
// part of it.
void allowHalfOf(SDL_Window* window, Size size)
{
    SDL_SetWindowMinimumSize(window, std::max(1, size.width / 2), std::max(1, size.height / 2));
}

}  // namespace

void SdlWindow::Destroy::operator()(SDL_Window* w) const
{
    // SDL hides a shown window before it destroys it, and would wait there
    // for a window another client destroyed.
    hideWindow(w);
    const Uint32 kind = SDL_GetWindowFlags(w) & kKindFlags;
    if (onWayland() && (kind & SDL_WINDOW_BORDERLESS) == 0 && spares().size() < kSpareLimit) {
        spares().push_back({w, kind});
        return;
    }
    SDL_DestroyWindow(w);
}

SdlWindow::SdlWindow(const std::string& title, Point position, Size surfaceSize, bool framed, Scale scale,
                     bool reflowing)
    : framed_(framed), reflowing_(reflowing), scale_(scale.atLeastOne())
{
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!framed) {
        // Popups (menus) are placed exactly where the layer puts them and take
        // no decoration from the desktop.
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    }
    if (reflowing) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    const Size size{std::max(1, scale_.of(surfaceSize.width)), std::max(1, scale_.of(surfaceSize.height))};
    window_.reset(createWindow(title, position, size, flags));
    if (window_ && reflowing) {
        allowHalfOf(window_.get(), size);
    }
    fit_ = FitGeometry(surfaceSize, size, scale_);
}

SdlWindow::SdlWindow(const std::string& title, Point position, Size surfaceSize, Size firstSize)
    : framed_(true), sizable_(true), own_(surfaceSize)
{
    const Size size{std::max(firstSize.width, surfaceSize.width), std::max(firstSize.height, surfaceSize.height)};
    window_.reset(createWindow(title, position, size, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
    if (window_) {
        // Smaller than its own size the game could not be played.
        SDL_SetWindowMinimumSize(window_.get(), std::max(1, surfaceSize.width), std::max(1, surfaceSize.height));
    }
    fit_ = FitGeometry(surfaceSize, size);
}

void SdlWindow::show(bool shown)
{
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    if (shown) {
        showWindow(window_.get());
        redraw();
    } else {
        hideWindow(window_.get());
    }
}

void SdlWindow::setScale(Scale scale)
{
    scale = scale.atLeastOne();
    if (scale == scale_) {
        return;
    }
    scale_ = scale;
    const Size own = frame_ != nullptr ? frame_->size() : fit_.source();
    const Size size{std::max(1, scale_.of(own.width)), std::max(1, scale_.of(own.height))};
    if (reflowing_) {
        allowHalfOf(window_.get(), size);
    }
    SDL_SetWindowSize(window_.get(), size.width, size.height);
    fit_ = FitGeometry(own, size, scale_);
    redraw();
}

Size SdlWindow::layerSizeShown() const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    if (sizable_) {
        // The whole units the window holds at the scale its own size fits
        // at, never less than that size.
        const Scale fits = FitGeometry(own_, {w, h}).scale();
        return {std::max(own_.width, fits.inverse(w)), std::max(own_.height, fits.inverse(h))};
    }
    return {std::max(1, scale_.shownBy(w)), std::max(1, scale_.shownBy(h))};
}

void SdlWindow::setLaidOutToSize(bool laidOut)
{
    if (sizable_ && laidOut != laidOut_) {
        laidOut_ = laidOut;
        scaler_.setGeometry(FitGeometry());  // fitted anew
        redraw();
    }
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_.get(), title.c_str()); }

void SdlWindow::raise()
{
    if (shown_) {
        if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) != 0) {
            restoreWindow(window_.get());
        }
        SDL_RaiseWindow(window_.get());
        // Raising asks a window manager to activate the window; without one
        // nobody does, and when a dialog that had the keyboard goes, the
        // keyboard goes nowhere. Giving it the keyboard directly works with
        // and without a window manager. Popups (menus) never take it.
        if (framed_) {
            SDL_SetWindowInputFocus(window_.get());
        }
    }
}

void SdlWindow::setIcon(const Bitmap& icon)
{
    if (icon.empty()) {
        return;
    }
    // SDL reads the pixels while setting the icon and keeps no reference, so
    // the surface may borrow the bitmap's memory.
    std::unique_ptr<SDL_Surface, FreeSurface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Pixel*>(icon.pixels().data()), icon.width(), icon.height(), 32,
        icon.width() * static_cast<int>(sizeof(Pixel)), kOurFormat));
    if (surface) {
        SDL_SetWindowIcon(window_.get(), surface.get());
    }
}

void SdlWindow::moveTo(Point position) { SDL_SetWindowPosition(window_.get(), position.x, position.y); }

void SdlWindow::setBackdrop(Pixel colour)
{
    if (colour != backdrop_) {
        backdrop_ = colour;
        redraw();
    }
}

SDL_Surface* SdlWindow::directSurface() const
{
    if (!fit_.identity() || frame_ == nullptr) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr || surface->format->format != kOurFormat || SDL_MUSTLOCK(surface)
        || frame_->scale() != 1 || surface->w != frame_->width() || surface->h != frame_->height()) {
        return nullptr;
    }
    return surface;
}

bool SdlWindow::fit(Size frameSize, int pixelScale, SDL_Surface* surface)
{
    if (surface == nullptr) {
        return false;
    }
    const Size target{surface->w, surface->h};
    if (fit_.source() == frameSize && fit_.target() == target && scaler_.geometry() == fit_
        && scaler_.pixelScale() == pixelScale) {
        return false;
    }
    if (sizable_ && laidOut_) {
        // At the scale the window's own size fits at, whatever the frame's
        // size (one laid out to the window fills it).
        fit_ = FitGeometry(frameSize, target, FitGeometry(own_, target).scale());
    } else {
        fit_ = sizable_ ? FitGeometry(frameSize, target) : FitGeometry(frameSize, target, scale_);
    }
    scaler_.setGeometry(fit_, pixelScale);
    return true;
}

void SdlWindow::present(const Bitmap& frame, Rect dirty)
{
    frame_ = &frame;
    bool whole = owesPicture_;
    if (frameKept_) {
        // The copy of the last frame is made anew.
        frameKept_ = false;
        last_ = Bitmap();
    }
    if (!sizable_ && !reflowing_ && (fit_.source() != frame.size())) {
        // A window of fixed size follows its frame's size.
        SDL_SetWindowSize(window_.get(), std::max(1, scale_.of(frame.width())), std::max(1, scale_.of(frame.height())));
        whole = true;
    }
    whole = fit(frame.size(), frame.scale(), SDL_GetWindowSurface(window_.get())) || whole;
    // Where the window's own surface holds our pixels as they are (scale 1,
    // the same format), it is the last frame: the frame goes straight into
    // it. Otherwise a copy of the last frame is kept, to see what changed.
    SDL_Surface* surface = directSurface();
    if (surface == nullptr && (last_.size() != frame.size() || last_.scale() != frame.scale())) {
        last_ = Bitmap(frame.width(), frame.height(), frame.scale());
        whole = true;
    }
    if (surface != nullptr && !last_.empty()) {
        last_ = Bitmap();
        whole = true;
    }
    const int k = frame.scale();
    const Rect units = whole ? frame.bounds() : intersect(dirty, frame.bounds());
    const Rect area{units.left * k, units.top * k, units.right * k, units.bottom * k};
    // Only what changed goes to the screen: a frame that changes no pixel
    // (the clock redrawn with the same time) sends the X server nothing, and
    // a sleeping game stays asleep.
    if (surface != nullptr) {
        changes_.copy(frame.row(0), frame.pixelWidth(), static_cast<Pixel*>(surface->pixels),
                      surface->pitch / static_cast<int>(sizeof(Pixel)), area, whole);
    } else {
        changes_.copy(frame.row(0), frame.pixelWidth(), last_.row(0), last_.pixelWidth(), area, whole);
    }
    if (!shown_ || changes_.empty()) {
        return;
    }
    if (surface != nullptr) {
        owesPicture_ = false;
        update(changes_.bands());
    } else {
        draw(changes_.bands(), whole);
    }
}

void SdlWindow::presentChanged(const Bitmap& frame, Rect dirty, std::span<const Rect> changed)
{
    if (frame.scale() == 1) {
        present(frame, dirty);
        return;
    }
    const bool wasKept = frameKept_ && frame_ == &frame;
    frame_ = &frame;
    frameKept_ = true;
    last_ = Bitmap();
    const bool whole = fit(frame.size(), frame.scale(), SDL_GetWindowSurface(window_.get())) || owesPicture_ || !wasKept;
    if (!shown_) {
        return;
    }
    if (whole) {
        const Rect all = frame.pixelBounds();
        draw({&all, 1}, true);
    } else if (!changed.empty()) {
        draw(changed, false);
    }
}

void SdlWindow::presentBeforePaint(const Bitmap& frame)
{
    frame_ = &frame;
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    fit(frame.size(), frame.scale(), surface);
    // The classic pixel scale (the classic size, a magnified classic
    // picture) shows the frame as before.
    if (!shown_ || frame.scale() == 1 || surface == nullptr || surface->format->format != kOurFormat
        || SDL_MUSTLOCK(surface) || surface->pitch % static_cast<int>(sizeof(Pixel)) != 0) {
        present(frame, frame.bounds());
        return;
    }
    const Size size{surface->w, surface->h};
    const auto fillRows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            std::fill_n(reinterpret_cast<Pixel*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch), size.width,
                        backdrop_);
        }
    };
    // Two threads, each filling rows of its own: most of the time goes to
    // the system making the surface's pages, which they share.
    atOnce([&] { fillRows(size.height / 2, size.height); }, [&] { fillRows(0, size.height / 2); });
    owesPicture_ = true;
    drawnSurface_ = nullptr;
    const Rect whole{0, 0, size.width, size.height};
    update({&whole, 1});
}

void SdlWindow::drawOwedPicture()
{
    if (owesPicture_) {
        redraw();
    }
}

bool SdlWindow::holdsPicture(SDL_Surface* surface)
{
    // Under X11 the window's surface is memory of ours that outlives an
    // expose or a resize to the same size; elsewhere (a Wayland window's
    // surface stands for a texture) it may come back empty.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool kept = driver != nullptr && std::strcmp(driver, "x11") == 0;
    return kept && shown_ && surface != nullptr && surface == drawnSurface_ && Size{surface->w, surface->h} == drawnSize_
        && frame_ != nullptr && !fit(frame_->size(), frame_->scale(), surface);
}

void SdlWindow::exposed()
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (holdsPicture(surface)) {
        // The whole picture only has to reach the screen again.
        const Rect whole{0, 0, surface->w, surface->h};
        update({&whole, 1});
        return;
    }
    redraw();
}

void SdlWindow::redraw()
{
    if (!shown_ || frame_ == nullptr) {
        return;
    }
    if (owesPicture_ && !frameKept_) {
        // The frame is newer than the copy of the last one (which the
        // backdrop replaced): it is taken whole.
        present(*frame_, frame_->bounds());
        return;
    }
    fit(frame_->size(), frame_->scale(), SDL_GetWindowSurface(window_.get()));
    if (SDL_Surface* surface = directSurface()) {
        // A new surface (after a resize) holds nothing yet.
        for (int y = 0; y < frame_->height(); ++y) {
            std::copy_n(frame_->row(y), frame_->width(),
                        reinterpret_cast<Pixel*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch));
        }
        last_ = Bitmap();
        const Rect whole = frame_->bounds();
        update({&whole, 1});
        return;
    }
    if (!frameKept_ && (last_.size() != frame_->size() || last_.scale() != frame_->scale())) {
        last_ = frame_->clone();
    }
    const Rect whole = picture().pixelBounds();
    draw({&whole, 1}, true);
}

void SdlWindow::resized()
{
    // A window told its size again (the desktop sends a size change and a
    // resize for one change) keeps what it shows.
    if (!holdsPicture(SDL_GetWindowSurface(window_.get()))) {
        redraw();
    }
}

void SdlWindow::draw(std::span<const Rect> areas, bool whole)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    const Bitmap& source = picture();
    if (surface == nullptr || source.empty()) {
        return;
    }
    const Rect all = source.pixelBounds();
    if (fit(source.size(), source.scale(), surface)) {
        whole = true;
        areas = {&all, 1};
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    // Straight into the surface when it has our format; else into a
    // picture of the window's size, converted from there.
    const bool ours = surface->format->format == kOurFormat && surface->pitch % static_cast<int>(sizeof(Pixel)) == 0;
    if (!ours && converted_.size() != Size{surface->w, surface->h}) {
        converted_ = Bitmap(surface->w, surface->h);
    }
    Pixel* target = ours ? static_cast<Pixel*>(surface->pixels) : converted_.row(0);
    const std::ptrdiff_t pitch = ours ? surface->pitch / static_cast<int>(sizeof(Pixel)) : converted_.width();
    if (whole) {
        scaler_.fillMargins(backdrop_, target, pitch);
    }
    std::array<Rect, ChangedBands::kMaxBands> drawn{};
    std::size_t count = 0;
    for (const Rect& area : areas.first(std::min(areas.size(), drawn.size()))) {
        if (const Rect done = scaleArea(source, area, target, pitch); !done.empty()) {
            drawn[count++] = done;
        }
    }
    if (whole) {
        drawn[0] = {0, 0, surface->w, surface->h};
        count = 1;
        owesPicture_ = false;
        drawnSurface_ = surface;
        drawnSize_ = {surface->w, surface->h};
    }
    if (!ours) {
        for (const Rect& d : std::span(drawn.data(), count)) {
            SDL_ConvertPixels(d.width(), d.height(), kOurFormat, converted_.row(d.top) + d.left,
                              converted_.width() * static_cast<int>(sizeof(Pixel)), surface->format->format,
                              static_cast<Uint8*>(surface->pixels) + d.top * surface->pitch
                                  + d.left * surface->format->BytesPerPixel,
                              surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (count > 0) {
        update({drawn.data(), count});
    }
}

Rect SdlWindow::scaleArea(const Bitmap& source, Rect area, Pixel* target, std::ptrdiff_t pitch)
{
    if (area != source.pixelBounds() || source.scale() == 1) {
        return scaler_.scale(source, area, target, pitch);
    }
    // The whole picture is reduced by two threads, each drawing target rows
    // of its own with a scaler of its own: the start and each new size of a
    // large window take about half the time.
    if (helper_.geometry() != scaler_.geometry() || helper_.pixelScale() != scaler_.pixelScale()) {
        helper_.setGeometry(scaler_.geometry(), scaler_.pixelScale());
    }
    const Rect place = scaler_.geometry().targetOf(source.bounds());
    const int middle = place.top + place.height() / 2;
    Rect lower{};
    Rect upper{};
    atOnce([&] { lower = helper_.scaleRows(source, middle, place.bottom, target, pitch); },
           [&] { upper = scaler_.scaleRows(source, place.top, middle, target, pitch); });
    return lower.empty() ? upper : upper.empty() ? lower : unite(upper, lower);
}

void SdlWindow::update(std::span<const Rect> areas)
{
    // One call for all the places: the window reaches the screen once.
    std::array<SDL_Rect, ChangedBands::kMaxBands> rects{};
    const std::size_t count = std::min(areas.size(), rects.size());
    for (std::size_t i = 0; i < count; ++i) {
        rects[i] = {areas[i].left, areas[i].top, areas[i].width(), areas[i].height()};
    }
    ++screenUpdates_;
    SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), static_cast<int>(count));
    reportScreenUpdate();
}

std::optional<Pixel> SdlWindow::surfacePixel(Point at) const
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr || at.x < 0 || at.y < 0 || at.x >= surface->w || at.y >= surface->h) {
        return std::nullopt;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return std::nullopt;
    }
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + at.y * surface->pitch
        + at.x * surface->format->BytesPerPixel;
    Uint32 raw = 0;
    std::memcpy(&raw, p, surface->format->BytesPerPixel);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return pixelRgb(r, g, b);
}

}  // namespace platform::sdl
