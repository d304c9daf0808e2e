// What a map object reads and changes of the world it stands on: the map's size and its
// height and cost grids, the scenario's sprites, scenery kinds, plain generator and sound
// cues, the view the player listens from, and the updates run. The scenario is such a
// world (TScenario derives from it), so this folder needs nothing of the scenario's front
// and stays below it; an object reaches the world through World().
#pragma once

#include "engine/core/DynamicArray.h"
#include "engine/graphics/SpriteList.h"
#include "game/world/objects/DoodlePrototype.h"
#include "game/world/weather/PlainRandom.h"

#include <cstdint>
#include <vector>

namespace GameData {

class TMapObject;
class TMapSounds;
class TScenario;

// The part of the map the player looks at, in pixels.
struct TMapView {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 800;
    int32_t Height = 600;
};

class TObjectWorld {
public:
    TObjectWorld() = default;
    TObjectWorld(const TObjectWorld&) = delete;
    TObjectWorld& operator=(const TObjectWorld&) = delete;

    bool IsCellOnMap(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    // Index of an on-map cell in the grids (callers have checked it).
    int CellIndex(int x, int y) const { return y * Width + x; }
    // No sound plays while a fight or a town is open over the map.
    bool IsPaused() const { return InBattle || InCity; }
    // The updates that ticked the objects so far, never set back: scenery that only
    // counts its ticks counts by it instead of being ticked.
    uint32_t UpdatesRun() const { return FUpdatesRun; }
    // The object's count-only state changed: whether the world's update ticks it is
    // looked up again.
    virtual void RefreshTicking(const TMapObject& object) = 0;

    int16_t Width = 0;
    int16_t Height = 0;
    std::vector<int16_t> Heights;
    std::vector<uint8_t> Costs;
    uint8_t InBattle = 0;
    uint8_t InCity = 0;
    TMapView View;
    Data::TDynamicArray<TDoodlePrototype> DoodlePrototypes;
    Gfx::TSpriteList SpriteLibrary{17};
    // What map objects, weather and groups ask of the sound side (not owned): the layer
    // that makes scenarios installs the sound framework's (InstallFrameworkSounds, in
    // game/world/sound/), tests their own; null, as a scenario starts, is silent.
    TMapSounds* Sounds = nullptr;
    // Visual variety that the stored game keeps (weather particles, scenery frames,
    // groups' idle frames and glances, corpse lifetimes) draws from here, never from
    // the game's states. Saved with the scenario, so every peer draws alike.
    TPlainRandom PlainRandom;

protected:
    ~TObjectWorld() = default;

    uint32_t FUpdatesRun = 0;
};

// The world the scenario is; null for none. Defined beside the scenario, whose header
// this folder does not include.
TObjectWorld* ObjectWorldOf(TScenario* scenario);

} // namespace GameData
