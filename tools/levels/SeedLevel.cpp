/*
 * Provides a tiny built-in level and the small global data it needs, so the level tools can run
 * without loaded archives. The level is parsed from inline text, and the global data are made from
 * empty data with three unit prototypes.
 */
#include "tools/levels/SeedLevel.h"

#include "game/world/data/GlobalData.h"
#include "game/world/sound/SoundLibraries.h"

#include <string>

namespace Tools {

TLevelDescription SeedLevel() {
    const std::string text = R"(
        "seed" "Seed" "Hold the town."
        8 8 5 1 10 3 1
        3  "Red" 0 0 100 1 1   "Blue" 1 1 100 6 6   "Green" 1 2 100 6 1
        2  0 2 1 2 1 2   255 6 2 1 3
        1  1 4 4 "Town" 1 1 0
    )";
    // The reader takes raw bytes, so the text is copied byte for byte, leading newline and
    // indentation included. Blanks only separate tokens.
    return ReadLevelDescription(std::vector<uint8_t>(text.begin(), text.end()));
}

void InstallSeedGlobalData() {
    // Does nothing when global data already exist, so earlier data are never replaced.
    if (Data2::GlobalData)
        return;
    Data2::GlobalData = std::make_unique<Data2::TGlobalData>(Data2::TEmptyGlobalData{},
                                                             &GameData::EngineSoundLibraries());
    auto& prototypes = Data2::GlobalData->UnitPrototypes;
    // The prototypes get IDs 1 to 3, all at level 1, with 20, 30 and 40 hit points and sight 2.
    // Base and current values start equal.
    prototypes.SetCount(3);
    for (int i = 0; i < 3; ++i) {
        Data2::TUnitPrototype& prototype = prototypes[i];
        prototype.ID = i + 1;
        prototype.Loaded = 1;
        GameData::TUnitStats& stats = prototype.Stats;
        stats.Level() = 1;
        stats.Base(GameData::HITPOINTS) = int16_t(20 + 10 * i);
        stats.Value(GameData::HITPOINTS) = stats.Base(GameData::HITPOINTS);
        stats.Base(GameData::SIGHT) = 2;
        stats.Value(GameData::SIGHT) = 2;
    }
}

} // namespace Tools
