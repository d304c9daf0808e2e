// What a plan search on several cores keeps per plan while it puts the plans in order.
// A battle keeps them from one decision to the next: a decision's scores take megabytes,
// and fresh pages cost more to fault in and clear than the short decisions' own work.
#pragma once

#include "engine/core/Random.h"
#include "game/spells/BattleCommands.h"
#include "game/spells/DrawLog.h"

#include <cstddef>
#include <vector>

namespace GameData {

struct TPlanScores {
    // Every plan scored from the same state, and what it drew there.
    struct TFirst {
        TBattlePlan Plan;
        TDrawLog Log;
        Base::TRandomSeed End{};
    };
    // A drawing plan scored again from the state it was foretold to start from.
    struct TSecond {
        TBattlePlan Plan;
        TDrawLog Log;
        Base::TRandomSeed Start{};
        Base::TRandomSeed End{};
        bool Foretold = false;
    };
    std::vector<TFirst> First;
    std::vector<TSecond> Second;

    // Room for a search of that many plans, none of them foretold yet. Every first score
    // is written before it is read.
    void Prepare(size_t plans) {
        if (First.size() < plans) {
            First.resize(plans);
            Second.resize(plans);
        }
        for (size_t k = 0; k < plans; ++k)
            Second[k].Foretold = false;
    }
};

} // namespace GameData
