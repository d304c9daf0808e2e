// One fight between two groups, shown or played without a screen: the round machine's
// states, the sides' command prompt, when a round is played and when the fight ends,
// and the world put in order afterwards. The battle's rules decide every outcome; the
// fight dialog takes the round's steps one at a time with animations between them and
// collects the commands of the side chosen at its machine, while a background fight
// plays the same steps at once.
#pragma once

#include "game/session/fight/FightRound.h"
#include "game/spells/Battle.h"
#include "game/spells/GroupBattleSide.h"
#include "game/world/players/PlayerAction.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace GameData {
class TCity;
class TGroup;
class TPlayer;
class TScenario;
} // namespace GameData

namespace GameSession {

enum TFightPhase : int32_t {
    fpAttackerCommands = 0,
    fpDefenderCommands = 1,
    fpShowCommands = 2,
    fpRoundStart = 3,
    fpCastSpells = 4,
    fpResolveGuards = 5,
    fpPrepareMoves = 6,
    fpMoveToTargets = 7,
    fpStartAttacks = 8,
    fpAnimateAttackers = 9,
    fpApplyAttackers = 10,
    fpAwaitAttackResults = 11,
    fpStartCounterattacks = 12,
    fpAnimateDefenders = 13,
    fpApplyDefenders = 14,
    fpAwaitCounterattackResults = 15,
    fpRoundEnd = 16,
};

// The answers a side gives to its command prompt.
enum TFightRequest : int32_t { frNone = 0, frAutomatic = 1, frFlee = 2, frAccept = 3 };

// Who gives a side's commands at this machine.
enum class TSideChooser {
    Person,   // the person at this screen
    Computer, // the battle's decision on its worker thread, posted as the player on turn
    Peer,     // another machine, whose fight-command action arrives over the network
    Rules,    // nobody: the side's units guard, answered at once on every machine alike
};

class TFight {
public:
    TFight() = default;
    TFight(const TFight&) = delete;
    TFight& operator=(const TFight&) = delete;

    // The battle set up between the groups (a town's defenders when town is set) and
    // the scenario's fight flag raised; false, changing nothing, without both groups.
    bool Begin(GameData::TScenario& scenario, GameData::TGroup* attacker,
               GameData::TGroup* defender, GameData::TCity* town);
    bool Running() const { return FAttacker != nullptr; }
    GameData::TGroup* Attacker() const { return FAttacker; }
    GameData::TGroup* Defender() const { return FDefender; }
    GameData::TScenario* Scenario() const { return FScenario; }

    // Shown: the fight's dialog is open at this machine, whose person chooses for a
    // local side; in the background a local side is left to the computer.
    TSideChooser ChooserOf(bool attackers, bool shown) const;
    // The fight-command action: answer (2 flee, 3 accept) and the twelve words of the
    // choosing side's three records. False, changing nothing, when the set breaks the
    // battle's rules or no side is choosing.
    bool SetSideCommands(uint32_t answer, const uint32_t* commands);
    // A side is choosing and no answer waits to be played.
    bool AwaitsSideCommands() const;
    // The index of the player owning the side choosing now; 0xFF for an ownerless side
    // or when no side is choosing.
    uint8_t AwaitedSideOwner() const;
    // The choosing side's records as an accepting fight-command action.
    GameData::TPlayerAction SideCommandsAction() const;
    // Posts that action as the player on turn's; false when nothing could be posted now
    // (no player on turn, or its slot still holds an action), to be tried again later.
    bool PostSideCommands() const;
    bool PlayerOnTurnIsBusy() const;
    // One look at a side the computer chooses for: its decision is started once the
    // player on turn's slot is free (an earlier action may still wait there), and once
    // made, posted as that player's action. Until then the battle holds the decision's
    // thread, finished or not.
    void StepComputerChoice(bool attackers);
    // The answer of a side nobody plays: every live unit of a defending side guards
    // itself, an attacking side gives no command; accepted at once.
    void AnswerByRules();

    // Both sides have accepted. False when nobody strikes or casts: such a round would
    // change nothing and be chosen alike again, so the fight ends without it, and the
    // attackers pay the flee cost as if they had fled.
    bool TakeCommands();
    // A whole round played at once: the steps the dialog plays one by one.
    void PlayRound() { Round.Play(); }
    // After the round: another follows while neither side is defeated, the attackers
    // can still act and the round had something to play.
    bool GoesOn() const;
    // The next round's prompt: the commands cleared, the attackers choosing.
    void NextRound();
    // The attackers flee: each pays the least action cost.
    void Flee();

    // The end of the fight, in two steps so that a screen can refresh its sprites
    // between them: the battle's effects end (a spell's copies leave their sides), then
    // the groups are freed, a town's defenders go back to their rows, the dead are
    // removed and the movement costs of the selected group refilled. Afterwards the
    // battle holds no groups.
    void EndBattleEffects();
    void PutWorldInOrder();
    // Both steps, effectsEnded run between them, when the game still stands; when it
    // was closed under the fight the groups are only let go.
    void Finish(bool scenarioAlive, const std::function<void()>& effectsEnded = {});
    // The scenario's fight flag lowered; the fight holds nothing more. The caller
    // passes false when the game was closed under the fight: then nothing is touched.
    void Close(bool scenarioAlive);
    // The groups let go without touching them (the game closed under the fight).
    void Drop();

    GameData::TBattle Battle;
    // The round being played, step by step or at once.
    TFightRound Round{Battle};
    int32_t Phase = fpAttackerCommands;
    // The answer to the command prompt (TFightRequest), set by SetSideCommands or, for
    // the automatic answer, by the screen.
    int32_t Request = frNone;
    // The town whose defenders fight; null in a fight between two groups.
    GameData::TCity* City = nullptr;

private:
    GameData::TScenario* FScenario = nullptr;
    GameData::TGroup* FAttacker = nullptr;
    GameData::TGroup* FDefender = nullptr;
    std::optional<GameData::TGroupBattleSide> FAttackerSide;
    std::optional<GameData::TGroupBattleSide> FDefenderSide;
    std::optional<GameData::TScenarioUnitRegistry> FRegistry;
    bool FRoundActs = true;
};

} // namespace GameSession
