// What a simulated round drew from its random state, in order, so that another state can
// be stepped past the same draws without simulating the round again. A rolled value takes
// as many draws as the state it starts from needs; every other draw is a fixed count.
#pragma once

#include "engine/core/Random.h"

#include <array>
#include <cstdint>

namespace GameData {

class TDrawLog {
public:
    void Clear() {
        FCount = 0;
        FComplete = true;
    }
    void Fixed(int draws);
    void Rolls(int count);
    // The fixed draws that led from one state to the other, found by stepping.
    void FixedBetween(Base::TRandomSeed from, const Base::TRandomSeed& to);
    // Steps the state past the logged draws; false when the log lost track of them.
    bool StepOver(Base::TRandomSeed& state) const;

private:
    static constexpr int Capacity = 24;
    static constexpr uint8_t Roll = 0;
    void Append(uint8_t step);
    std::array<uint8_t, Capacity> FSteps{}; // Roll, or that many fixed draws
    uint8_t FCount = 0;
    bool FComplete = true;
};

} // namespace GameData
