// The angle, in whole degrees, under which a cell's rise above the eye shows at its
// distance. A spread asks it of every cell it reaches, mostly for pairs of rise and
// distance asked before, and the arc tangent is the dearest step of a spread: the
// answers are kept in a small table keyed by the pair.
#pragma once

#include <cstdint>
#include <vector>

namespace GameData {

class TSightAngles {
public:
    // squared: the squared distance in cells; scale: the sight distance scale.
    static int Compute(int rise, int32_t squared, int32_t scale);
    // The same, from the table when the pair was asked before at this scale.
    int Angle(int rise, int32_t squared, int32_t scale);

private:
    // 0 for an empty entry.
    struct TEntry {
        uint32_t Key = 0;
        int32_t Angle = 0;
    };
    std::vector<TEntry> FEntries;
    int32_t FScale = 0;
};

} // namespace GameData
