#include "platform/display/ChangedAreas.h"

#include <gtest/gtest.h>

using Win32::RECT;
using Win32::TChangedAreas;

TEST(ChangedAreas, NearbySpansShareARectangleAndDistantOnesDoNot) {
    TChangedAreas areas;
    areas.AddSpan(10, 100, 110);
    areas.AddSpan(11, 105, 120); // overlaps the row above
    areas.AddSpan(14, 130, 140); // a few rows and pixels off: still the same place
    areas.AddSpan(14, 400, 410); // far to the right
    areas.AddSpan(40, 100, 110); // far below
    EXPECT_EQ(areas.Areas(),
              (std::vector<RECT>{{100, 10, 140, 15}, {400, 14, 410, 15}, {100, 40, 110, 41}}));
    areas.Clear();
    EXPECT_TRUE(areas.Empty());
}

TEST(ChangedAreas, TooManyBecomeTheirBounds) {
    TChangedAreas areas;
    for (int32_t i = 0; i <= int32_t(TChangedAreas::MaxAreas); ++i)
        areas.AddSpan(i * 20, i * 40, i * 40 + 1);
    const auto last = int32_t(TChangedAreas::MaxAreas);
    EXPECT_EQ(areas.Areas(), (std::vector<RECT>{{0, 0, last * 40 + 1, last * 20 + 1}}));
}
