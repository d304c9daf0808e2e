/*
 * Merges each changed row span into the first rectangle it lies near. When none is near it opens a
 * new rectangle, and once MaxAreas are in use it collapses them all into their bounds.
 */
#include "platform/display/ChangedAreas.h"

#include <algorithm>

namespace Win32 {

void TChangedAreas::AddSpan(int32_t y, int32_t left, int32_t right) {
    for (RECT& area : FAreas) {
        if (y < area.bottom + RowGap && left < area.right + ColumnGap &&
            area.left < right + ColumnGap) {
            area.left = std::min(area.left, left);
            area.right = std::max(area.right, right);
            area.bottom = y + 1;
            return;
        }
    }
    if (FAreas.size() < MaxAreas) {
        FAreas.push_back({left, y, right, y + 1});
        return;
    }
    // Rows ascend, so y + 1 is already the lowest bottom.
    RECT bounds{left, y, right, y + 1};
    for (const RECT& area : FAreas) {
        bounds.left = std::min(bounds.left, area.left);
        bounds.top = std::min(bounds.top, area.top);
        bounds.right = std::max(bounds.right, area.right);
    }
    FAreas.assign(1, bounds);
}

} // namespace Win32
