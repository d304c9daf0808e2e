#include "game/world/players/PeerAnswers.h"

#include "engine/core/DXErrors.h"
#include "game/world/players/ActionValidation.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StateDigest.h"
#include "platform/classlib/Exception.h"

#include <optional>
#include <vector>

namespace GameData {

TPeerRead ReadPeerAnswer(TScenario& scenario, uint8_t awaitedOwner) {
    TPlayer* onTurn = scenario.CurrentPlayer;
    const std::optional<uint32_t> next = onTurn ? onTurn->NumberWhenIdle() : std::nullopt;
    TPeerLink& link = scenario.Link;
    if (!link.IsNetworked() || !next)
        return TPeerRead::Nothing;
    uint32_t from = 0;
    std::vector<uint8_t> bytes;
    try {
        if (!link.Receive(from, bytes))
            return TPeerRead::Nothing;
    } catch (const Base::EDirectPlayError&) {
        link.EndNetworkGame(TGameEnd::Lost, 0);
        return TPeerRead::Nothing;
    }
    if (from == SystemSender) {
        link.TakeSystemMessage(bytes);
        return TPeerRead::Nothing;
    }
    // A peer's end-of-turn digest may arrive while a fight waits for commands.
    if (TakeDigestMessage(scenario, bytes, from))
        return TPeerRead::Nothing;
    // Anything but the well-formed answer to this prompt from the machine holding the
    // side whose commands are due, numbered as this machine expects the next action, is
    // no answer.
    if (!scenario.MayAnswerFor(from, scenario.PlayerAt(awaitedOwner)))
        return TPeerRead::Nothing;
    if (IsAliveMessage(bytes))
        return TPeerRead::Alive;
    const std::optional<TActionMessage> message = ReadActionMessage(bytes);
    const TAnswerPrompt prompt{*next, TAnswerKind::FightSide, awaitedOwner, 0};
    if (!message || message->Sequence != *next ||
        !IsAwaitedAnswer(scenario, prompt, message->Action, from))
        return TPeerRead::Nothing;
    try {
        onTurn->PostAction(false, message->Action, from);
    } catch (const ClassLib::Exception&) {
        // A worker filled the slot between the test and the post.
        return TPeerRead::Nothing;
    }
    return TPeerRead::Answered;
}

} // namespace GameData
