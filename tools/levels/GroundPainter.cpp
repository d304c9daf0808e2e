/*
 * Paints a level's ground as 32-bit pixels from its terrain. The constructor stores a signed
 * distance to the nearest water–land boundary for each cell. It then plans dirt roads between the
 * cities and indexes their smoothed segments by cell. Broad samples the slowly changing fields at
 * a point: noise patches, elevation, slope, light, shore distance and blotches. Shade layers
 * grass, dry grass, earth, rock, blades, roads, sand, water and foam from those fields, then
 * dithers. Pixel shades one point from exact fields, while Area samples them on a four-pixel grid
 * and blends them per pixel.
 */
#include "tools/levels/GroundPainter.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace Tools {

namespace {

// Pixels per terrain cell, used for every conversion between pixel and cell coordinates.
constexpr float Cell = 40.0f;
constexpr int ShoreReach = 6; // cells searched for the other side of a shore
// The height where the grass has dried and bare rock begins to show.
constexpr double HighLand = 6;

struct TRgb {
    float R, G, B;
};

// Linear blend: t = 0 gives a, t = 1 gives b, t = 0.25 a quarter of the way.
TRgb Mix(const TRgb& a, const TRgb& b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

TRgb Scale(const TRgb& c, float k) {
    return {c.R * k, c.G * k, c.B * k};
}

// Hermite step: 0 at or below edge0, 1 at or above edge1, flat at both ends; midway it gives 0.5.
float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Integer hash of a lattice point and seed: coordinates and seed are mixed with odd multipliers,
// then shifted and multiplied to spread the bits. Equal inputs always give equal output.
inline uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

// The top 24 bits scaled by 2^−24, so the result lies in [0, 1).
inline float HashUnit(int x, int y, uint32_t seed) {
    return float(Hash(x, y, seed) >> 8) / 16777216.0f;
}

// Smooth noise 0..1 with features about one unit across.
inline float Noise(float x, float y, uint32_t seed) {
    // int() truncates toward zero, so negatives are stepped down to get the floor: x = −0.3 gives
    // ix = −1 and tx = 0.7.
    int ix = int(x), iy = int(y);
    ix -= x < float(ix) ? 1 : 0;
    iy -= y < float(iy) ? 1 : 0;
    float tx = x - float(ix), ty = y - float(iy);
    // The fractions are eased with 3t² − 2t³ so the noise shows no creases along lattice lines.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // Bilinear blend of the four corner hashes, so the result stays in [0, 1).
    const float a = HashUnit(ix, iy, seed), b = HashUnit(ix + 1, iy, seed);
    const float c = HashUnit(ix, iy + 1, seed), d = HashUnit(ix + 1, iy + 1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Palette channels run 0 to 1; Shade scales them by 255 only at the end.
constexpr TRgb LushGrass{0.25f, 0.45f, 0.16f};
constexpr TRgb Meadow{0.37f, 0.54f, 0.21f};
constexpr TRgb DryGrass{0.56f, 0.55f, 0.29f};
constexpr TRgb WoodFloor{0.24f, 0.31f, 0.14f};
constexpr TRgb Earth{0.47f, 0.39f, 0.26f};
constexpr TRgb Rock{0.55f, 0.53f, 0.49f};
constexpr TRgb Sand{0.80f, 0.72f, 0.50f};
constexpr TRgb WetSand{0.60f, 0.54f, 0.39f};
constexpr TRgb Shallows{0.25f, 0.53f, 0.58f};
constexpr TRgb DeepWater{0.08f, 0.21f, 0.41f};
constexpr TRgb Foam{0.88f, 0.93f, 0.92f};
constexpr TRgb Dirt{0.60f, 0.49f, 0.33f};
constexpr TRgb DirtEdge{0.36f, 0.31f, 0.19f};

// Projects the point onto the segment, clamps to its ends and returns the distance to that nearest
// point; a zero-length segment uses t = 0, its start. For (0, 0)–(10, 0), the point (15, 3) clamps
// to t = 1 and lies 5.83 away.
float SegmentDistance(const TRoadSegment& s, float x, float y) {
    const float dx = s.X1 - s.X0, dy = s.Y1 - s.Y0;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((x - s.X0) * dx + (y - s.Y0) * dy) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = s.X0 + t * dx - x, ey = s.Y0 + t * dy - y;
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

// Seed mixes the level's seed with a multiply and offset; each noise layer adds its own small
// constant to it, so the layers differ.
TGroundPainter::TGroundPainter(const TTerrain& terrain, const TLevelDescription& level)
    : Terrain(terrain), Seed(level.Seed * 2654435761u + 17u) {
    const int width = terrain.Width, height = terrain.Height;
    // One float per cell, all overwritten below; cell indices are treated as y × width + x, as the
    // modulo and division in PlanRoads also assume.
    Shore.assign(size_t(width * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool water = terrain.IsWater(x, y);
            // Scans ±ShoreReach cells for the nearest cell of the other kind; the distance stays
            // ShoreReach when none lies nearer.
            float nearest = float(ShoreReach);
            for (int j = std::max(0, y - ShoreReach); j <= std::min(height - 1, y + ShoreReach);
                 ++j)
                for (int i = std::max(0, x - ShoreReach); i <= std::min(width - 1, x + ShoreReach);
                     ++i)
                    if (terrain.IsWater(i, j) != water)
                        nearest = std::min(nearest, std::hypot(float(i - x), float(j - y)));
            // Half a cell off puts the boundary between cells: beside the other kind, a water cell
            // gets +0.5 and a land cell −0.5. With none in reach the value is ±5.5; positive means
            // water.
            const float distance = nearest - 0.5f;
            Shore[size_t(terrain.Index(x, y))] = water ? distance : -distance;
        }
    // Roads are planned after Shore is filled because their step costs read it.
    PlanRoads(level);
}

float TGroundPainter::WaterDistance(float u, float v) const {
    // Clamps to the grid, then interpolates Shore bilinearly between four cells. x0 stops at Width
    // − 2 so x1 = x0 + 1 stays inside; on a one-cell-wide grid both are 0. At u = 3.25, x0 = 3 and
    // fx = 0.25.
    u = std::clamp(u, 0.0f, float(Terrain.Width - 1));
    v = std::clamp(v, 0.0f, float(Terrain.Height - 1));
    const int x0 = std::min(int(u), Terrain.Width - 2 < 0 ? 0 : Terrain.Width - 2);
    const int y0 = std::min(int(v), Terrain.Height - 2 < 0 ? 0 : Terrain.Height - 2);
    const int x1 = std::min(x0 + 1, Terrain.Width - 1), y1 = std::min(y0 + 1, Terrain.Height - 1);
    const float fx = u - float(x0), fy = v - float(y0);
    const auto at = [&](int x, int y) { return Shore[size_t(Terrain.Index(x, y))]; };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    return top + (bottom - top) * fy;
}

// Roads join the towns by the cheapest way over dry land, each town to its nearest
// neighbour already joined, so every town is reached once.
void TGroundPainter::PlanRoads(const TLevelDescription& level) {
    const int width = Terrain.Width, height = Terrain.Height;
    // Sized even when no road is built, so RoadDistance and Shade can always index it.
    SegmentsByCell.assign(size_t(width * height), {});
    std::vector<int> gates;
    for (const TLevelCity& city : level.Cities) {
        // Each city's gate is the cell two rows below it, clamped to the map; a gate on water is
        // dropped.
        const int x = std::clamp(city.X, 0, width - 1), y = std::clamp(city.Y + 2, 0, height - 1);
        if (!Terrain.IsWater(x, y))
            gates.push_back(Terrain.Index(x, y));
    }
    // Fewer than two dry gates means no roads.
    if (gates.size() < 2)
        return;
    std::vector<bool> joined(gates.size(), false);
    joined[0] = true;
    // Prim-style joining: each round takes the shortest straight-line pair from a joined to an
    // unjoined gate, so n gates give at most n − 1 roads. On equal distances the first pair found
    // stays.
    for (size_t round = 1; round < gates.size(); ++round) {
        size_t from = 0, to = 0;
        double best = 1e18;
        for (size_t a = 0; a < gates.size(); ++a)
            for (size_t b = 0; b < gates.size(); ++b)
                if (joined[a] && !joined[b]) {
                    const double dx = gates[a] % width - gates[b] % width;
                    const double dy = gates[a] / width - gates[b] / width;
                    if (dx * dx + dy * dy < best) {
                        best = dx * dx + dy * dy;
                        from = a;
                        to = b;
                    }
                }
        // Marked joined before the search, so a gate that cannot be reached is skipped for good
        // rather than retried.
        joined[to] = true;
        // Cheapest path: climbing costs, water is closed.
        std::vector<double> cost(size_t(width * height), 1e18);
        std::vector<int> previous(size_t(width * height), -1);
        using TEntry = std::pair<double, int>;
        // Dijkstra with lazy deletion: entries whose cell has since been reached more cheaply are
        // skipped when popped, and the search stops once the target is popped.
        std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> open;
        cost[size_t(gates[from])] = 0;
        open.push({0, gates[from]});
        while (!open.empty()) {
            const auto [c, at] = open.top();
            open.pop();
            if (c > cost[size_t(at)])
                continue;
            if (at == gates[to])
                break;
            const int x = at % width, y = at / width;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height ||
                        Terrain.IsWater(nx, ny))
                        continue;
                    const int next = Terrain.Index(nx, ny);
                    const double climb =
                        std::abs(Terrain.Heights[size_t(next)] - Terrain.Heights[size_t(at)]);
                    // A diagonal step counts 1.414, scaled by 1 + 1.5 × the height change, plus
                    // 0.6 on cells with Shore above −1.2, whose nearest water lies under 1.7 cells
                    // away. A diagonal climb of 1 costs 1.414 × 2.5 = 3.535.
                    const double step = (dx != 0 && dy != 0 ? 1.414 : 1.0) * (1 + 1.5 * climb) +
                                        (Shore[size_t(next)] > -1.2f ? 0.6 : 0.0);
                    if (c + step < cost[size_t(next)]) {
                        cost[size_t(next)] = c + step;
                        previous[size_t(next)] = at;
                        open.push({c + step, next});
                    }
                }
        }
        // No predecessor means the target was never reached, or both gates share a cell; no road
        // is added then.
        if (previous[size_t(gates[to])] < 0)
            continue;
        std::vector<int> path;
        // Walks back from the target to the source, whose predecessor is −1, so the path runs
        // target first.
        for (int at = gates[to]; at >= 0; at = previous[size_t(at)])
            path.push_back(at);
        AddRoad(path);
    }
}

void TGroundPainter::AddRoad(const std::vector<int>& cells) {
    const int width = Terrain.Width;
    // Cell centres in pixels: the cell in column 3 sits at x = 3.5 × 40 = 140.
    std::vector<std::pair<float, float>> points;
    for (const int cell : cells)
        points.emplace_back((float(cell % width) + 0.5f) * Cell,
                            (float(cell / width) + 0.5f) * Cell);
    // Corners cut off three times: the cell steps become curves.
    for (int pass = 0; pass < 3 && points.size() > 2; ++pass) {
        // Each pass keeps the ends and replaces every segment by points at its quarter and
        // three-quarter marks, so n points become 2n; five cell centres end as 40 points. Paths of
        // two points or fewer stay straight.
        std::vector<std::pair<float, float>> smooth{points.front()};
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const auto [x0, y0] = points[i];
            const auto [x1, y1] = points[i + 1];
            smooth.emplace_back(0.75f * x0 + 0.25f * x1, 0.75f * y0 + 0.25f * y1);
            smooth.emplace_back(0.25f * x0 + 0.75f * x1, 0.25f * y0 + 0.75f * y1);
        }
        smooth.push_back(points.back());
        points = std::move(smooth);
    }
    constexpr float Reach = 14; // pixels around a segment that it may colour
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const TRoadSegment segment{points[i].first, points[i].second, points[i + 1].first,
                                   points[i + 1].second};
        // The new segment's index in Segments, recorded in each cell it may reach.
        const auto index = uint32_t(Segments.size());
        Segments.push_back(segment);
        // Each segment is listed in every cell its bounding box touches once widened by Reach
        // pixels, so a pixel need only check the segments listed in its own cell.
        const int left = std::max(0, int((std::min(segment.X0, segment.X1) - Reach) / Cell));
        const int right =
            std::min(width - 1, int((std::max(segment.X0, segment.X1) + Reach) / Cell));
        const int top = std::max(0, int((std::min(segment.Y0, segment.Y1) - Reach) / Cell));
        const int bottom =
            std::min(Terrain.Height - 1, int((std::max(segment.Y0, segment.Y1) + Reach) / Cell));
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                SegmentsByCell[size_t(Terrain.Index(x, y))].push_back(index);
    }
}

// Checks only the segments listed for the pixel's cell; with none it returns 1e9, far beyond the
// 13-pixel road width Shade uses.
float TGroundPainter::RoadDistance(float x, float y) const {
    const int cx = std::clamp(int(x / Cell), 0, Terrain.Width - 1);
    const int cy = std::clamp(int(y / Cell), 0, Terrain.Height - 1);
    float nearest = 1e9f;
    for (const uint32_t index : SegmentsByCell[size_t(Terrain.Index(cx, cy))])
        nearest = std::min(nearest, SegmentDistance(Segments[index], x, y));
    return nearest;
}

TGroundPainter::TBroad TGroundPainter::Broad(float x, float y) const {
    // Shifting by half a cell puts cell centres on whole u, v: pixel x = 20 gives u = 0.
    const float u = x / Cell - 0.5f, v = y / Cell - 0.5f;
    TBroad broad;
    // Two noise scales, 150 and 55 pixels, weighted 0.65 and 0.35, so Patch stays in 0 to 1.
    broad.Patch =
        Noise(x / 150, y / 150, Seed + 1) * 0.65f + Noise(x / 55, y / 55, Seed + 2) * 0.35f;
    double du = 0, dv = 0;
    // Relief returns the height at the fractional cell and writes its slopes into du and dv.
    const double relief = Terrain.Relief(u, v, du, dv);
    broad.Elevation = float(relief / HighLand);
    broad.Steep = float(std::hypot(du, dv));
    // The hills lit from the north-west; a height step rises 18 pixels.
    const float gx = float(du) * 0.45f, gy = float(dv) * 0.45f;
    // Lambert shading against a light direction of (0.55, 0.55, 0.63), whose length is about 1;
    // flat ground (gx = gy = 0) gives 0.63, which the next line maps to light 1.
    const float lambert = (0.55f * gx + 0.55f * gy + 0.63f) / std::sqrt(gx * gx + gy * gy + 1);
    // Contrast is stretched 1.6-fold around the flat value and clamped to 0.55 to 1.35.
    broad.Light = std::clamp(1 + 1.6f * (lambert - 0.63f), 0.55f, 1.35f);
    broad.Shore = WaterDistance(u, v);
    broad.Blotch = Noise(x / 18, y / 18, Seed + 3);
    return broad;
}

uint32_t TGroundPainter::Pixel(int px, int py) const {
    // Samples the exact fields at the pixel centre, where Area blends them from a grid.
    return Shade(px, py, Broad(float(px) + 0.5f, float(py) + 0.5f));
}

uint32_t TGroundPainter::Shade(int px, int py, const TBroad& broad) const {
    const float x = float(px) + 0.5f, y = float(py) + 0.5f;
    const uint32_t seed = Seed;
    // The slowly changing fields come from broad; only fine detail is computed here, pixel by
    // pixel.
    const float patch = broad.Patch, elevation = broad.Elevation, light = broad.Light;
    // Blotches within a cell, and grain.
    const float blotch = broad.Blotch;
    // Grain mixes fine noise (0.6) with a per-pixel hash (0.4).
    const float grain =
        Noise(x / 4.5f, y / 4.5f, seed + 4) * 0.6f + HashUnit(px, py, seed + 5) * 0.4f;

    // The ground by height: meadow low, dry grass on the slopes, rock on the tops.
    TRgb ground = Mix(LushGrass, Meadow, SmoothStep(0.3f, 0.7f, patch));
    // Woodland floor shows where patch is high and fades out as elevation rises from 0.45 to 0.6.
    ground = Mix(ground, WoodFloor,
                 SmoothStep(0.62f, 0.75f, patch + (blotch - 0.5f) * 0.12f) *
                     (1 - SmoothStep(0.45f, 0.6f, elevation)));
    const float dryness = elevation + (patch - 0.5f) * 0.25f + (blotch - 0.5f) * 0.08f;
    ground = Mix(ground, DryGrass, SmoothStep(0.5f, 0.68f, dryness));
    ground =
        Mix(ground, Earth, SmoothStep(0.55f, 1.1f, broad.Steep + (blotch - 0.5f) * 0.4f) * 0.7f);
    const float stony = elevation + (patch - 0.5f) * 0.14f + (blotch - 0.5f) * 0.05f;
    // Rock fades in over the narrow band 0.73 to 0.79 of a perturbed elevation; the boulder work
    // is skipped where it is 0.
    const float rock = SmoothStep(0.73f, 0.79f, stony);
    if (rock > 0) {
        // Weathered boulders: a bumpy surface lit like the hills, faint cracks between.
        const float bx =
            Noise((x + 2) / 15, y / 15, seed + 6) - Noise((x - 2) / 15, y / 15, seed + 6);
        // bx and by are noise differences across 4 pixels, a local slope of the boulder surface.
        const float by =
            Noise(x / 15, (y + 2) / 15, seed + 6) - Noise(x / 15, (y - 2) / 15, seed + 6);
        // The slope becomes light and shade on the stone, clamped to 0.65 to 1.3.
        const float bump = std::clamp(1 - 1.5f * (bx + by), 0.65f, 1.3f);
        // ridge peaks at 1 where the noise crosses 0.5; only its 0.93 to 0.99 band darkens, by up
        // to 15%, giving thin cracks.
        const float ridge = 1 - std::abs(2 * Noise(x / 16, y / 13, seed + 7) - 1);
        TRgb stone = Scale(Rock, (0.85f + 0.25f * blotch) * bump);
        stone = Scale(stone, 1 - 0.15f * SmoothStep(0.93f, 0.99f, ridge));
        ground = Mix(ground, stone, rock);
    }
    // Blades of grass: short strokes on a loose grid, dark below and lit above.
    if (rock < 0.5f) {
        // Blades sit on a grid of 4 × 6-pixel cells. Each cell's hash picks a column offset 0 to
        // 3, a base row 3 or 4, and whether there is a blade (two hash values in three). A blade
        // is three pixels tall, its top brightened by 1.18 and the two below darkened by 0.8.
        const int bladeX = px >> 2, bladeY = py / 6;
        const uint32_t blade = Hash(bladeX, bladeY, seed + 15);
        const int column = bladeX * 4 + int(blade & 3),
                  base = bladeY * 6 + 3 + int((blade >> 2) & 1);
        if ((blade >> 3) % 3 != 0 && px == column && py <= base && py >= base - 2)
            ground = Scale(ground, py == base - 2 ? 1.18f : 0.8f);
    }
    // Blotch and grain scale the colour between about 0.79 and 1.09.
    ground = Scale(ground, 0.86f + 0.16f * blotch + 0.14f * (grain - 0.5f));

    ground = Scale(ground, light);

    // Roads over the land.
    if (!SegmentsByCell.empty() &&
        !SegmentsByCell[size_t(Terrain.Index(std::clamp(int(x / Cell), 0, Terrain.Width - 1),
                                             std::clamp(int(y / Cell), 0, Terrain.Height - 1)))]
             .empty()) {
        // The wobble, up to ±1.5 pixels, frays the road's edges; the distance search runs only for
        // pixels whose cell lists a segment.
        const float wobble = (Noise(x / 14, y / 14, seed + 8) - 0.5f) * 3.0f;
        const float road = RoadDistance(x, y) + wobble;
        if (road < 13) {
            TRgb dirt = Scale(Dirt, (0.8f + 0.3f * grain) * (light * 0.5f + 0.5f));
            // Wheel ruts a little darker, the verge trodden thin.
            dirt = Scale(dirt, 1 - 0.07f * std::exp(-(road - 3.5f) * (road - 3.5f) / 2.0f));
            // The verge tint rises from 0 at 12.5 pixels to full at 6.5 and is mixed in at most
            // 30%.
            const float verge = 1 - SmoothStep(6.5f, 12.5f, road);
            ground = Mix(ground, Mix(ground, Scale(DirtEdge, light), 0.3f), verge);
            // Dirt covers fully inside 6.5 pixels and is gone by 9, its edge jittered by grain.
            ground = Mix(ground, dirt, 1 - SmoothStep(6.5f, 9.0f, road + (grain - 0.5f) * 3));
        }
    }

    // Water, its shore a little ragged.
    const float shore = broad.Shore;
    TRgb colour = ground;
    // Only land within 0.85 cells of water, and water itself, get shore work; the noise below
    // shifts the edge by at most about ±0.24 cells.
    if (shore > -0.85f) {
        const float wet = shore + (Noise(x / 45, y / 45, seed + 9) - 0.5f) * 0.35f +
                          (Noise(x / 12, y / 12, seed + 10) - 0.5f) * 0.12f;
        // Sand rises from wet −0.6 to −0.25, wet sand from −0.16 to −0.02, and water takes over
        // from −0.02 to 0.03.
        const float sand = SmoothStep(-0.6f, -0.25f, wet);
        colour = Mix(colour, Scale(Sand, 0.9f + 0.2f * grain), sand);
        colour = Mix(colour, WetSand, SmoothStep(-0.16f, -0.02f, wet));
        if (wet > -0.02f) {
            // Shallows turn to deep water over the first 1.8 cells out.
            const float depth = SmoothStep(0.0f, 1.8f, wet);
            TRgb water = Mix(Shallows, DeepWater, depth);
            // Light on the ripples, in broken lines along the wind.
            const float wave = std::sin(y * 0.33f + Noise(x / 40, y / 40, seed + 11) * 9.0f);
            const float glint = SmoothStep(0.82f, 1.0f, wave) *
                                SmoothStep(0.45f, 0.8f, Noise(x / 16, y / 6, seed + 12));
            water = Mix(water, Scale(Shallows, 1.5f), 0.35f * glint);
            water = Scale(water, 0.95f + 0.1f * Noise(x / 25, y / 25, seed + 13));
            colour = Mix(colour, water, SmoothStep(-0.02f, 0.03f, wet));
            // Foam on the water's edge and a broken line of it off the shore.
            const float edgeFoam = std::exp(-(wet - 0.04f) * (wet - 0.04f) / 0.0012f);
            const float outer = std::exp(-(wet - 0.2f) * (wet - 0.2f) / 0.0015f) *
                                SmoothStep(0.5f, 0.7f, Noise(x / 10, y / 10, seed + 14));
            colour = Mix(colour, Foam, std::min(1.0f, 0.75f * edgeFoam + 0.45f * outer));
        }
    }

    // The 16-bit tiles would band the smooth light: dither before they are cut down.
    const uint32_t noise = Hash(px, py, seed + 20);
    // Each channel takes its own byte of one hash as an offset of −3 to +3 levels before
    // truncation. For example, 0.5 gives 127.5, and a dither byte of 255 makes it 130.5, stored as
    // 130.
    const auto channel = [&](float value, int shift) {
        const float dither = (float((noise >> shift) & 0xFF) / 255.0f - 0.5f) * 6;
        return uint32_t(std::clamp(value * 255 + dither, 0.0f, 255.0f)) << shift;
    };
    // 0xAARRGGBB with full alpha.
    return 0xFF000000u | channel(colour.R, 16) | channel(colour.G, 8) | channel(colour.B, 0);
}

TPicture TGroundPainter::Area(int left, int top, int width, int height) const {
    // The broad fields change slowly: taken every few pixels on a grid fixed to the map
    // (so that neighbouring areas agree) and blended in between.
    constexpr int Step = 4;
    // Rounds left and top down to a multiple of Step, also below zero: left = 5 gives 4, and left
    // = −3 gives −4.
    const int gridLeft = left - (left % Step + Step) % Step,
              gridTop = top - (top % Step + Step) % Step;
    // Two extra columns and rows keep gx + 1 and gy + 1 inside the grid. With left 5 and width 10
    // there are (15 − 4) / 4 + 2 = 4 columns, and the last pixel, x = 14, uses columns 2 and 3.
    const int columns = (left + width - gridLeft) / Step + 2,
              rows = (top + height - gridTop) / Step + 2;
    std::vector<TBroad> grid(size_t(columns * rows));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            grid[size_t(j * columns + i)] =
                Broad(float(gridLeft + i * Step) + 0.5f, float(gridTop + j * Step) + 0.5f);
    TPicture picture{width, height, {}};
    picture.Pixels.resize(size_t(width * height));
    for (int y = 0; y < height; ++y) {
        const int gy = (top + y - gridTop) / Step;
        // fy and fx take the values 0, 0.25, 0.5 or 0.75: the position within one grid step.
        const float fy = float((top + y - gridTop) % Step) / Step;
        for (int x = 0; x < width; ++x) {
            const int gx = (left + x - gridLeft) / Step;
            const float fx = float((left + x - gridLeft) % Step) / Step;
            const TBroad& a = grid[size_t(gy * columns + gx)];
            const TBroad& b = grid[size_t(gy * columns + gx + 1)];
            const TBroad& c = grid[size_t((gy + 1) * columns + gx)];
            const TBroad& d = grid[size_t((gy + 1) * columns + gx + 1)];
            // Bilinear blend of one TBroad field, chosen by pointer-to-member, across the four
            // surrounding grid samples.
            const auto blend = [&](float TBroad::*field) {
                const float topValue = a.*field + (b.*field - a.*field) * fx;
                const float bottomValue = c.*field + (d.*field - c.*field) * fx;
                return topValue + (bottomValue - topValue) * fy;
            };
            // Aggregate initialisation assigns fields in TBroad's declared order, so this list
            // must follow that order.
            const TBroad broad{blend(&TBroad::Patch), blend(&TBroad::Elevation),
                               blend(&TBroad::Steep), blend(&TBroad::Light),
                               blend(&TBroad::Shore), blend(&TBroad::Blotch)};
            // Shade gets the true pixel coordinates, so fine detail stays exact; only the broad
            // fields are interpolated.
            picture.Pixels[size_t(y * width + x)] = Shade(left + x, top + y, broad);
        }
    }
    return picture;
}

} // namespace Tools
