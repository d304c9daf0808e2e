// The computer player's map spells: fixed preference lists, their order varied a
// little at random on every call, tried slot by slot until a rule says stop.
#include "game/ai/AIHandler.h"
#include "game/spells/MapSpells.h"
#include "game/spells/SpellIds.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace AIHandler {

using namespace GameData;

namespace {

// An entry of spNone has been struck.
const std::vector<int32_t> GroupBuffsA{spBerserkRage, spBloodlust};
// Each list is a preference order: entries near the front are tried first by every slot, after
// ShuffleByChance has moved them a little.
const std::vector<int32_t> GroupBuffsB{spStoneSkin, spBloodlust};
const std::vector<int32_t> CombatBuffs{spDivineAegis, spElementalWard, spSpellShield, spSanctuary,
                                       spStoneForm,   spCloakOfMist,   spIronSkin,    spStoneSkin};
const std::vector<int32_t> HasteOnly{spHaste};
const std::vector<int32_t> MoraleSpells{spBattleCry, spAuraOfCourage, spTerror, spBlessing};
const std::vector<int32_t> HealingSpells{spGreaterHealing, spDarkMending, spHealing};
const std::vector<int32_t> SightSpells{spEagleEye, spFarSight};
const std::vector<int32_t> DirectAttack{spPacify,   spEntangle, spGale,  spInferno,  spFrostBolt,
                                        spIceLance, spDisarray, spCurse, spBlindness};
const std::vector<int32_t> AttackB{spFireBolt, spAcidBolt, spDisarray};
const std::vector<int32_t> AttackC{spWeb,      spDeepSleep, spBlizzard, spLightningStrike,
                                   spIceLance, spFrostbite};
const std::vector<int32_t> CurseOnly{spCurse};
const std::vector<int32_t> AreaAttack{spThunderstorm, spMeteorStorm, spBlizzard, spInferno};
const std::vector<int32_t> RatedDamage{
    spTurnUndead,    spChainLightning, spEntangle,        spFrostBolt, spAcidBolt, spFireBolt,
    spGale,          spMagicMissile,   spLightningStrike, spLifeDrain, spWrath,    spScatter,
    spLightningBolt, spSpiritBarrage,  spIceLance,        spFrostbite};
const std::vector<int32_t> BlindingSpells{spShroud, spBlindness};
const std::vector<int32_t> CellSpells{spCallMilitia, spRaiseDead, spMirrorImage, spSummonBeasts,
                                      spCallWolves};

// Overwrites every match with spNone instead of erasing it, so the list keeps its length and
// order; a spell not in the list leaves it unchanged.
void Strike(std::vector<int32_t>& list, int32_t spell) {
    for (int32_t& entry : list)
        if (entry == spell)
            entry = spNone;
}

// Curse only against groups whose every unit has more than ten action points per
// unit of the group.
bool CurseAllowed(const TGroup& target) {
    // For a group of 3 units the lowest action points must exceed 30; exactly 30 fails.
    return target.LowestActionPoints() > target.UnitCount() * 10;
}

// True when the lowest hit points fall below 70 percent of the weakest unit's maximum, or when the
// lowest morale is 50 or less. With a maximum of 100, 69 gives true, and 70 with morale 51 gives
// false.
bool Below70Percent(const TGroup& group) {
    return !(group.LowestHitPoints() >= 0.7 * group.WeakestUnitMaxHitPoints() &&
             group.LowestMorale() > 50);
}

} // namespace

// Walks the adjacent pairs from front to back and swaps each one when the draw falls below chance.
// A swapped entry meets the next pair too, so it can move several places: {A,B,C} with both swaps
// becomes {B,A,C}, then {B,C,A}. Lists of 0 or 1 entries stay as they are.
void TAIHandler::ShuffleByChance(std::vector<int32_t>& list, double chance) {
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (RandomFraction() < chance)
            std::swap(list[i], list[i + 1]);
}

// The list is taken by value, so strikes only change this call's copy. Each unit slot in turn
// walks the entries. The result is true when a StopAfter rule agrees, or when at least one cast
// landed.
bool TAIHandler::CastFromList(TGroup& caster, std::vector<int32_t> list, int x, int y,
                              const TCastRules& rules) {
    // Only the ID is kept, because a cast can remove the caster group; the group is found again
    // before every try.
    const uint32_t casterID = caster.ID;
    int casts = 0;
    for (int slot = 0; slot < MaxGroupUnits; ++slot) {
        for (int32_t& entry : list) {
            CheckStop();
            // A cast may end the group (a spell turned on its casters): stop then.
            TGroup* own = Scenario.FindGroupByID(casterID);
            // When the caster is gone or no longer selected, the call ends and reports whether
            // anything was cast before that.
            if (!own || Player.GetSelectedGroup() != own)
                return casts > 0;
            const TUnit* unit = own->UnitAt(slot);
            // A missing unit ends this slot's entries only; the outer loop still moves on to the
            // following slots.
            if (!unit)
                break;
            const int32_t spell = entry;
            // Struck entries are skipped, and both the scenario's check for this slot and the
            // map-spell rule for this unit must pass.
            if (spell == spNone || !Scenario.CanCastSpellAt(slot, spell, y, x) ||
                !CanCastMapSpell(Scenario, *unit, spell, x, y))
                continue;
            // A cast that does not come back as done is neither counted nor struck, so a later
            // slot may still try it.
            if (PostCastSpell(slot, spell, x, y) != arDone)
                continue;
            ++casts;
            // An OnlyStruck of 0 strikes any spell that was cast; otherwise only that one spell is
            // used up. A struck entry keeps the later slots from casting it again.
            if (rules.Strike && (rules.OnlyStruck == 0 || spell == rules.OnlyStruck))
                entry = spNone;
            // With no StopAfter rule, the first successful cast ends the call.
            if (!rules.StopAfter || rules.StopAfter(spell, casts))
                return true;
        }
    }
    return casts > 0;
}

// The stored list is copied and shuffled first, then prepare strikes entries by value, so the
// strikes hold wherever the shuffle put them. The target's cell is read once, before any cast.
bool TAIHandler::CastOnGroup(TGroup& caster, TGroup& target, const std::vector<int32_t>& stored,
                             double chance, TCastRules rules,
                             const std::function<void(std::vector<int32_t>&)>& prepare) {
    std::vector<int32_t> list = stored;
    ShuffleByChance(list, chance);
    if (prepare)
        prepare(list);
    return CastFromList(caster, std::move(list), target.TMapObject::CellX(),
                        target.TMapObject::CellY(), rules);
}

// Stop rules that look at the target again: a cast may have destroyed it.
std::function<bool(int32_t, int)> TAIHandler::StopWhenGone(uint32_t targetID) const {
    return [this, targetID](int32_t, int) { return Scenario.FindGroupByID(targetID) == nullptr; };
}

bool TAIHandler::CastGroupBuffsA(TGroup& caster, TGroup& target) {
    // Decided once, before any buff lands, so a buff cast during this call does not bring
    // Bloodlust back.
    const bool strikeBloodlust = Below70Percent(target);
    return CastOnGroup(caster, target, GroupBuffsA, 0.1, {}, [&](std::vector<int32_t>& list) {
        if (strikeBloodlust)
            Strike(list, spBloodlust);
    });
}

bool TAIHandler::CastGroupBuffsB(TGroup& caster, TGroup& target) {
    const bool strikeBloodlust = Below70Percent(target);
    return CastOnGroup(caster, target, GroupBuffsB, 0.1, {}, [&](std::vector<int32_t>& list) {
        if (strikeBloodlust)
            Strike(list, spBloodlust);
    });
}

bool TAIHandler::CastCombatBuffs(TGroup& caster, TGroup& target) {
    // Uses the largest shuffle chance of the group spells, so this order varies the most.
    return CastOnGroup(caster, target, CombatBuffs, 0.3, {});
}

bool TAIHandler::CastSpell4(TGroup& caster, TGroup& target) {
    TCastRules rules;
    rules.Strike = false;
    // With striking off, every slot may cast Haste in turn.
    return CastOnGroup(caster, target, HasteOnly, 0.1, rules);
}

bool TAIHandler::CastMoraleSpells(TGroup& caster, TGroup& target) {
    const uint32_t targetID = target.ID;
    // Battle Cry is left out when the lowest morale is already 50 or more.
    const bool strikeBattleCry = target.LowestMorale() >= 50;
    TCastRules rules;
    // Casting goes on until the lowest morale reaches 60 or the target is gone; a morale of 55
    // after a cast keeps it going.
    rules.StopAfter = [this, targetID](int32_t, int) {
        const TGroup* group = Scenario.FindGroupByID(targetID);
        return !group || group->LowestMorale() >= 60;
    };
    return CastOnGroup(caster, target, MoraleSpells, 0.1, rules, [&](std::vector<int32_t>& list) {
        if (strikeBattleCry)
            Strike(list, spBattleCry);
    });
}

bool TAIHandler::CastHealing(TGroup& caster, TGroup& target) {
    const uint32_t targetID = target.ID;
    TCastRules rules;
    // Stops at 80 percent of the weakest unit's maximum: with a maximum of 50, at 40 hit points.
    rules.StopAfter = [this, targetID](int32_t, int) {
        const TGroup* group = Scenario.FindGroupByID(targetID);
        return !group || group->LowestHitPoints() >= 0.8 * group->WeakestUnitMaxHitPoints();
    };
    return CastOnGroup(caster, target, HealingSpells, 0.1, rules);
}

bool TAIHandler::CastPair38(TGroup& caster, TGroup& target) {
    return CastOnGroup(caster, target, SightSpells, 0.1, {});
}

bool TAIHandler::CastDirectAttack(TGroup& caster, TGroup& target) {
    const uint32_t targetID = target.ID;
    const int x = target.TMapObject::CellX();
    const int y = target.TMapObject::CellY();
    // Both strike decisions are taken from the target's state before any cast.
    const bool strikeInferno = !NoFriendNear(x, y, 2);
    const bool strikeCurse = !CurseAllowed(target);
    TCastRules rules;
    // A landed Pacify ends the attack at once.
    rules.StopAfter = [this, targetID](int32_t spell, int) {
        return spell == spPacify || Scenario.FindGroupByID(targetID) == nullptr;
    };
    return CastOnGroup(caster, target, DirectAttack, 0.1, rules, [&](std::vector<int32_t>& list) {
        if (strikeInferno)
            Strike(list, spInferno);
        if (strikeCurse)
            Strike(list, spCurse);
    });
}

bool TAIHandler::CastAttackB(TGroup& caster, TGroup& target) {
    TCastRules rules;
    rules.StopAfter = StopWhenGone(target.ID);
    return CastOnGroup(caster, target, AttackB, 0.1, rules);
}

bool TAIHandler::CastAttackC(TGroup& caster, TGroup& target) {
    // Blizzard is dropped under the same friend check that drops Inferno in CastDirectAttack.
    const bool strikeBlizzard =
        !NoFriendNear(target.TMapObject::CellX(), target.TMapObject::CellY(), 2);
    TCastRules rules;
    rules.StopAfter = StopWhenGone(target.ID);
    return CastOnGroup(caster, target, AttackC, 0.1, rules, [&](std::vector<int32_t>& list) {
        if (strikeBlizzard)
            Strike(list, spBlizzard);
    });
}

bool TAIHandler::CastSpell27(TGroup& caster, TGroup& target) {
    // Returns false without trying anything when the target fails CurseAllowed.
    if (!CurseAllowed(target))
        return false;
    TCastRules rules;
    rules.StopAfter = StopWhenGone(target.ID);
    return CastOnGroup(caster, target, CurseOnly, 0.1, rules);
}

bool TAIHandler::CastAreaAttack(TGroup& caster, int x, int y) {
    // The target is a cell, so the list is shuffled here and passed to CastFromList without
    // CastOnGroup.
    std::vector<int32_t> list = AreaAttack;
    ShuffleByChance(list, 0.3);
    // Only Inferno is used up; the others may be cast again by the later slots.
    TCastRules rules;
    rules.OnlyStruck = spInferno;
    // Only the result of AreaEnemyCount decides; the count it fills in is thrown away.
    rules.StopAfter = [this, x, y](int32_t, int) {
        int count = 0;
        return !AreaEnemyCount(x, y, 2, count);
    };
    return CastFromList(caster, std::move(list), x, y, rules);
}

bool TAIHandler::CastPair16(TGroup& caster, TGroup& target) {
    // A group that sees too little for it to matter counts as dealt with.
    if (target.HighestSight() < 2)
        return true;
    // A chance of 0.01 keeps the order almost fixed.
    return CastOnGroup(caster, target, BlindingSpells, 0.01, {});
}

bool TAIHandler::CastCellSpells(TGroup& caster, int& x, int& y) {
    int cellX = x;
    int cellY = y;
    // On failure, x and y keep the caller's values.
    if (!FreeCellTowardsTarget(cellX, cellY))
        return false;
    x = cellX;
    y = cellY;
    std::vector<int32_t> list = CellSpells;
    ShuffleByChance(list, 0.1);
    TCastRules rules;
    rules.Strike = false;
    // With striking off, the same summon may be cast again; three successful casts end the call.
    rules.StopAfter = [](int32_t, int casts) { return casts >= 3; };
    return CastFromList(caster, std::move(list), cellX, cellY, rules);
}

bool TAIHandler::CastSpell33(TGroup& caster, int x, int y) {
    // A one-entry list with default rules.
    return CastFromList(caster, {spClairvoyance}, x, y, {});
}

// Works greedily: each round rates every castable spell of every slot against the target and casts
// the best one, until nothing rates above 0 or a group is gone.
bool TAIHandler::CastRatedDamage(TGroup& caster, TGroup& target) {
    const uint32_t casterID = caster.ID;
    const uint32_t targetID = target.ID;
    // Struck as cast, so that the repeat ends even when every cast keeps rating well.
    std::vector<int32_t> list = RatedDamage;
    bool cast = false;
    for (;;) {
        CheckStop();
        TGroup* own = Scenario.FindGroupByID(casterID);
        TGroup* foe = Scenario.FindGroupByID(targetID);
        if (!own || !foe || Player.GetSelectedGroup() != own)
            return cast;
        // The target's cell is read again every round, since the last cast may have moved it.
        const int x = foe->TMapObject::CellX();
        const int y = foe->TMapObject::CellY();
        int bestSlot = -1;
        size_t bestEntry = 0;
        int32_t bestRating = 0;
        for (int slot = 0; slot < MaxGroupUnits; ++slot) {
            const TUnit* unit = own->UnitAt(slot);
            if (!unit)
                break;
            for (size_t i = 0; i < list.size(); ++i) {
                const int32_t spell = list[i];
                if (spell == spNone || !Scenario.CanCastSpellAt(slot, spell, y, x) ||
                    !CanCastMapSpell(Scenario, *unit, spell, x, y))
                    continue;
                const int32_t rating = RateDamage(*unit, spell, *foe);
                // The >= lets a later slot or entry win a tie, and the first castable pair is
                // always taken even at rating 0.
                if (bestSlot < 0 || rating >= bestRating) {
                    bestSlot = slot;
                    bestEntry = i;
                    bestRating = rating;
                }
            }
        }
        // A best rating of 0 means no spell would take any hit points from the target.
        if (bestSlot < 0 || bestRating < 1)
            return cast;
        const int32_t spell = list[bestEntry];
        list[bestEntry] = spNone;
        if (PostCastSpell(bestSlot, spell, x, y) != arDone)
            return cast;
        cast = true;
        // A target destroyed by the cast ends the call with true.
        if (!Scenario.FindGroupByID(targetID))
            return true;
    }
}

// Returns how many hit points the spell would take from the target's units, found by applying it
// to copies.
int32_t TAIHandler::RateDamage(const TUnit& caster, int32_t spell, const TGroup& target) {
    // Unregistered copies and a copy of the computer player's own state: the rating
    // changes nothing in the game and draws nothing from its sequence. The bolts' rolls,
    // too, come from that copy, not from the game's state: this runs on the worker
    // thread while the main thread owns and draws from the game's state, and the peers
    // that only replay this player's actions would never make these draws, so every
    // later roll of the game would differ between the machines.
    std::vector<std::unique_ptr<TUnit>> copies;
    std::vector<TUnit*> units;
    int32_t before = 0;
    for (int slot = 0; slot < MaxGroupUnits; ++slot) {
        const TUnit* unit = target.UnitAt(slot);
        if (!unit)
            continue;
        copies.push_back(std::make_unique<TUnit>());
        copies.back()->Assign(unit);
        units.push_back(copies.back().get());
        // The total is summed from the originals, which match the copies before the spell.
        before += unit->Effective.Value(HITPOINTS);
    }
    Base::TRandomSeed random = Base::AIRandomSeed;
    ApplySpellToUnits(Scenario, caster, spell, units, random);
    int32_t after = 0;
    for (const TUnit* unit : units)
        after += unit->Effective.Value(HITPOINTS);
    // The result is clamped, so a spell that adds hit points rates 0. With 120 before and 85
    // after, the rating is 35.
    return std::max(0, before - after);
}

} // namespace AIHandler
