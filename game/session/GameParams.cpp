/*
 * Resets the mode and controls: every side a computer, then player 1 local.
 */
#include "game/session/GameParams.h"

namespace GameSession {

void TGameParams::Reset() {
    Mode = gmSingle;
    for (TPlayerParams& player : Players)
        player.Control = pcComputer;
    Players[1].Control = pcLocal;
}

} // namespace GameSession
