// What the peers of a networked game compare at the end of every turn: a hash of the
// scenario's shared state, and the exchange of it.
#pragma once

#include <cstdint>
#include <vector>

namespace GameData {

class TScenario;

// FNV-1a over the bytes of TScenario::SaveSharedState.
uint64_t StateDigest(const TScenario& scenario);

// Right after an end of turn has been executed: records this machine's digest for the
// turn and the player whose turn ended, and sends it to every peer. A peer's digest of
// the same end of turn known already and different raises OutOfStep.
void ExchangeStateDigest(TScenario& scenario, uint32_t turn, uint32_t playerIndex);

// False, touching nothing, for a message that is not a digest message. A digest
// message counts only from the network player holding the side whose end of turn it
// describes, and is checked against this machine's digests: one that differs raises
// OutOfStep, and so does a malformed one from a peer holding any side, since its sender
// cannot be kept in step. Anyone else's is ignored.
bool TakeDigestMessage(TScenario& scenario, const std::vector<uint8_t>& bytes, uint32_t from);

} // namespace GameData
