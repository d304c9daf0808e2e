/*
 * Checks the map geometry helpers: how cells map to pixel centres and back, how facings between
 * cells and between points are chosen, and when two rectangles may be merged into one.
 */
#include "game/world/map/MapGeometry.h"

#include <gtest/gtest.h>

using namespace GameData;

TEST(MapGeometry, CellCentresAndSnapping) {
    // Cells are 40 pixels wide with their centre at 20: cell (3, 11) maps to (3*40+20, 11*40+20) =
    // (140, 460).
    EXPECT_EQ(CellToPixelCentre(0, 0), (TPoint{20, 20}));
    EXPECT_EQ(CellToPixelCentre(3, 11), (TPoint{140, 460}));
    // 79 lies in cell 1, which snaps to 60; 80 is the first pixel of cell 2, which snaps to 100.
    EXPECT_EQ(SnapToCellCentre(79, 80), (TPoint{60, 100}));
    EXPECT_TRUE(IsAtCellCentre(60, 100));
    EXPECT_FALSE(IsAtCellCentre(61, 100));
}

TEST(MapGeometry, DirectionToCellFollowsTheNeighbourTables) {
    for (int facing = 0; facing < 8; ++facing)
        EXPECT_EQ(DirectionToCell(5, 5, 5 + NeighbourDX[facing] * 3, 5 + NeighbourDY[facing] * 7),
                  facing);
    // A target on the same cell gives facing 0.
    EXPECT_EQ(DirectionToCell(4, 4, 4, 4), 0);
}

TEST(MapGeometry, DirectionBetweenPoints) {
    struct TCase {
        int X, Y, Facing;
    } cases[] = {{100, 0, 2}, {0, -100, 4},  {0, 100, 0}, {-100, 0, 6},
                 {70, 70, 1}, {-70, -70, 5}, {0, 0, 0},   {100, -3, 2}};
    for (const TCase& c : cases)
        EXPECT_EQ(DirectionBetweenPoints(0, 0, c.X, c.Y), c.Facing) << c.X << "," << c.Y;
}

TEST(MapGeometry, RectanglesMergeOnlyWithoutWaste) {
    EXPECT_EQ(RectArea({0, 0, 10, 5}), 50);
    // Rectangles are left, top, right, bottom; a right edge left of the left edge gives area 0,
    // not a negative one.
    EXPECT_EQ(RectArea({10, 0, 0, 5}), 0);
    // Neighbours that share an edge merge, and so does a rectangle inside another; distant ones do
    // not, because their bounding box would cover cells neither of them covers.
    EXPECT_TRUE(CanMergeRects({0, 0, 10, 10}, {10, 0, 20, 10}));
    EXPECT_TRUE(CanMergeRects({0, 0, 10, 10}, {2, 2, 5, 5}));
    EXPECT_FALSE(CanMergeRects({0, 0, 10, 10}, {20, 20, 30, 30}));
}
