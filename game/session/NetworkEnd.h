// What the players are told when a network game ends, and when a spectator leaves one.
#pragma once

#include "platform/classlib/AnsiString.h"

#include <cstdint>

namespace GameData {
class TScenario;
}

namespace GameSession {

// Told when nobody in particular can be named.
inline constexpr const char* ConnectionLostMessage =
    "The connection to the other players was lost.";
inline constexpr const char* OutOfStepMessage =
    "This game is no longer in step with the other players' games; it has ended.";
inline constexpr const char* SpectatorLeftMessage = "A spectator has left the game.";

// The name the players know the peer by: the name of the first side it holds, or
// "A spectator".
ClassLib::AnsiString PeerName(const GameData::TScenario& scenario, uint32_t peer);
// Why the scenario's network game ended, naming the peer it ended by.
ClassLib::AnsiString GameEndMessage(const GameData::TScenario& scenario);

} // namespace GameSession
