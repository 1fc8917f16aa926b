#include "platform/sdl/SdlWindow.h"

#include "platform/sdl/ScreenReport.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform::sdl {

namespace {

// Our pixels are 0x00RRGGBB in native 32-bit words, which is SDL's XRGB8888.
constexpr Uint32 kOurFormat = SDL_PIXELFORMAT_XRGB8888;

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

SdlWindow::SdlWindow(const std::string& title, Point position, Size surfaceSize, bool framed, int scale)
    : position_(position), framed_(framed), scale_(std::max(scale, 1))
{
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!framed) {
        // Popups (menus) are placed exactly where the layer puts them and take
        // no decoration from the desktop.
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    }
    window_.reset(SDL_CreateWindow(title.c_str(), position.x * scale_, position.y * scale_,
                                   std::max(1, surfaceSize.width) * scale_, std::max(1, surfaceSize.height) * scale_,
                                   flags));
}

void SdlWindow::show(bool shown)
{
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    if (shown) {
        SDL_ShowWindow(window_.get());
        redraw();
    } else {
        SDL_HideWindow(window_.get());
    }
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_.get(), title.c_str()); }

void SdlWindow::raise()
{
    if (shown_) {
        if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) != 0) {
            SDL_RestoreWindow(window_.get());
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

SDL_Surface* SdlWindow::directSurface() const
{
    if (scale_ != 1) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr || surface->format->format != kOurFormat || SDL_MUSTLOCK(surface)
        || surface->w != size_.width || surface->h != size_.height) {
        return nullptr;
    }
    return surface;
}

void SdlWindow::present(const Bitmap& frame, Rect dirty, Point position)
{
    bool whole = false;
    if (size_ != frame.size()) {
        size_ = frame.size();
        SDL_SetWindowSize(window_.get(), std::max(1, frame.width()) * scale_, std::max(1, frame.height()) * scale_);
        whole = true;
    }
    if (position != position_) {
        position_ = position;
        SDL_SetWindowPosition(window_.get(), position.x * scale_, position.y * scale_);
    }
    // Where the window's own surface holds our pixels as they are (scale 1,
    // the same format), it is the last frame: the frame goes straight into
    // it. Otherwise a copy of the last frame is kept and converted from.
    SDL_Surface* surface = directSurface();
    if (surface == nullptr && last_.size() != frame.size()) {
        last_ = Bitmap(frame.width(), frame.height());
        whole = true;
    }
    if (surface != nullptr && !last_.empty()) {
        last_ = Bitmap();
        whole = true;
    }
    const Rect area = whole ? frame.bounds() : intersect(dirty, frame.bounds());
    // Only the rows that changed go to the screen: a frame that changes no
    // pixel (the clock redrawn with the same time) sends the X server
    // nothing, and a sleeping game stays asleep.
    Rect changed{};
    for (int y = area.top; y < area.bottom; ++y) {
        const Pixel* from = frame.row(y) + area.left;
        Pixel* to = surface != nullptr ? reinterpret_cast<Pixel*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + area.left
                                       : last_.row(y) + area.left;
        if (whole || !std::equal(from, from + area.width(), to)) {
            std::copy_n(from, area.width(), to);
            changed = changed.empty() ? Rect{area.left, y, area.right, y + 1} : unite(changed, {area.left, y, area.right, y + 1});
        }
    }
    if (!shown_ || changed.empty()) {
        return;
    }
    ++screenUpdates_;
    if (surface != nullptr) {
        update(changed);
    } else {
        blit(changed);
    }
}

void SdlWindow::redraw()
{
    if (!shown_) {
        return;
    }
    ++screenUpdates_;
    if (directSurface() != nullptr) {
        update({0, 0, size_.width, size_.height});
    } else {
        blit(last_.bounds());
    }
}

void SdlWindow::update(Rect area)
{
    const SDL_Rect rect{area.left * scale_, area.top * scale_, area.width() * scale_, area.height() * scale_};
    SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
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

void SdlWindow::blit(Rect area)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) {
        return;
    }
    area = intersect(area, intersect(last_.bounds(), {0, 0, surface->w / scale_, surface->h / scale_}));
    if (area.empty()) {
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    const Rect target = Rect::ofSize(area.left * scale_, area.top * scale_, area.width() * scale_,
                                     area.height() * scale_);
    auto* destination = static_cast<Uint8*>(surface->pixels) + target.top * surface->pitch
        + target.left * surface->format->BytesPerPixel;
    if (scale_ == 1) {
        // Copies row by row when the formats match and converts otherwise.
        SDL_ConvertPixels(area.width(), area.height(), kOurFormat, last_.row(area.top) + area.left,
                          last_.width() * static_cast<int>(sizeof(Pixel)), surface->format->format, destination,
                          surface->pitch);
    } else {
        // Every pixel becomes a square of scale x scale: each source row is
        // widened once and converted into `scale` rows of the surface.
        const auto width = static_cast<std::size_t>(target.width());
        if (scaled_.size() < width) {
            scaled_.resize(width);
        }
        for (int y = area.top; y < area.bottom; ++y) {
            const Pixel* source = last_.row(y) + area.left;
            for (std::size_t x = 0; x < width; ++x) {
                scaled_[x] = source[x / static_cast<std::size_t>(scale_)];
            }
            for (int copy = 0; copy < scale_; ++copy) {
                Uint8* row = destination + ((y - area.top) * scale_ + copy) * surface->pitch;
                SDL_ConvertPixels(target.width(), 1, kOurFormat, scaled_.data(),
                                  target.width() * static_cast<int>(sizeof(Pixel)), surface->format->format, row,
                                  surface->pitch);
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    update(area);
}

}  // namespace platform::sdl
