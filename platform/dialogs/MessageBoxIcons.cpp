// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs/MessageBoxIcons.h"

#include "platform/gdi/Font.h"
#include "platform/ui/Controls.h"

#include <optional>
#include <string_view>

namespace platform {

namespace {

// Draws the icons pixel by pixel from geometric tests instead of stored bitmaps.
// drawMessageBoxIcon picks a shape by the style's icon bits, and drawShape sets the pixels whose
// centres pass its test, leaving the others as they were. The sign goes on top, as text or, for
// the stop disc, as two strokes, so it has to be drawn after the fill.
constexpr int kSize = kMessageBoxIconSize;
constexpr ColorRef kOutline = rgb(0, 0, 0);

// Fills the icon square where inside(x, y) holds for a pixel's centre, and
// outlines the shape in black, a unit wide, where the point a unit away to
// a side lies outside: at the classic scale the pixels whose neighbour lies
// outside, at a finer one the same outline drawn at its pixels.
template <typename Inside>
void drawShape(DeviceContext& dc, Point at, ColorRef fill, Inside&& inside)
{
    const auto in = [&](double x, double y) { return x >= 0 && y >= 0 && x < kSize && y < kSize && inside(x, y); };
    dc.shade(Rect::ofSize(at.x, at.y, kSize, kSize), [&](double px, double py) -> std::optional<ColorRef> {
        const double x = px - at.x;
        const double y = py - at.y;
        if (!in(x, y)) {
            return std::nullopt;
        }
        const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
        return edge ? kOutline : fill;
    });
}

const Font& signFont()
{
    // Static, because drawSign() selects it into the device context by address.
    static const Font font(FontDescription{.height = -24, .weight = fontweight::Bold, .faceName = "DejaVu Sans"});
    return font;
}

void drawSign(DeviceContext& dc, Rect area, std::string_view sign, ColorRef colour)
{
    // The previous font, mode and colour are put back below, so the caller's context comes out
    // unchanged.
    const Font* previousFont = dc.selectFont(&signFont());
    const BackgroundMode previousMode = dc.setBackgroundMode(BackgroundMode::Transparent);
    const ColorRef previousColour = dc.setTextColour(colour);
    dc.drawText(sign, area, dt::Center | dt::VCenter | dt::SingleLine);
    dc.setTextColour(previousColour);
    dc.setBackgroundMode(previousMode);
    dc.selectFont(previousFont);
}

double square(double v) { return v * v; }

}  // namespace

void drawMessageBoxIcon(DeviceContext& dc, Point at, unsigned style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONEXCLAMATION:
        drawShape(dc, at, rgb(255, 255, 0), [](double x, double y) {
            return y >= 1 && y <= 31 && x - 16 <= (y - 1) * 0.53 && 16 - x <= (y - 1) * 0.53;
        });
        drawSign(dc, Rect::ofSize(at.x, at.y + 5, kSize, kSize - 5), "!", kOutline);
        break;
    case MB_ICONSTOP:
        drawShape(dc, at, rgb(255, 0, 0), [](double x, double y) { return square(x - 16) + square(y - 16) <= 225; });
        // The white cross, three units wide: the classic pixels are those
        // whose offsets from (9, 9) differ by at most 1, or add up to 12 to 14.
        dc.shade(Rect::ofSize(at.x + 9, at.y + 9, 14, 14), [&](double px, double py) -> std::optional<ColorRef> {
            const double dx = px - at.x - 9.5;
            const double dy = py - at.y - 9.5;
            if ((dx - dy >= -1.5 && dx - dy <= 1.5) || (dx + dy >= 11.5 && dx + dy <= 14.5)) {
                return rgb(255, 255, 255);
            }
            return std::nullopt;
        });
        break;
    case MB_ICONQUESTION:
        drawShape(dc, at, rgb(255, 255, 255), [](double x, double y) {
            const bool balloon = square((x - 16) / 15.0) + square((y - 13) / 12.0) <= 1.0;
            const double t = (y - 20) / 10.0;
            const bool tail = t >= 0 && t <= 1 && x >= 7 - 3 * t && x <= 14 - 10 * t;
            return balloon || tail;
        });
        drawSign(dc, Rect::ofSize(at.x, at.y + 1, kSize, 24), "?", rgb(0, 0, 128));
        break;
    default:
        break;
    }
}

}  // namespace platform
