// An action built from raw words, for tests only: the hostile-peer and refusal tests send
// words no typed record would write (codes out of range, malformed parameters). Real
// actions are built from their records (game/world/players/ActionRecords.h).
#pragma once

#include "game/world/players/PlayerAction.h"

#include <cstdint>

namespace GameData {

inline TPlayerAction RawAction(uint32_t code, uint32_t p1 = 0, uint32_t p2 = 0, uint32_t p3 = 0,
                               uint32_t p4 = 0) {
    TPlayerAction action;
    action.Code = code;
    action.P[0] = p1;
    action.P[1] = p2;
    action.P[2] = p3;
    action.P[3] = p4;
    return action;
}

} // namespace GameData
