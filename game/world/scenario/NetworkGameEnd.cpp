// How a network game ends: the cause and the peer it names are kept for the players to
// be told, and a spectator's leaving ends nobody's game.
#include "engine/app/DPFrame.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>
#include <cstring>

namespace GameData {

uint32_t TScenario::HolderOf(const TPlayer* player) const {
    const int index = IndexOfPlayer(player);
    return index >= 0 && index < int(NetworkPlayers.size()) ? NetworkPlayers[size_t(index)] : 0;
}

void TScenario::EndNetworkGame(TGameEnd cause, uint32_t peer) {
    uint8_t none = uint8_t(TGameEnd::None);
    if (EndCause.compare_exchange_strong(none, uint8_t(cause)))
        EndPeer = peer;
    if (cause == TGameEnd::OutOfStep)
        OutOfStep = 1;
    else
        ConnectionLost = 1;
}

bool TScenario::TakeSystemMessage(const std::vector<uint8_t>& bytes) {
    uint32_t type = 0;
    if (bytes.size() >= sizeof(type))
        std::memcpy(&type, bytes.data(), sizeof(type));
    if (!EndsConnection(type))
        return false;
    if (type != Win32::DPSYS_DESTROYPLAYERORGROUP ||
        bytes.size() < sizeof(Win32::DPMSG_DESTROYPLAYERORGROUP)) {
        EndNetworkGame(TGameEnd::Lost, 0);
        return true;
    }
    Win32::DPMSG_DESTROYPLAYERORGROUP message;
    std::memcpy(&message, bytes.data(), sizeof(message));
    // The game is the players' own: a spectator who leaves takes nothing with it.
    if (message.dpId != LocalPlayerID && !HoldsAnySide(message.dpId)) {
        const std::lock_guard<std::mutex> guard(FDepartedLock);
        FDepartedSpectators.push_back(message.dpId);
        return false;
    }
    EndNetworkGame(TGameEnd::Left, message.dpId);
    return true;
}

std::vector<uint32_t> TScenario::TakeDepartedSpectators() {
    const std::lock_guard<std::mutex> guard(FDepartedLock);
    return std::exchange(FDepartedSpectators, {});
}

} // namespace GameData
