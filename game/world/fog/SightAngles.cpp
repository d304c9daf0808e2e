#include "game/world/fog/SightAngles.h"

#include "engine/core/PortableMath.h"

#include <cmath>
#include <numbers>

namespace GameData {

namespace {

constexpr int EntryBits = 15;
// Pairs outside these bounds are computed each time: the key holds the rise in a
// byte and the squared distance in the bits left.
constexpr int LowestKeptRise = -128;
constexpr int HighestKeptRise = 127;
constexpr int32_t KeptSquaredLimit = int32_t(1) << 23;

} // namespace

int TSightAngles::Compute(int rise, int32_t squared, int32_t scale) {
    const double distance = std::trunc(std::sqrt(100.0 * double(squared)) * double(scale));
    // Peers must see the same cells: the library's atan2 may round differently elsewhere.
    return int(
        std::trunc(Base::PortableAtan2(double(rise), distance) * 180.0 * (1.0 / std::numbers::pi)));
}

int TSightAngles::Angle(int rise, int32_t squared, int32_t scale) {
    if (rise < LowestKeptRise || rise > HighestKeptRise || squared < 0 ||
        squared >= KeptSquaredLimit)
        return Compute(rise, squared, scale);
    if (FEntries.empty() || scale != FScale) {
        FEntries.assign(size_t(1) << EntryBits, TEntry{});
        FScale = scale;
    }
    const uint32_t key = ((uint32_t(squared) << 8) | uint32_t(rise - LowestKeptRise)) + 1;
    TEntry& entry = FEntries[(key * 0x9E3779B1u) >> (32 - EntryBits)];
    if (entry.Key != key) {
        entry.Key = key;
        entry.Angle = Compute(rise, squared, scale);
    }
    return entry.Angle;
}

} // namespace GameData
