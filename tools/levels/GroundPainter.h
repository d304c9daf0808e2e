// The look of a level's ground, pixel by pixel: meadows, woodland floor, dry grass and
// bare rock blended by height and by patches, hills lit from the north-west, sandy shores
// with foam around the water, and dirt roads between the towns. Every pixel depends only
// on its place on the map, so the background's tiles meet without seams.
#pragma once

#include "tools/SpriteWriter.h"
#include "tools/levels/LevelDescription.h"
#include "tools/levels/Terrain.h"

#include <cstdint>
#include <vector>

namespace Tools {

struct TRoadSegment {
    float X0, Y0, X1, Y1; // pixels
};

class TGroundPainter {
public:
    TGroundPainter(const TTerrain& terrain, const TLevelDescription& level);

    // 0xFFRRGGBB at map pixel (x, y).
    uint32_t Pixel(int x, int y) const;
    // The width x height pixels from (left, top).
    TPicture Area(int left, int top, int width, int height) const;

private:
    // What changes little from pixel to pixel.
    struct TBroad {
        float Patch, Elevation, Steep, Light, Shore, Blotch;
    };
    TBroad Broad(float x, float y) const;
    uint32_t Shade(int px, int py, const TBroad& broad) const;
    float WaterDistance(float u, float v) const;
    float RoadDistance(float x, float y) const;
    void PlanRoads(const TLevelDescription& level);
    void AddRoad(const std::vector<int>& cells);

    const TTerrain& Terrain;
    uint32_t Seed;
    // Per cell, signed distance in cells from its centre to the shore (water positive).
    std::vector<float> Shore;
    std::vector<TRoadSegment> Segments;
    std::vector<std::vector<uint32_t>> SegmentsByCell; // the segments near each cell
};

} // namespace Tools
