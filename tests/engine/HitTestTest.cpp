// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/HitTest.h"

#include "engine/NewGame.h"

#include <gtest/gtest.h>

namespace kovani {
namespace {

// Every edge of the places a press can hit, one pixel inside and one pixel
// outside. Columns are 56 wide at x 15 + 65 i from y 75 down; the stock
// covers 600..655 x 10..65, over the top row's tenth place; the top row's
// places lie above the columns, y 10..65.
TEST(HitTest, EdgesOfEveryPlace)
{
    struct Case {
        int x, y;
        int hit;
        int column;  // sourceColumn after the press; -1: left as it was
    };
    const Case cases[] = {
        // The tableau: its first row, the left and right edges of the first
        // and last columns, the gap between two columns, far down.
        {15, 75, hitColumn, 0},
        {15, 74, 0, -1},
        {14, 75, 0, -1},
        {70, 75, hitColumn, 0},
        {71, 300, 0, -1},
        {79, 300, 0, -1},
        {80, 300, hitColumn, 1},
        {600, 75, hitColumn, 9},
        {655, 599, hitColumn, 9},
        {656, 75, 0, -1},
        // The stock, each edge.
        {600, 10, hitStock, -1},
        {655, 65, hitStock, -1},
        {656, 10, 0, -1},
        {656, 65, 0, -1},
        {599, 10, 0, -1},
        {600, 9, 0, -1},
        {600, 66, 0, -1},
        {655, 66, 0, -1},
        // The top row: first place's edges, a middle place, the ninth.
        {15, 10, hitFoundationRow, 0},
        {70, 65, hitFoundationRow, 0},
        {14, 10, 0, -1},
        {71, 10, 0, -1},
        {15, 9, 0, -1},
        {15, 66, 0, -1},
        {40, 70, 0, -1},
        {275, 30, hitFoundationRow, 4},
        {590, 65, hitFoundationRow, 8},
        {591, 65, 0, -1},
    };
    for (const Case& c : cases) {
        GameState state;
        initColumnX(state);
        state.stockX = kStockX;
        state.stockY = kStockY;
        state.sourceColumn = 77;
        EXPECT_EQ(hitTestPress(state, c.x, c.y), c.hit) << "press at " << c.x << "," << c.y;
        EXPECT_EQ(state.sourceColumn, c.column < 0 ? 77 : c.column) << "press at " << c.x << "," << c.y;
    }
}

// A release goes to a column from y 75 down, or to one of the eight
// foundations of the top row; the ninth place, the stock and the gaps take
// nothing.
TEST(HitTest, DropOnColumnsAndFoundationsOnly)
{
    struct Case {
        int x, y;
        int hit;
        int column;      // dropColumn after the release; -1: left as it was
        int foundation;  // dropFoundation after the release; -1: left as it was
    };
    const Case cases[] = {
        {15, 75, hitColumn, 0, -1},
        {70, 599, hitColumn, 0, -1},
        {15, 74, 0, -1, -1},
        {71, 200, 0, -1, -1},
        {655, 75, hitColumn, 9, -1},
        {656, 75, 0, -1, -1},
        {15, 10, hitFoundationRow, -1, 0},
        {70, 65, hitFoundationRow, -1, 0},
        {15, 9, 0, -1, -1},
        {15, 66, 0, -1, -1},
        {71, 30, 0, -1, -1},
        {525, 30, hitFoundationRow, -1, 7},
        {535, 30, 0, -1, -1},
        {600, 10, 0, -1, -1},
        {655, 65, 0, -1, -1},
    };
    for (const Case& c : cases) {
        GameState state;
        initColumnX(state);
        state.stockX = kStockX;
        state.stockY = kStockY;
        state.dropColumn = 77;
        state.dropFoundation = 77;
        EXPECT_EQ(hitTestDrop(state, c.x, c.y), c.hit) << "release at " << c.x << "," << c.y;
        EXPECT_EQ(state.dropColumn, c.column < 0 ? 77 : c.column) << "release at " << c.x << "," << c.y;
        EXPECT_EQ(state.dropFoundation, c.foundation < 0 ? 77 : c.foundation) << "release at " << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace kovani
