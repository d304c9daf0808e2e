// The parts of a frame that differ from the one before, gathered row by row into a few
// rectangles, so that only they are sent to the display. Nearby changes share a
// rectangle: each rectangle sent has a cost of its own, a few pixels more cost little.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

namespace Win32 {

class TChangedAreas {
public:
    // Rows closer than this, and spans closer than this many pixels, share a rectangle.
    static constexpr int32_t RowGap = 8;
    static constexpr int32_t ColumnGap = 32;
    // Past this many rectangles they become one, their bounds.
    static constexpr size_t MaxAreas = 16;

    void Clear() { FAreas.clear(); }
    // Pixels left..right-1 of row y changed; rows come in ascending order.
    void AddSpan(int32_t y, int32_t left, int32_t right);
    bool Empty() const { return FAreas.empty(); }
    const std::vector<RECT>& Areas() const { return FAreas; }

private:
    std::vector<RECT> FAreas;
};

} // namespace Win32
