// A remote player's turn: the peer's actions arrive as numbered messages and are
// posted here in the same order, each only after every earlier action, until the
// peer's end of turn.
#include "engine/app/DPFrame.h"
#include "engine/core/DXErrors.h"
#include "game/world/players/Player.h"
#include "game/world/players/ThreadTermination.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StateDigest.h"
#include "platform/win32/Clock.h"

#include <cstring>

namespace GameData {

namespace {

constexpr uint32_t PollMs = 10;

bool EndsConnection(uint32_t systemMessage) {
    return systemMessage == Win32::DPSYS_DESTROYPLAYERORGROUP ||
           systemMessage == Win32::DPSYS_SESSIONLOST || systemMessage == Win32::DPSYS_HOST;
}

} // namespace

bool TScenario::MayActFor(uint32_t sender, const TPlayer* player) const {
    const int index = IndexOfPlayer(player);
    return sender != 0 && index >= 0 && index < int(NetworkPlayers.size()) &&
           NetworkPlayers[size_t(index)] == sender;
}

bool TScenario::HoldsSideInFight(uint32_t sender) const {
    const uint8_t parties = FightParties.load();
    for (size_t index = 0; index < NetworkPlayers.size(); ++index)
        if ((parties >> index & 1) != 0 && sender != 0 && NetworkPlayers[index] == sender)
            return true;
    return false;
}

bool IsAliveMessage(const std::vector<uint8_t>& bytes) {
    TAliveMessage message;
    if (bytes.size() != sizeof(message))
        return false;
    std::memcpy(&message, bytes.data(), sizeof(message));
    return message.Size == sizeof(message) && message.Type == AliveMessageType;
}

void TScenario::SayAlive() {
    if (++FAliveTicks < AliveIntervalTicks)
        return;
    FAliveTicks = 0;
    TAliveMessage message;
    message.Size = sizeof(message);
    message.Type = AliveMessageType;
    SendToPeers(&message, sizeof(message));
}

void TScenario::WatchConnection() {
    if (!Network || ConnectionLost || OutOfStep)
        return;
    SayAlive();
    // A remote player's turn reads the session itself.
    if (CurrentPlayer && CurrentPlayer->Type == ptRemote) {
        WatchRemoteWait();
        return;
    }
    FRemoteWatch = {};
    try {
        // Only the system's messages: a peer's actions wait for its own turn.
        Win32::DPID from = Win32::DPID_SYSMSG;
        std::vector<uint8_t> message;
        while (Network->Receive(from, LocalPlayerID,
                                Win32::DPRECEIVE_TOPLAYER | Win32::DPRECEIVE_FROMPLAYER, message)) {
            uint32_t type = 0;
            if (message.size() >= sizeof(type))
                std::memcpy(&type, message.data(), sizeof(type));
            if (EndsConnection(type)) {
                ConnectionLost = 1;
                return;
            }
            from = Win32::DPID_SYSMSG;
        }
    } catch (const Base::EDirectPlayError&) {
        ConnectionLost = 1;
    }
}

void TScenario::WatchRemoteWait() {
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
        ConnectionLost = 1;
}

void TPlayer::ReplayRemoteTurn() {
    DPFrame::TDPFramework* network = Scenario->Network;
    if (!network)
        return;
    struct TWaitScope {
        std::atomic<uint8_t>& Wait;
        ~TWaitScope() { Wait = rwNone; }
    } scope{Scenario->RemoteWait};
    for (;;) {
        CheckStop();
        Scenario->RemoteWait = rwMessage;
        Win32::DPID from = 0;
        std::vector<uint8_t> message;
        if (!network->Receive(from, Scenario->LocalPlayerID, Win32::DPRECEIVE_TOPLAYER, message)) {
            CheckStop();
            Win32::Sleep(PollMs);
            continue;
        }
        if (from == Win32::DPID_SYSMSG) {
            uint32_t type = 0;
            if (message.size() >= sizeof(type))
                std::memcpy(&type, message.data(), sizeof(type));
            if (EndsConnection(type)) {
                Scenario->ConnectionLost = 1;
                throw EThreadTermination();
            }
            continue;
        }
        if (!ReplayMessage(from, message))
            return;
    }
}

bool TPlayer::ReplayMessage(uint32_t from, const std::vector<uint8_t>& bytes) {
    // A peer's end-of-turn digest comes between its actions.
    if (TakeDigestMessage(*Scenario, bytes)) {
        if (Scenario->OutOfStep)
            throw EThreadTermination();
        return true;
    }
    // Only the machine holding this side acts for it; another side's machine answers
    // only for its own side in this player's fight. Anything else is refused before it
    // is numbered, so it changes nothing, here as on every other machine.
    const bool holder = Scenario->MayActFor(from, this);
    // The holder's game runs: its person may think as long as they like. A side in
    // this turn's fight waits on its own prompt, which the holder's game watches.
    if (IsAliveMessage(bytes)) {
        if (holder)
            ++Scenario->RemoteProgress;
        return true;
    }
    TActionMessage message;
    const bool wellFormed = bytes.size() == sizeof(message);
    if (wellFormed)
        std::memcpy(&message, bytes.data(), sizeof(message));
    if (!wellFormed || message.Size != sizeof(message) || message.Type != ActionMessageType) {
        if (!holder)
            return true;
        // The peer playing this side sends something else: it cannot be kept in step.
        Scenario->ConnectionLost = 1;
        throw EThreadTermination();
    }
    if (!holder && message.Action.Code != acFightCommands)
        return true;
    // Numbered before this turn began: sent while another player was on turn, where it
    // was not its sender's to send. The machines where that turn was replayed refused
    // it; so does this one, where it waited unread.
    if (message.Sequence < Scenario->TurnFirstAction.load())
        return true;
    const uint32_t code = message.Action.Code;
    // Fight commands and conversation answers are given while an action still runs.
    if (code != acFightCommands && code != acConversationChoice) {
        Scenario->RemoteWait = rwNone;
        WaitForAction();
    }
    for (;;) {
        const uint32_t counter = Scenario->ActionCounter.load();
        if (counter == message.Sequence)
            break;
        // This machine has numbered past the message: the games are no longer in step,
        // and waiting would never end.
        if (counter > message.Sequence) {
            // Not this side's machine: a stale or forged answer, refused alike everywhere.
            if (!holder)
                return true;
            Scenario->OutOfStep = 1;
            throw EThreadTermination();
        }
        Scenario->RemoteWait = rwSequence;
        Win32::Sleep(PollMs);
        WaitUntilActionTaken();
    }
    Scenario->RemoteWait = rwNone;
    if (!holder) {
        // The fight's earlier commands have been taken: the fight this answer is for, if
        // any, has begun on this machine too.
        WaitUntilActionTaken();
        if (!Scenario->HoldsSideInFight(from))
            return true;
    }
    Scenario->RemoteActionFlag = 1;
    PostAction(false, message.Action);
    ++Scenario->RemoteProgress;
    WaitUntilActionTaken();
    return code != acEndTurn;
}

} // namespace GameData
