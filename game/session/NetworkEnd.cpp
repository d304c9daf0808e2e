/*
 * Builds the message shown when a network game ends, from the end cause and peer stored in the
 * scenario's link. A peer is named by the first side it holds. That side's name is used, or a
 * numbered player when the name is empty, or a spectator when it holds no side.
 */
#include "game/session/NetworkEnd.h"

#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"

namespace GameSession {

using ClassLib::AnsiString;
using ClassLib::Format;
using GameData::TGameEnd;

AnsiString PeerName(const GameData::TScenario& scenario, uint32_t peer) {
    for (int index = 0; index < scenario.PlayerCount(); ++index) {
        const GameData::TPlayer* player = scenario.PlayerAt(index);
        // Peer 0 matches no side, so it gets the spectator wording.
        if (peer == 0 || scenario.HolderOf(player) != peer)
            continue;
        return player->Name.empty() ? Format("Player %d", index) : player->Name;
    }
    return "A spectator";
}

AnsiString GameEndMessage(const GameData::TScenario& scenario) {
    const GameData::TPeerLink& link = scenario.Link;
    const auto cause = TGameEnd(link.EndCause.load());
    const uint32_t peer = link.EndPeer.load();
    const bool outOfStep = link.OutOfStep != 0;
    // With no peer, the out-of-step flag alone picks between the two general messages.
    if (peer == 0)
        return outOfStep ? OutOfStepMessage : ConnectionLostMessage;
    const AnsiString name = PeerName(scenario, peer);
    switch (cause) {
    case TGameEnd::Left:
        return Format("%s has left the game; it has ended.", name.c_str());
    case TGameEnd::Silent:
        return Format("%s's game stopped answering; the game has ended.", name.c_str());
    case TGameEnd::OutOfStep:
        return Format("This game is no longer in step with %s's game; it has ended.", name.c_str());
    case TGameEnd::Unreadable:
        return Format("%s's game sent what this game cannot read; the game has ended.",
                      name.c_str());
    // An unknown cause falls back as a missing peer does.
    default:
        return outOfStep ? OutOfStepMessage : ConnectionLostMessage;
    }
}

} // namespace GameSession
