/*
 * Generates a level's ground deterministically from its description. A generator seeded with the
 * level's seed draws two smooth noise fields: the first decides water by rank, and the second
 * gives heights scaled by hilliness. Cells around starts, groups and cities stay dry and low. The
 * second field's lattice is stored in the terrain, so Relief can evaluate the same smooth surface
 * and its slope at any point.
 */
#include "tools/levels/Terrain.h"

#include <algorithm>
#include <cmath>

namespace Tools {

// Each call advances State by a fixed constant and mixes the result, so the sequence depends only
// on the seed and the number of calls.
uint64_t TContentRandom::Next() {
    // splitmix64
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

constexpr int NoiseStep = 8; // cells between lattice points

// Smooth values 0..1: a lattice of random values blended with a cosine-like curve.
std::vector<double> SmoothNoise(int width, int height, TContentRandom& random,
                                std::vector<double>* latticeOut = nullptr) {
    // There is one lattice point per NoiseStep cells, plus two, so cx + 1 and cy + 1 stay inside.
    // For example, width 8 gives 3 columns, and x = 7 blends columns 0 and 1.
    const int columns = width / NoiseStep + 2;
    const int rows = height / NoiseStep + 2;
    std::vector<double> lattice(size_t(columns * rows));
    for (double& value : lattice)
        value = double(random.Below(1000)) / 999.0;
    if (latticeOut)
        *latticeOut = lattice;
    // Smoothstep is 0 at 0 and 1 at 1 with zero slope at both ends, so neighbouring lattice
    // squares meet without creases.
    const auto ease = [](double t) { return t * t * (3 - 2 * t); };
    std::vector<double> noise(size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cx = x / NoiseStep, cy = y / NoiseStep;
            const double fx = ease(double(x % NoiseStep) / NoiseStep);
            const double fy = ease(double(y % NoiseStep) / NoiseStep);
            const auto at = [&](int i, int j) { return lattice[size_t(j * columns + i)]; };
            const double top = at(cx, cy) * (1 - fx) + at(cx + 1, cy) * fx;
            const double bottom = at(cx, cy + 1) * (1 - fx) + at(cx + 1, cy + 1) * fx;
            noise[size_t(y * width + x)] = top * (1 - fy) + bottom * fy;
        }
    return noise;
}

// Dry land around a place where something stands, with room to walk out.
void ClearAround(TTerrain& terrain, std::vector<uint8_t>& keep, int cx, int cy, int radius) {
    // Cells of the square that fall off the map are skipped. A radius r marks up to (2r+1) squared
    // cells, for example 7 x 7 for radius 3.
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < terrain.Width && y < terrain.Height)
                keep[size_t(terrain.Index(x, y))] = 1;
}

} // namespace

// Blends the lattice with smoothstep exactly as SmoothNoise does, at a fractional cell position,
// then scales by Hilliness. du and dv follow by the chain rule, using smoothstep's slope 6t(1-t)
// divided by the step.
double TTerrain::Relief(double u, double v, double& du, double& dv) const {
    const double step = ReliefStep;
    const double gx = std::clamp(u, 0.0, double(Width - 1)) / step;
    const double gy = std::clamp(v, 0.0, double(Height - 1)) / step;
    // The min keeps cx + 1 and cy + 1 inside the lattice when a clamped position falls on the last
    // lattice line.
    const int cx = std::min(int(gx), ReliefColumns - 2), cy = std::min(int(gy), ReliefRows - 2);
    const double tx = gx - cx, ty = gy - cy;
    const double fx = tx * tx * (3 - 2 * tx), fy = ty * ty * (3 - 2 * ty);
    const double dfx = 6 * tx * (1 - tx) / step, dfy = 6 * ty * (1 - ty) / step;
    const auto at = [&](int i, int j) { return ReliefLattice[size_t(j * ReliefColumns + i)]; };
    const double a = at(cx, cy), b = at(cx + 1, cy), c = at(cx, cy + 1), d = at(cx + 1, cy + 1);
    const double top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    du = ((b - a) * (1 - fy) + (d - c) * fy) * dfx * Hilliness;
    dv = (bottom - top) * dfy * Hilliness;
    return (top + (bottom - top) * fy) * Hilliness;
}

TTerrain GenerateTerrain(const TLevelDescription& level) {
    TTerrain terrain;
    terrain.Width = level.Width;
    terrain.Height = level.Height;
    const size_t cells = size_t(level.Width * level.Height);
    TContentRandom random(level.Seed);
    // Land is drawn before hills from the same generator, so reordering these calls would change
    // every level built from a given seed.
    const std::vector<double> land = SmoothNoise(level.Width, level.Height, random);
    const std::vector<double> hills =
        SmoothNoise(level.Width, level.Height, random, &terrain.ReliefLattice);
    // These must equal SmoothNoise's own lattice size, or Relief would index ReliefLattice
    // wrongly.
    terrain.ReliefColumns = level.Width / NoiseStep + 2;
    terrain.ReliefRows = level.Height / NoiseStep + 2;
    terrain.ReliefStep = NoiseStep;
    terrain.Hilliness = level.Hilliness;

    std::vector<uint8_t> keep(cells, 0);
    for (const TLevelPlayer& player : level.Players)
        ClearAround(terrain, keep, player.StartX, player.StartY, 3);
    for (const TLevelGroup& group : level.Groups)
        ClearAround(terrain, keep, group.X, group.Y, 2);
    for (const TLevelCity& city : level.Cities)
        ClearAround(terrain, keep, city.X, city.Y + 1, 3);

    // The water share: the lowest cells of the land noise.
    std::vector<double> sorted = land;
    std::sort(sorted.begin(), sorted.end());
    // For example, 64 cells at 10 percent give 6 water cells, and the water level becomes the
    // sixth lowest land value. Cells tied with it also count as water. At 0 percent, -1 lies below
    // every noise value, so there is no water.
    const size_t waterCells = cells * size_t(level.WaterPercent) / 100;
    const double waterLevel = waterCells == 0 ? -1.0 : sorted[waterCells - 1];

    terrain.Heights.assign(cells, 0);
    terrain.Costs.assign(cells, 0);
    terrain.Water.assign(cells, 0);
    for (size_t i = 0; i < cells; ++i) {
        // Kept cells stay dry even when their land value is at or below the water level.
        const bool water = land[i] <= waterLevel && !keep[i];
        terrain.Water[i] = water ? 1 : 0;
        // For example, a hills value of 0.62 with hilliness 5 rounds to height 3, which gives a
        // cost of 3 + 3/2 = 4. Water cells get height 0.
        const int height = water ? 0 : int(std::lround(hills[i] * level.Hilliness));
        // Kept cells are capped at height 1, whatever the noise gives.
        terrain.Heights[i] = int16_t(keep[i] ? std::min(height, 1) : height);
        // A unit's day of action points (about 24) carries it four to eight cells.
        terrain.Costs[i] = water ? 255 : uint8_t(3 + terrain.Heights[i] / 2);
    }
    return terrain;
}

} // namespace Tools
