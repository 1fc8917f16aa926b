// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sprite of the cards being dragged: their image composed off-screen,
// moved over the board one step at a time with a single write of the
// rectangle covering its old and new places, so that neither the board nor
// the sprite flickers; the glide of a dropped run to where it now lies; and
// the redraw of the upper end of a column after a drop.

#include "display/CardImages.h"
#include "engine/GameState.h"
#include "engine/Settings.h"
#include "platform/gdi/Bitmap.h"

namespace platform {
class Window;
}

namespace kovani {

class DragSprite {
public:
    DragSprite(GameState& state, const Settings& settings, CardImages& images)
        : state_(state), settings_(settings), images_(images)
    {
    }

    // Makes the four bitmaps of one drag, 56 x `height`; the mask is black.
    void createDragBitmaps(platform::Window* window, int height);
    // Draws the run at sourceColumn, sourceSlot, runLength into the image.
    void composeDragImage(platform::Window* window);
    // A single face takes the place of the composed image (the glide of a
    // card to a foundation).
    void useFaceImage(int face);
    // Moves the sprite from pointer position (oldX, oldY) to (newX, newY).
    void stepDragSprite(platform::Window* window, int newX, int newY, int oldX, int oldY);
    // Moves the sprite from pointer position (fromX, fromY) to dragCard's
    // recorded place plus grabOffset, in at most three steps.
    void glideDragSprite(platform::Window* window, int fromX, int fromY);
    // Draws the cards of the column from firstSlot up to its top again.
    void redrawColumnTail(platform::Window* window, int column, int firstSlot);
    void releaseDragBitmaps();
    [[nodiscard]] bool created() const { return !dragMask_.empty(); }

    // The rows of the card beneath the lifted run that the run covered: 15
    // of a face-up card, 5 of a face-down one.
    [[nodiscard]] int lowerCardStrip() const;

    // The sprite's image, for tests.
    [[nodiscard]] const platform::Bitmap& dragImage() const { return dragImage_; }

private:
    void drawStep(platform::DeviceContext& dc, platform::Point oldAt, platform::Point newAt, int height);

    GameState& state_;
    const Settings& settings_;
    CardImages& images_;
    platform::Bitmap dragImage_;
    platform::Bitmap underSave_;
    platform::Bitmap underScratch_;
    platform::Bitmap dragMask_;
    // Deviation: the classic game made the step's work bitmap and its memory
    // device contexts at every step and freed them after; the work bitmap is
    // kept from step to step here (grown when a step needs more), because a
    // step must not allocate. The pixels written are the same.
    platform::Bitmap work_;
};

}  // namespace kovani
