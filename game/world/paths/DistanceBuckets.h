// The work of the distance fills: cells waiting by the distance they were reached
// with, in a ring of buckets wider than the dearest passable step, so that cells come
// out in the order of their distance and each is expanded once. A cell improved while
// it waits is queued again; its older entry is passed over when its bucket comes up.
// And what the last fill was made from: the computer players ask for the same fill
// many times in a row (one target's units, one group's cell), and a fill from the
// same cell over the same terrain with the same maximum gives the same distances.
#pragma once

#include "game/world/paths/StepCost.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace GameData {

class TDistanceBuckets {
public:
    // A passable step costs less than BlockedStep: every waiting distance lies in
    // one turn of the ring past the one being taken.
    static constexpr int32_t Ring = 256;
    static_assert(BlockedStep <= Ring);

    void Reset() {
        for (std::vector<int32_t>& bucket : FBuckets)
            bucket.clear();
        FWaiting = 0;
        FPeak = 0;
    }
    void Push(int64_t distance, int32_t cell) {
        FBuckets[size_t(distance & (Ring - 1))].push_back(cell);
        if (++FWaiting > FPeak)
            FPeak = FWaiting;
    }
    bool IsEmpty() const { return FWaiting == 0; }
    // The cells queued with that distance; the caller takes them all, then clears it.
    std::vector<int32_t>& Bucket(int64_t distance) {
        return FBuckets[size_t(distance & (Ring - 1))];
    }
    void Taken(size_t count) { FWaiting -= int(count); }
    // The most entries waiting at once during the last fill.
    int Peak() const { return FPeak; }

    // True when the last fill remembered had this source over this terrain: the
    // distances it left still hold, unless something else wrote them since (Forget).
    bool Repeats(int x, int y, int width, int32_t maximum, const TStepHeights& steps,
                 const std::vector<uint8_t>& costs, const std::vector<int16_t>& heights) const {
        return FRemembered && x == FX && y == FY && width == FWidth && maximum == FMaximum &&
               steps.Gentle == FSteps.Gentle && steps.Steep == FSteps.Steep &&
               steps.Impassable == FSteps.Impassable && costs == FCosts && heights == FHeights;
    }
    void Remember(int x, int y, int width, int32_t maximum, const TStepHeights& steps,
                  const std::vector<uint8_t>& costs, const std::vector<int16_t>& heights) {
        FX = x;
        FY = y;
        FWidth = width;
        FMaximum = maximum;
        FSteps = steps;
        FCosts = costs;
        FHeights = heights;
        FRemembered = true;
    }
    void Forget() { FRemembered = false; }

private:
    std::array<std::vector<int32_t>, Ring> FBuckets;
    int FWaiting = 0;
    int FPeak = 0;
    bool FRemembered = false;
    int FX = 0;
    int FY = 0;
    int FWidth = 0;
    int32_t FMaximum = 0;
    TStepHeights FSteps;
    std::vector<uint8_t> FCosts;
    std::vector<int16_t> FHeights;
};

} // namespace GameData
