// A remote player's turn: the peer's actions arrive as numbered messages and are
// posted here in the same order, each only after every earlier action, until the
// peer's end of turn.
#include "game/world/players/ActionValidation.h"
#include "game/world/players/Player.h"
#include "game/world/players/ThreadTermination.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StateDigest.h"
#include "platform/win32/Clock.h"

#include <cstring>

namespace GameData {

namespace {

constexpr uint32_t PollMs = 10;

} // namespace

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

void TPlayer::ReplayRemoteTurn() {
    TPeerLink& link = Scenario->Link;
    TPeerNetwork* const network = link.Network;
    if (!network)
        return;
    struct TWaitScope {
        std::atomic<uint8_t>& Wait;
        ~TWaitScope() { Wait = rwNone; }
    } scope{link.RemoteWait};
    for (;;) {
        CheckStop();
        link.RemoteWait = rwMessage;
        uint32_t from = 0;
        std::vector<uint8_t> message;
        if (!network->Receive(link.LocalPlayerID, false, from, message)) {
            CheckStop();
            Win32::Sleep(PollMs);
            continue;
        }
        if (from == SystemSender) {
            if (link.TakeSystemMessage(message))
                throw EThreadTermination();
            continue;
        }
        if (!ReplayMessage(from, message))
            return;
    }
}

void TPlayer::AwaitSequence(uint32_t sequence) {
    for (;;) {
        const uint32_t counter = Scenario->Link.ActionCounter.load();
        if (counter == sequence)
            break;
        // This machine has numbered past the message: the games are no longer in step,
        // and waiting would never end.
        if (counter > sequence) {
            Scenario->Link.EndNetworkGame(TGameEnd::OutOfStep, Scenario->HolderOf(this));
            throw EThreadTermination();
        }
        // The actions this machine numbers itself (its reports) may still be to come.
        Scenario->Link.RemoteWait = rwSequence;
        Win32::Sleep(PollMs);
        WaitUntilActionTaken();
    }
    Scenario->Link.RemoteWait = rwNone;
}

std::optional<TAnswerPrompt> TPlayer::AwaitSettledPrompt(uint32_t sequence) const {
    // The prompt an answer numbered so meets is the one open once every action before it
    // has run and the fight or conversation has come to its next prompt: the same on
    // every machine, however far each has played its animations.
    for (;;) {
        CheckStop();
        if (Scenario->Link.ActionCounter.load() != sequence)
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
        if (Scenario->Link.OutOfStep || Scenario->Link.ConnectionLost)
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
            ++Scenario->Link.RemoteProgress;
        return true;
    }
    const std::optional<TActionMessage> read = ReadActionMessage(bytes);
    if (!read) {
        if (!holder)
            return true;
        // The peer playing this side sends something else: it cannot be kept in step.
        Scenario->Link.EndNetworkGame(TGameEnd::Unreadable, from);
        throw EThreadTermination();
    }
    const TActionMessage& message = *read;
    const uint32_t code = message.Action.Code;
    if (!holder && code != acFightCommands)
        return true;
    // Numbered before this turn began: sent while another player was on turn, where it
    // was not its sender's to send. The machines where that turn was replayed refused
    // it; so does this one, where it waited unread.
    if (message.Sequence < Scenario->Link.TurnFirstAction.load())
        return true;
    // Whether a fight or a page holds the game, which then takes nothing but its answer.
    bool held = false;
    if (!holder) {
        // Another side's machine answers the prompt open now, so its answer takes the
        // very next number; one numbered otherwise is no answer to anything here, and
        // nothing waits for it. One the prompt does not take is never numbered: every
        // machine decides alike, its own fight's reader included.
        if (message.Sequence != Scenario->Link.ActionCounter.load())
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
        if (!prompt || Scenario->Link.ActionCounter.load() != message.Sequence) {
            Scenario->Link.EndNetworkGame(TGameEnd::OutOfStep, from);
            throw EThreadTermination();
        }
        held = prompt->HoldsGame();
    }
    Scenario->RemoteActionFlag = 1;
    PostAction(false, message.Action, from);
    ++Scenario->Link.RemoteProgress;
    WaitUntilActionTaken();
    // An end of turn sent inside a fight or a conversation is refused: the turn goes on.
    return code != acEndTurn || held;
}

} // namespace GameData
