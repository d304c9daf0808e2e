// The cells of a path built over the movement costs, held by whoever asked for it:
// the map's hover keeps its own, and a walking group steps along the scenario's Walk.
#pragma once

#include <array>
#include <cstdint>

namespace GameData {

constexpr int PathLength = 256;

struct TPathCell {
    int16_t X = 0;
    int16_t Y = 0;
    bool operator==(const TPathCell&) const = default;
};

struct TBuiltPath {
    std::array<TPathCell, PathLength> Path{};
};

} // namespace GameData
