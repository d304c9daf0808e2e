#include "game/world/scenario/StateDigest.h"

#include "engine/app/DPFrame.h"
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
    if (!scenario.Digests.AddLocal(turn, playerIndex, digest))
        scenario.OutOfStep = 1;
    if (!scenario.Network)
        return;
    TDigestMessage message;
    message.Size = sizeof(message);
    message.Type = DigestMessageType;
    message.Turn = turn;
    message.PlayerIndex = playerIndex;
    message.DigestLow = uint32_t(digest);
    message.DigestHigh = uint32_t(digest >> 32);
    scenario.SendToPeers(&message, sizeof(message));
}

bool TakeDigestMessage(TScenario& scenario, const std::vector<uint8_t>& bytes) {
    // Every message names its type in its second word.
    uint32_t type = 0;
    if (bytes.size() < 2 * sizeof(uint32_t))
        return false;
    std::memcpy(&type, bytes.data() + sizeof(uint32_t), sizeof(type));
    if (type != DigestMessageType)
        return false;
    TDigestMessage message;
    if (bytes.size() != sizeof(message)) {
        scenario.OutOfStep = 1;
        return true;
    }
    std::memcpy(&message, bytes.data(), sizeof(message));
    if (message.Size != sizeof(message)) {
        scenario.OutOfStep = 1;
        return true;
    }
    const uint64_t digest = uint64_t(message.DigestHigh) << 32 | message.DigestLow;
    if (!scenario.Digests.AddRemote(message.Turn, message.PlayerIndex, digest))
        scenario.OutOfStep = 1;
    return true;
}

} // namespace GameData
