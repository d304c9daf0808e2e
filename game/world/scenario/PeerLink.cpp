// The peer link: the numbering of actions, the messages to and from the peers, how a
// network game ends (the cause and the peer it names are kept for the players to be
// told, and a spectator's leaving ends nobody's game) and the watch over a remote
// player's wait.
#include "game/world/scenario/PeerLink.h"

#include "engine/core/DXErrors.h"
#include "game/world/players/PlayerAction.h"
#include "platform/net/DirectPlayTypes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace GameData {

static_assert(SystemSender == Win32::DPID_SYSMSG);

bool EndsConnection(uint32_t systemMessage) {
    return systemMessage == Win32::DPSYS_DESTROYPLAYERORGROUP ||
           systemMessage == Win32::DPSYS_SESSIONLOST || systemMessage == Win32::DPSYS_HOST;
}

void TPeerLink::Clear() {
    ActionCounter = 0;
    ConnectionLost = 0;
    OutOfStep = 0;
    Digests.Clear();
    NetworkPlayers = {};
    TurnFirstAction = 0;
    RemoteWait = rwNone;
    FRemoteWatch = {};
    FAliveTicks = 0;
}

void TPeerLink::SendToPeers(const void* data, uint32_t size) {
    if (!Network)
        return;
    try {
        Network->SendToAll(LocalPlayerID, data, size);
    } catch (const Base::EDirectPlayError&) {
        EndNetworkGame(TGameEnd::Lost, 0);
    }
}

bool TPeerLink::Receive(uint32_t& from, std::vector<uint8_t>& bytes) {
    return Network->Receive(LocalPlayerID, false, from, bytes);
}

bool TPeerLink::MayActFor(uint32_t sender, int playerIndex) const {
    return sender != 0 && playerIndex >= 0 && playerIndex < int(NetworkPlayers.size()) &&
           NetworkPlayers[size_t(playerIndex)] == sender;
}

bool TPeerLink::HoldsAnySide(uint32_t sender) const {
    return sender != 0 &&
           std::find(NetworkPlayers.begin(), NetworkPlayers.end(), sender) != NetworkPlayers.end();
}

uint32_t TPeerLink::HolderOf(int playerIndex) const {
    return playerIndex >= 0 && playerIndex < int(NetworkPlayers.size())
               ? NetworkPlayers[size_t(playerIndex)]
               : 0;
}

void TPeerLink::EndNetworkGame(TGameEnd cause, uint32_t peer) {
    uint8_t none = uint8_t(TGameEnd::None);
    if (EndCause.compare_exchange_strong(none, uint8_t(cause)))
        EndPeer = peer;
    if (cause == TGameEnd::OutOfStep)
        OutOfStep = 1;
    else
        ConnectionLost = 1;
}

bool TPeerLink::TakeSystemMessage(const std::vector<uint8_t>& bytes) {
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

std::vector<uint32_t> TPeerLink::TakeDepartedSpectators() {
    const std::lock_guard<std::mutex> guard(FDepartedLock);
    return std::exchange(FDepartedSpectators, {});
}

void TPeerLink::SayAlive() {
    if (++FAliveTicks < AliveIntervalTicks)
        return;
    FAliveTicks = 0;
    TAliveMessage message;
    message.Size = sizeof(message);
    message.Type = AliveMessageType;
    SendToPeers(&message, sizeof(message));
}

void TPeerLink::WatchConnection(bool remoteOnTurn, uint32_t holder) {
    if (!Network || ConnectionLost || OutOfStep)
        return;
    SayAlive();
    // A remote player's turn reads the session itself.
    if (remoteOnTurn) {
        WatchRemoteWait(holder);
        return;
    }
    FRemoteWatch = {};
    try {
        // Only the system's messages: a peer's actions wait for its own turn.
        uint32_t from = SystemSender;
        std::vector<uint8_t> message;
        while (Network->Receive(LocalPlayerID, true, from, message))
            if (TakeSystemMessage(message))
                return;
    } catch (const Base::EDirectPlayError&) {
        EndNetworkGame(TGameEnd::Lost, 0);
    }
}

void TPeerLink::WatchRemoteWait(uint32_t holder) {
    // Waiting on this machine's own execution is no fault of the peer's; a message
    // refused for its sender is no progress.
    const TRemoteWatch now{RemoteWait.load(), RemoteProgress.load(), ActionCounter.load(), 0};
    if (now.Wait == rwNone || now.Wait != FRemoteWatch.Wait ||
        now.Progress != FRemoteWatch.Progress || now.Counter != FRemoteWatch.Counter) {
        FRemoteWatch = now;
        return;
    }
    const uint32_t limit =
        now.Wait == rwSequence ? RemoteSequenceLimitTicks : RemoteSilenceLimitTicks;
    // The game closes the way it closes for a peer that left, stopping the replay.
    if (++FRemoteWatch.Ticks >= limit)
        EndNetworkGame(TGameEnd::Silent, holder);
}

} // namespace GameData
