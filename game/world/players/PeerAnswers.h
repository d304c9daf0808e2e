// On the machine whose player on turn plays there, nobody replays a peer's turn: a
// fight's side that a peer holds answers through the messages read here, by the same
// rule the replay and the executor apply.
#pragma once

#include <cstdint>

namespace GameData {

class TScenario;

enum class TPeerRead {
    Nothing,  // no message, or one that answers nothing here
    Alive,    // the side's machine says its person is still choosing
    Answered, // the side's commands were posted as the player on turn's action
};

// One message read while the fight awaits the commands of the side of player
// awaitedOwner and the player on turn's slot is empty. A peer that left raises the
// scenario's ConnectionLost; a digest is taken as the digests' rules say.
TPeerRead ReadPeerAnswer(TScenario& scenario, uint8_t awaitedOwner);

} // namespace GameData
