/*
 * Plays one whole battle between two computer-chosen sides and sums up how it went, for tests that
 * check that battles stay deterministic and sound. The sides are drawn from a make-up random state
 * of their own, seeded from options.Seed, and the game's Base::RandomSeed is set only afterwards.
 * Each round clears the commands, lets ChooseBattleCommands pick for attackers and then defenders,
 * folds those commands into CommandsDigest, plays the round and checks every unit with CheckUnit.
 * When the battle ends, battle effects are removed, and leftover registered copies or effects are
 * reported as a fault. The units' own records are folded into Digest, and the final random state
 * is kept.
 */
#include "tests/support/RandomBattles.h"

#include "game/session/fight/FightRound.h"
#include "tests/support/BattleBuilder.h"
#include "tests/support/SampleBestiary.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace TestSupport {

using namespace GameData;

namespace {

// The highest level a drawn unit can have, and the level every unit gets when OnlyPrototype is
// set.
constexpr int MaxSampleLevel = 8;

// The sides' make-up comes from a state of its own, so the game's state is only
// drawn on by the battle.
int Draw(Base::TRandomSeed& state, int n) {
    // Returns a value in [0, n), so n must be positive; with n = 3 the value is 0, 1 or 2.
    return int(Base::NextRandom(state) % uint32_t(n));
}

// The statistics the game shows and rules on. The own record's pools may dip below 0
// while an effect lends points, and a fixed-morale creature's own morale drifts
// unseen; its hit points never go below 0.
std::string CheckUnit(const TUnit& unit) {
    // Returns an empty string when the unit passes; otherwise it stops at the first rule broken
    // and names it.
    if (unit.ID == 0)
        return "a unit without an identifier";
    const std::string name = unit.Name.c_str();
    // Each effective statistic is checked by index, and the index k appears in the message.
    for (int k = 0; k < UnitStatCount; ++k)
        if (unit.Effective.Value(TUnitStat(k)) < 0)
            return "negative statistic " + std::to_string(k) + " of " + name;
    // Hit points are the only value checked in the own record, because its other pools may go
    // negative.
    if (unit.Own.Value(HITPOINTS) < 0)
        return "negative own hit points of " + name;
    if (unit.Effective.Level() < 1)
        return "level below 1 of " + name;
    if (unit.Effective.Morale() < 0)
        return "negative morale of " + name;
    return {};
}

using TSideCommands = std::array<TCombatantSlot, SideSlotCount>;

// Copies the side's SideSlotCount slots, which start at 0 for the attackers and at
// FirstDefenderSlot for the defenders.
TSideCommands CommandsOf(const TBattle& battle, bool attackers) {
    TSideCommands commands;
    const int first = attackers ? 0 : FirstDefenderSlot;
    std::copy_n(battle.Slots.begin() + first, SideSlotCount, commands.begin());
    return commands;
}

// Only Command, SpellID and TargetSlot are compared; the slots' other fields play no part.
bool SameCommands(const TSideCommands& a, const TSideCommands& b) {
    return std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
        return x.Command == y.Command && x.SpellID == y.SpellID && x.TargetSlot == y.TargetSlot;
    });
}

// Writes the slots back into the same range that CommandsOf reads.
void PutCommands(TBattle& battle, bool attackers, const TSideCommands& commands) {
    const int first = attackers ? 0 : FirstDefenderSlot;
    std::copy(commands.begin(), commands.end(), battle.Slots.begin() + first);
}

// Each word goes through uint32_t first, so a negative word such as -1 folds in as 0xFFFFFFFF and
// not as a sign-extended 64-bit value.
uint64_t Digest(uint64_t hash, const TSideCommands& commands) {
    for (const TCombatantSlot& command : commands)
        for (const int32_t word : {command.Command, command.SpellID, command.TargetSlot})
            hash = (hash ^ uint64_t(uint32_t(word))) * 0x100000001B3ULL;
    return hash;
}

// Folds in the raw bytes of the own record and then the effect count; the effective record is left
// out.
uint64_t Digest(uint64_t hash, const TUnit& unit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&unit.Own);
    for (size_t i = 0; i < sizeof(TUnitStats); ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ULL;
    return (hash ^ uint64_t(unit.Effects.Count())) * 0x100000001B3ULL;
}

} // namespace

TRandomBattleResult PlayRandomBattle(const TRandomBattleOptions& options,
                                     const std::function<void(TBattle&)>& playRound) {
    // The make-up state is kept apart from Base::RandomSeed, so the battle's random state depends
    // only on the seed and not on how many draws the make-up took.
    Base::TRandomSeed makeUp{options.Seed, 0x9E3779B9u};
    // The first value of the make-up state is dropped before any draw.
    Base::NextRandom(makeUp);
    TTestUnitRegistry registry;
    TTestPlayer players[2];
    TTestBattleSide sides[2] = {TTestBattleSide(&players[0]), TTestBattleSide(&players[1])};
    for (TTestBattleSide& side : sides) {
        // With a fixed prototype nothing is drawn for the sides, so the defence-bonus draw below
        // is the first one the make-up state gives.
        if (options.OnlyPrototype > 0) {
            for (int i = 0; i < 3; ++i)
                side.AddUnit(*registry.Register(
                    MakeUnitAtLevel(options.OnlyPrototype, MaxSampleLevel, true)));
            continue;
        }
        // Draws one to three units per side, each of a random sample prototype at a level from 1
        // to MaxSampleLevel.
        const int count = 1 + Draw(makeUp, 3);
        for (int i = 0; i < count; ++i) {
            const int prototype = SampleUnits[Draw(makeUp, SampleUnitCount)].ID;
            const int level = 1 + Draw(makeUp, MaxSampleLevel);
            side.AddUnit(*registry.Register(MakeUnitAtLevel(prototype, level, true)));
        }
    }
    TBattle battle;
    battle.Registry = &registry;
    battle.SetGroups(&sides[0], &sides[1]);
    // The defence bonus is 25 or 0, with even odds.
    battle.SetDefenceBonus(Draw(makeUp, 2) ? 25 : 0);
    // Counted before any round, so copies the battle registers and fails to remove show up as a
    // difference at the end.
    const int startingUnits = registry.Count();

    Base::RandomSeed = {options.Seed, 0};
    TRandomBattleResult result;
    const TDecisionLimits limits{{}, options.PlanLimit, {}, options.Workers};
    // The loop also stops at MaxRounds; a battle cut off there usually leaves both winner flags
    // false.
    while (!battle.IsOver() && result.Rounds < options.MaxRounds) {
        battle.ClearCommands();
        // Attackers choose before defenders, and that order is also the order of CommandsDigest.
        for (const bool attackers : {true, false}) {
            const TPlanSearchStats stats = ChooseBattleCommands(battle, attackers, limits);
            result.PlansScored += stats.PlansScored;
            ++result.Decisions;
            result.CappedDecisions += stats.Capped;
            if (stats.Capped && options.ComparePlanLimit > 0) {
                // Decisions leave the battle's random state alone: the second one
                // starts where the first did.
                const TSideCommands capped = CommandsOf(battle, attackers);
                ChooseBattleCommands(battle, attackers,
                                     {{}, options.ComparePlanLimit, {}, options.Workers});
                // The bool adds 1 when the larger limit picked different commands; the capped
                // commands are then restored so the battle goes on with them.
                result.ChangedDecisions += !SameCommands(capped, CommandsOf(battle, attackers));
                PutCommands(battle, attackers, capped);
            }
            // Folds in the commands the battle will actually play, that is, the capped ones when a
            // comparison ran.
            result.CommandsDigest = Digest(result.CommandsDigest, CommandsOf(battle, attackers));
        }
        if (playRound)
            playRound(battle);
        else
            GameSession::TFightRound(battle).Play();
        ++result.Rounds;
        // The scan stops at the first fault and skips empty slots.
        for (int slot = 0; slot < BattleSlotCount && result.Fault.empty(); ++slot)
            if (TUnit* unit = battle.UnitAt(slot))
                result.Fault = CheckUnit(*unit);
        // Returns early with no winner, no Digest and no RandomState filled in.
        if (!result.Fault.empty())
            return result;
    }
    // When both sides are defeated, neither flag is set.
    result.AttackersWon = battle.DefendersDefeated() && !battle.AttackersDefeated();
    result.DefendersWon = battle.AttackersDefeated() && !battle.DefendersDefeated();
    battle.RemoveBattleEffects();
    // When effects are also left behind, the message below replaces this one.
    if (registry.Count() != startingUnits)
        result.Fault = "copies left behind";
    for (const TTestBattleSide& side : sides)
        for (int i = 0; i < side.UnitCount(); ++i) {
            if (side.UnitAt(i)->Effects.Count() != 0)
                result.Fault = "battle effects left behind";
            // Units are folded in side order and then slot order, using their records after the
            // battle effects are gone.
            result.Digest = Digest(result.Digest, *side.UnitAt(i));
        }
    result.RandomState = Base::RandomSeed;
    return result;
}

} // namespace TestSupport
