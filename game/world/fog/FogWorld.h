// What a fog asks of the world it covers: the map's size and heights, where its
// player's sight comes from and which groups leave a mark on its image. The player
// answers, so the fog knows nothing of the scenario, its groups or its cities.
#pragma once

#include "engine/core/ObjectList.h"
#include "game/world/map/Area.h"

#include <cstdint>
#include <vector>

namespace GameData {

// Where sight starts (a pixel position) and how far it carries: a group of the
// player or a friend, with the group's sight.
struct TSightSource {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Sight = 2;
};

// An owned group on the map: its cell and its owner's colour index.
struct TGroupMark {
    int X = 0;
    int Y = 0;
    int ColorIndex = 0;
};

class TFogWorld {
public:
    virtual ~TFogWorld() = default;
    // The map in cells; its terrain heights row by row, a cell's at y * width + x.
    virtual int32_t MapWidth() const = 0;
    virtual int32_t MapHeight() const = 0;
    virtual const std::vector<int16_t>& MapHeights() const = 0;
    // Appends the sight sources and the areas seen whole, each in the order the fog
    // takes them.
    virtual void CollectSight(std::vector<TSightSource>& sources,
                              Data::TObjectList<TArea>& areas) const = 0;
    // Appends the marks of the owned groups on the map in the registry's order, which
    // is the order they are drawn in: a later mark covers an earlier one's neighbours.
    virtual void CollectGroupMarks(std::vector<TGroupMark>& marks) const = 0;
};

} // namespace GameData
