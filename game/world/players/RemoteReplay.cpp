// A remote player's turn: the peer's actions arrive as numbered messages and are
// posted here in the same order, each only after every earlier action, until the
// peer's end of turn.
#include "engine/app/DPFrame.h"
#include "engine/core/DXErrors.h"
#include "game/world/players/ActionValidation.h"
#include "game/world/players/Player.h"
#include "game/world/players/ThreadTermination.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StateDigest.h"
#include "platform/win32/Clock.h"

#include <algorithm>
#include <cstring>

namespace GameData {

namespace {

constexpr uint32_t PollMs = 10;

} // namespace

bool EndsConnection(uint32_t systemMessage) {
    return systemMessage == Win32::DPSYS_DESTROYPLAYERORGROUP ||
           systemMessage == Win32::DPSYS_SESSIONLOST || systemMessage == Win32::DPSYS_HOST;
}

bool TScenario::MayActFor(uint32_t sender, const TPlayer* player) const {
    const int index = IndexOfPlayer(player);
    return sender != 0 && index >= 0 && index < int(NetworkPlayers.size()) &&
           NetworkPlayers[size_t(index)] == sender;
}

bool TScenario::HoldsAnySide(uint32_t sender) const {
    return sender != 0 &&
           std::find(NetworkPlayers.begin(), NetworkPlayers.end(), sender) != NetworkPlayers.end();
}

bool TScenario::MayAnswerFor(uint32_t sender, const TPlayer* player) const {
    if (!player)
        return false;
    if (sender == LocalSender)
        return player->Type != ptRemote;
    return player->Type == ptRemote && MayActFor(sender, player);
}

bool IsAliveMessage(const std::vector<uint8_t>& bytes) {
    TAliveMessage message;
    if (bytes.size() != sizeof(message))
        return false;
    std::memcpy(&message, bytes.data(), sizeof(message));
    return message.Size == sizeof(message) && message.Type == AliveMessageType;
}

std::optional<TActionMessage> ReadActionMessage(const std::vector<uint8_t>& bytes) {
    TActionMessage message;
    if (bytes.size() != sizeof(message))
        return std::nullopt;
    std::memcpy(&message, bytes.data(), sizeof(message));
    if (message.Size != sizeof(message) || message.Type != ActionMessageType)
        return std::nullopt;
    return message;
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
            if (TakeSystemMessage(message))
                return;
            from = Win32::DPID_SYSMSG;
        }
    } catch (const Base::EDirectPlayError&) {
        EndNetworkGame(TGameEnd::Lost, 0);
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
        EndNetworkGame(TGameEnd::Silent, HolderOf(CurrentPlayer));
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
            if (Scenario->TakeSystemMessage(message))
                throw EThreadTermination();
            continue;
        }
        if (!ReplayMessage(from, message))
            return;
    }
}

void TPlayer::AwaitSequence(uint32_t sequence) {
    for (;;) {
        const uint32_t counter = Scenario->ActionCounter.load();
        if (counter == sequence)
            break;
        // This machine has numbered past the message: the games are no longer in step,
        // and waiting would never end.
        if (counter > sequence) {
            Scenario->EndNetworkGame(TGameEnd::OutOfStep, Scenario->HolderOf(this));
            throw EThreadTermination();
        }
        // The actions this machine numbers itself (its reports) may still be to come.
        Scenario->RemoteWait = rwSequence;
        Win32::Sleep(PollMs);
        WaitUntilActionTaken();
    }
    Scenario->RemoteWait = rwNone;
}

std::optional<TAnswerPrompt> TPlayer::AwaitSettledPrompt(uint32_t sequence) const {
    // The prompt an answer numbered so meets is the one open once every action before it
    // has run and the fight or conversation has come to its next prompt: the same on
    // every machine, however far each has played its animations.
    for (;;) {
        CheckStop();
        if (Scenario->ActionCounter.load() != sequence)
            return std::nullopt;
        const TAnswerPrompt prompt = Scenario->Prompt();
        if (prompt.Stamp == sequence && !prompt.Settling())
            return prompt;
        Win32::Sleep(1);
    }
}

bool TPlayer::ReplayMessage(uint32_t from, const std::vector<uint8_t>& bytes) {
    // A peer's end-of-turn digest comes between its actions.
    if (TakeDigestMessage(*Scenario, bytes, from)) {
        if (Scenario->OutOfStep || Scenario->ConnectionLost)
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
    const std::optional<TActionMessage> read = ReadActionMessage(bytes);
    if (!read) {
        if (!holder)
            return true;
        // The peer playing this side sends something else: it cannot be kept in step.
        Scenario->EndNetworkGame(TGameEnd::Unreadable, from);
        throw EThreadTermination();
    }
    const TActionMessage& message = *read;
    const uint32_t code = message.Action.Code;
    if (!holder && code != acFightCommands)
        return true;
    // Numbered before this turn began: sent while another player was on turn, where it
    // was not its sender's to send. The machines where that turn was replayed refused
    // it; so does this one, where it waited unread.
    if (message.Sequence < Scenario->TurnFirstAction.load())
        return true;
    // Whether a fight or a page holds the game, which then takes nothing but its answer.
    bool held = false;
    if (!holder) {
        // Another side's machine answers the prompt open now, so its answer takes the
        // very next number; one numbered otherwise is no answer to anything here, and
        // nothing waits for it. One the prompt does not take is never numbered: every
        // machine decides alike, its own fight's reader included.
        if (message.Sequence != Scenario->ActionCounter.load())
            return true;
        const std::optional<TAnswerPrompt> prompt = AwaitSettledPrompt(message.Sequence);
        if (!prompt || !IsAwaitedAnswer(*Scenario, *prompt, message.Action, from))
            return true;
        held = true;
    } else {
        AwaitSequence(message.Sequence);
        // The holder numbered it where this machine now stands. Inside a fight or a
        // conversation it is taken at once, where only the awaited answer passes; between
        // them it waits, as the holder did, for the result of the action before it.
        const std::optional<TAnswerPrompt> prompt = AwaitSettledPrompt(message.Sequence);
        const bool answer = code == acFightCommands || code == acConversationChoice;
        if (prompt && !prompt->HoldsGame() && !answer)
            WaitForAction();
        if (!prompt || Scenario->ActionCounter.load() != message.Sequence) {
            Scenario->EndNetworkGame(TGameEnd::OutOfStep, from);
            throw EThreadTermination();
        }
        held = prompt->HoldsGame();
    }
    Scenario->RemoteActionFlag = 1;
    PostAction(false, message.Action, from);
    ++Scenario->RemoteProgress;
    WaitUntilActionTaken();
    // An end of turn sent inside a fight or a conversation is refused: the turn goes on.
    return code != acEndTurn || held;
}

} // namespace GameData
