// The layout of the common sprite ID file: the interface slots and the badge cell size
// where every reader of the global data finds them, then the town screen's slots, which
// a reader that stops after the badge size never reaches (docs/formats.md).
#pragma once

#include "game/world/data/GlobalData.h"

namespace Data2 {

// Slots 0 to 1141, read before the badge cell width and height.
constexpr int CommonSpriteIDCount = 1142;
// Slots 1142 to the last, after the badge cell size; a file may leave them out.
constexpr int TownSpriteIDCount = CommonSpriteCount - CommonSpriteIDCount;

// The group markers by owner index 0 to 4: drawn on the map, and scaled under the fighters.
constexpr int FirstOwnerMarkerSlot = 5;
constexpr int OwnerMarkerCount = 5;

} // namespace Data2
