/*
 * Reads the three step thresholds from consecutive game constants starting at gcFirstStepHeight,
 * as Gentle, Steep and Impassable.
 */
#include "game/world/paths/StepCost.h"

#include "game/world/data/LoadedGlobalData.h"

namespace GameData {

TStepHeights TStepHeights::Current() {
    return {Data2::GameConstant(Data2::gcFirstStepHeight),
            Data2::GameConstant(Data2::gcFirstStepHeight + 1),
            Data2::GameConstant(Data2::gcFirstStepHeight + 2)};
}

} // namespace GameData
