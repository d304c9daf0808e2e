// What a plan search on several cores keeps per plan while it puts the plans in order.
// A battle keeps them from one decision to the next: a decision's scores take megabytes,
// and fresh pages cost more to fault in and clear than the short decisions' own work.
#pragma once

#include "engine/core/Random.h"
#include "game/spells/BattleCommands.h"
#include "game/spells/DrawLog.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace GameData {

struct TPlanScores {
    // Every plan simulated from the same state, and what it drew there. A plan that drew
    // is scored again from its own state, so there its score is left out.
    struct TFirst {
        TBattlePlan Plan;
        TDrawLog Log;
        Base::TRandomSeed End{};
        bool Scored = false;
    };
    // A drawing plan scored again from a state foretold for it. Whoever writes or reads the
    // score holds it first: a thread still scoring it for an older foretelling may be at it.
    // A status holds the current search's Held or Scored; any other value, an earlier
    // search's, reads as not scored, so a search begins without a write per plan.
    // What the merge reads shares one cache line with the status, since each take moves the
    // line from the core that scored the plan.
    struct alignas(64) TSecond {
        std::atomic<uint32_t> Status{0};
        Base::TRandomSeed Start{};
        Base::TRandomSeed End{};
        TBattlePlan Plan;
        TDrawLog Log;
    };
    std::vector<TFirst> First;
    std::unique_ptr<TSecond[]> Second;
    size_t Capacity = 0;
    uint32_t Held = 1;
    uint32_t Scored = 2;

    // Room for a search of that many plans, none of them scored a second time. Every first
    // score is written before it is read. Called before the search's threads start.
    void Prepare(size_t plans) {
        if (Capacity < plans) {
            First.resize(plans);
            Second = std::make_unique<TSecond[]>(plans);
            Capacity = plans;
        }
        if (Scored > UINT32_MAX - 2) {
            for (size_t k = 0; k < Capacity; ++k)
                Second[k].Status.store(0, std::memory_order_relaxed);
            Held = 1;
            Scored = 2;
            return;
        }
        Held += 2;
        Scored += 2;
    }
};

} // namespace GameData
