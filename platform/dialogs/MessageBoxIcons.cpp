// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs/MessageBoxIcons.h"

#include "platform/gdi/Font.h"
#include "platform/ui/Controls.h"

#include <string_view>

namespace platform {

namespace {

// Draws the icons pixel by pixel from geometric tests instead of stored bitmaps.
// drawMessageBoxIcon picks a shape by the style's icon bits, and drawShape sets the pixels whose
// centres pass its test, leaving the others as they were. The sign goes on top, as text or, for
// the stop disc, as two strokes, so it has to be drawn after the fill.
constexpr int kSize = kMessageBoxIconSize;
constexpr ColorRef kOutline = rgb(0, 0, 0);

// Fills the pixels of the icon square for which inside(x + 0.5, y + 0.5)
// holds, and outlines the shape in black where a neighbour lies outside.
template <typename Inside>
void drawShape(DeviceContext& dc, Point at, ColorRef fill, Inside&& inside)
{
    // Pixels beyond the square count as outside, so a shape that reaches its border is still
    // outlined there.
    const auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kSize && y < kSize && inside(x + 0.5, y + 0.5);
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!in(x, y)) {
                continue;
            }
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            dc.setPixel(at.x + x, at.y + y, edge ? kOutline : fill);
        }
    }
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
            // The tip is at (16, 1) and each side moves out 0.53 per row: at y = 31 that is 15.9,
            // nearly the full width.
            return y >= 1 && y <= 31 && x - 16 <= (y - 1) * 0.53 && 16 - x <= (y - 1) * 0.53;
        });
        drawSign(dc, Rect::ofSize(at.x, at.y + 5, kSize, kSize - 5), "!", kOutline);
        break;
    case MB_ICONSTOP:
        // A disc of radius 15 about (16, 16), as 15 * 15 = 225.
        drawShape(dc, at, rgb(255, 0, 0), [](double x, double y) { return square(x - 16) + square(y - 16) <= 225; });
        for (int y = 9; y < 23; ++y) {
            for (int x = 9; x < 23; ++x) {
                const int dx = x - 9;
                const int dy = y - 9;
                // Both strokes are three pixels wide in a 14-pixel square: this one follows dx =
                // dy, the other dx + dy = 13, the opposite diagonal.
                if (dx - dy >= -1 && dx - dy <= 1) {
                    dc.setPixel(at.x + x, at.y + y, rgb(255, 255, 255));
                }
                if (dx + dy >= 12 && dx + dy <= 14) {
                    dc.setPixel(at.x + x, at.y + y, rgb(255, 255, 255));
                }
            }
        }
        break;
    case MB_ICONQUESTION:
        drawShape(dc, at, rgb(255, 255, 255), [](double x, double y) {
            const bool balloon = square((x - 16) / 15.0) + square((y - 13) / 12.0) <= 1.0;
            // Runs from 0 at y = 20 to 1 at y = 30. The tail spans x 7 to 14 at the top and
            // narrows to the point x = 4 at the bottom.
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
