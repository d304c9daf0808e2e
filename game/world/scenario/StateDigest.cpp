#include "game/world/scenario/StateDigest.h"

#include "game/world/players/PlayerAction.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Streams.h"

#include <cstring>

namespace GameData {

uint64_t StateDigest(const TScenario& scenario) {
    ClassLib::TMemoryStream stream;
    scenario.SaveSharedState(&stream);
    const std::vector<uint8_t> bytes = stream.Bytes();
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const uint8_t byte : bytes)
        hash = (hash ^ byte) * 0x100000001B3ull;
    return hash;
}

void ExchangeStateDigest(TScenario& scenario, uint32_t turn, uint32_t playerIndex) {
    const uint64_t digest = StateDigest(scenario);
    // Only the holder of the turn's side is heard for its end.
    TPeerLink& link = scenario.Link;
    if (!link.Digests.AddLocal(turn, playerIndex, digest))
        link.EndNetworkGame(TGameEnd::OutOfStep,
                            playerIndex < uint32_t(MaxPlayers)
                                ? scenario.HolderOf(scenario.PlayerAt(int(playerIndex)))
                                : 0);
    if (!link.IsNetworked())
        return;
    TDigestMessage message;
    message.Size = sizeof(message);
    message.Type = DigestMessageType;
    message.Turn = turn;
    message.PlayerIndex = playerIndex;
    message.DigestLow = uint32_t(digest);
    message.DigestHigh = uint32_t(digest >> 32);
    link.SendToPeers(&message, sizeof(message));
}

bool TakeDigestMessage(TScenario& scenario, const std::vector<uint8_t>& bytes, uint32_t from) {
    // Every message names its type in its second word.
    uint32_t type = 0;
    if (bytes.size() < 2 * sizeof(uint32_t))
        return false;
    std::memcpy(&type, bytes.data() + sizeof(uint32_t), sizeof(type));
    if (type != DigestMessageType)
        return false;
    TDigestMessage message;
    const bool wellFormed = bytes.size() == sizeof(message);
    if (wellFormed)
        std::memcpy(&message, bytes.data(), sizeof(message));
    // Only the machine that played the turn speaks for its end: anyone else's word,
    // well-formed or not, could end one chosen machine's game while the others play on.
    const TPlayer* player = wellFormed && message.PlayerIndex < uint32_t(MaxPlayers)
                                ? scenario.PlayerAt(int(message.PlayerIndex))
                                : nullptr;
    const bool holder = player && scenario.MayActFor(from, player);
    if (!wellFormed || message.Size != sizeof(message)) {
        // A malformed digest from a peer that plays a side: it cannot be kept in step.
        if (scenario.Link.HoldsAnySide(from))
            scenario.Link.EndNetworkGame(TGameEnd::Unreadable, from);
        return true;
    }
    if (!holder)
        return true;
    const uint64_t digest = uint64_t(message.DigestHigh) << 32 | message.DigestLow;
    if (!scenario.Link.Digests.AddRemote(message.Turn, message.PlayerIndex, digest))
        scenario.Link.EndNetworkGame(TGameEnd::OutOfStep, from);
    return true;
}

} // namespace GameData
