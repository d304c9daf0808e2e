/*
 * Logs a round's draws as up to 24 steps, each either Roll (one Gaussian roll, whose draw count
 * depends on the state) or 1 to 255 fixed draws. StepOver replays the steps on another state.
 * Overflowing the steps or failing FixedBetween clears FComplete, and StepOver then refuses.
 */
#include "game/spells/DrawLog.h"

#include "game/world/data/Rolls.h"

#include <algorithm>

namespace GameData {

void TDrawLog::Append(uint8_t step) {
    // Dropping a step would leave the replay short, so the log is marked incomplete instead.
    if (FCount == Capacity) {
        FComplete = false;
        return;
    }
    FSteps[FCount++] = step;
}

void TDrawLog::Fixed(int draws) {
    while (draws > 0) {
        // Runs of fixed draws share a step.
        if (FCount > 0 && FSteps[FCount - 1] != Roll && FSteps[FCount - 1] < UINT8_MAX) {
            // Example: a last step of 250 plus 10 new draws tops it up to 255, and the other 5
            // open a new step.
            const int room = UINT8_MAX - FSteps[FCount - 1];
            const int added = std::min(room, draws);
            FSteps[FCount - 1] = uint8_t(FSteps[FCount - 1] + added);
            draws -= added;
            continue;
        }
        const int taken = std::min<int>(UINT8_MAX, draws);
        Append(uint8_t(taken));
        draws -= taken;
    }
}

void TDrawLog::Rolls(int count) {
    for (int i = 0; i < count; ++i)
        Append(Roll);
}

void TDrawLog::FixedBetween(Base::TRandomSeed from, const Base::TRandomSeed& to) {
    constexpr int MostDraws = 256;
    // Stepping gives up after 256 draws; a target state further away marks the log incomplete.
    for (int draws = 0; draws <= MostDraws; ++draws) {
        if (from.Low == to.Low && from.High == to.High) {
            Fixed(draws);
            return;
        }
        Base::NextRandom(from);
    }
    FComplete = false;
}

bool TDrawLog::StepOver(Base::TRandomSeed& state) const {
    if (!FComplete)
        return false;
    for (int i = 0; i < FCount; ++i) {
        if (FSteps[i] == Roll) {
            SkipGaussianRandom(state);
            continue;
        }
        for (int k = 0; k < FSteps[i]; ++k)
            Base::NextRandom(state);
    }
    return true;
}

} // namespace GameData
