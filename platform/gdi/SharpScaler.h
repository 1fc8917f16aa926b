// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws a picture magnified into a larger area as FitGeometry places it,
// sharp and even at any scale: each target pixel is the average of the
// picture over the target pixel's square. That is the picture magnified by
// the next whole number with every pixel a square block, then reduced to
// the size by averaging areas, in one step. At a whole-number scale every
// picture pixel becomes a block of exactly that many pixels; at a fraction
// only the target pixels on a border between two picture pixels mix them,
// so edges stay one pixel soft at most and no pixel grows wider than its
// neighbours.
//
// A picture drawn at a pixel scale k (see Bitmap) is placed by its units and
// reduced from its pixels: each target pixel is the average of the
// picture's pixels over its square, which at a scale of k exactly is one
// pixel each and, at a smaller one, up to three along each axis, so that the
// fine drawing stays as sharp as the target's pixels allow.
//
// Only the part of the target that a changed part of the picture touches
// is drawn again. Nothing is allocated after the geometry is set.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/FitGeometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class SharpScaler {
public:
    // Prepares for the geometry, in units, of pictures of `pixelScale`
    // (the tables of one axis each).
    void setGeometry(const FitGeometry& geometry, int pixelScale = 1);
    [[nodiscard]] const FitGeometry& geometry() const { return geometry_; }
    [[nodiscard]] int pixelScale() const { return pixelScale_; }

    // Draws the target pixels that show `area` (in pixels) of `source` (a
    // picture of the geometry's source size and the pixel scale) into the
    // target, whose pixel (0, 0) is at `target` and whose rows lie `pitch`
    // pixels apart. Returns the target rectangle drawn.
    Rect scale(const Bitmap& source, Rect area, Pixel* target, std::ptrdiff_t pitch);

    // Draws the target rows from `top` to `bottom` of the whole picture
    // (within its place in the target). Two scalers of one geometry may draw
    // rows of their own of one target at once. Returns the rectangle drawn.
    Rect scaleRows(const Bitmap& source, int top, int bottom, Pixel* target, std::ptrdiff_t pitch);

    // Fills the target outside the picture with `colour`.
    void fillMargins(Pixel colour, Pixel* target, std::ptrdiff_t pitch) const;

private:
    // A target pixel along one axis mixes picture pixel `first` (with
    // `weight` of 256) and the next one (with the rest).
    struct Tap {
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::uint32_t weight = 256;
    };

    // A target pixel along one axis of a finer picture: the average of
    // picture pixels first, first + 1 and first + 2 with the weights (of 256).
    struct Reduction {
        std::int32_t first = 0;
        std::uint16_t weights[3] = {256, 0, 0};
    };

    // The picture's row `y`, magnified along x over the target columns
    // drawn; each of the two buffers holds one such row.
    const Pixel* magnifiedRow(const Bitmap& source, int y, int from, int to);
    // The same for a finer picture, reduced along x; four buffers.
    const Pixel* reducedRow(const Bitmap& source, int y, int from, int to);
    Rect reduce(const Bitmap& source, Rect drawn, Pixel* target, std::ptrdiff_t pitch);
    Rect magnify(const Bitmap& source, Rect drawn, Pixel* target, std::ptrdiff_t pitch);

    FitGeometry geometry_;
    int pixelScale_ = 1;
    std::vector<Reduction> reducedColumns_;
    std::vector<Reduction> reducedRows_;
    std::vector<Pixel> thirds_;
    std::vector<std::uint16_t> reducedWeights_[3];
    std::vector<std::int32_t> reducedIndex_[3];  // each column's three pixels, within the picture  // each column's three weights, once for each byte
    std::vector<Pixel> reducedBuffers_[4];
    int reducedRow_[4] = {-1, -1, -1, -1};
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<std::uint16_t> columnWeights_;  // each column's weight, once for each byte of a pixel
    std::vector<Pixel> firsts_;
    std::vector<Pixel> seconds_;
    std::vector<Pixel> rowBuffers_[2];
    int bufferRow_[2] = {-1, -1};
};

}  // namespace platform
