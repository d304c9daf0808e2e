// The rounds of a fight nobody at this machine watches.
#include "game/session/fight/BackgroundFight.h"

#include "game/session/fight/Fight.h"

namespace GameSession {

namespace {

// One side's answer: the computer's decision posted as the player on turn's action,
// a peer's action, or the rules' answer for a side nobody plays; frNone when the wait
// was given up.
int32_t AwaitSide(TFight& fight, TFightWaits& waits, bool attackers) {
    fight.Phase = attackers ? fpAttackerCommands : fpDefenderCommands;
    fight.Request = frNone;
    switch (fight.ChooserOf(attackers, false)) {
    case TSideChooser::Rules:
        fight.AnswerByRules();
        break;
    case TSideChooser::Computer:
        if (!waits.WaitFor([&fight, attackers] {
                if (fight.Request == frNone)
                    fight.StepComputerChoice(attackers);
                return fight.Request != frNone;
            }))
            return frNone;
        break;
    case TSideChooser::Person:
    case TSideChooser::Peer:
        break;
    }
    if (!waits.WaitFor([&fight] { return fight.Request != frNone; }))
        return frNone;
    const int32_t answer = fight.Request;
    fight.Request = frNone;
    return answer;
}

} // namespace

void PlayBackgroundFight(TFight& fight, TFightWaits& waits) {
    for (;;) {
        const int32_t attackers = AwaitSide(fight, waits, true);
        if (attackers == frFlee)
            fight.Flee();
        if (attackers != frAccept || AwaitSide(fight, waits, false) != frAccept)
            return;
        if (!fight.TakeCommands())
            return;
        fight.PlayRound();
        if (!fight.GoesOn())
            return;
        fight.NextRound();
    }
}

void RunBackgroundFight(TFight& fight, GameData::TScenario& scenario, GameData::TGroup* attacker,
                        GameData::TGroup* defender, GameData::TCity* town, TFightWaits& waits,
                        const std::function<bool()>& scenarioAlive) {
    if (!fight.Begin(scenario, attacker, defender, town))
        return;
    PlayBackgroundFight(fight, waits);
    fight.Finish(scenarioAlive());
}

} // namespace GameSession
