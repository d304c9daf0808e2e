// The computer player's spell tactics built on the lists: supporting its own and
// friendly groups, helping one under attack, and the combined attack on a foe.
#include "game/ai/AIHandler.h"
#include "game/spells/MapSpells.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

namespace AIHandler {

using namespace GameData;

bool TAIHandler::SupportGroup(TGroup& caster, TGroup& group) {
    // Healing is tried only when the lowest hit points fall below half the weakest unit's maximum:
    // 9 against a maximum of 20 gives 9 < 10.
    const bool heal = group.LowestHitPoints() < group.WeakestUnitMaxHitPoints() / 2;
    bool cast = false;
    // A fair draw swaps the order of combat buffs and group buffs B. Healing, when due, always
    // goes first.
    if (RandomFraction() >= 0.5) {
        cast = heal && CastHealing(caster, group);
        cast = cast || CastCombatBuffs(caster, group);
        cast = cast || CastGroupBuffsB(caster, group);
    } else {
        cast = heal && CastHealing(caster, group);
        cast = cast || CastGroupBuffsB(caster, group);
        cast = cast || CastCombatBuffs(caster, group);
    }
    // Morale spells come last, and only when nothing was cast and lowest morale is 30 or below.
    if (!cast && group.LowestMorale() < 31)
        cast = CastMoraleSpells(caster, group);
    return cast;
}

bool TAIHandler::SupportFriend(TGroup& caster, const TAIVirtualUnitList& units) {
    const int x = caster.TMapObject::CellX();
    const int y = caster.TMapObject::CellY();
    // Reach is a square radius: highest level 3 gives 5, so friends up to 5 cells away on each
    // axis are considered.
    const int reach = caster.HighestLevel() + 2;
    TGroup* found = nullptr;
    if (RandomFraction() >= 0.5) {
        found = WeakestNearbyGroup(units, x, y, reach);
        if (!found)
            found = WeakestDefendedGroup(units, x, y, reach);
    } else {
        found = WeakestDefendedGroup(units, x, y, reach);
        if (!found)
            found = WeakestNearbyGroup(units, x, y, reach);
    }
    return found && SupportGroup(caster, *found);
}

bool TAIHandler::HelpFriend(TGroup& caster, TGroup& friendly, TGroup& hostile) {
    // IDs are kept so that each later step looks the groups up again; a failed lookup skips that
    // step.
    const uint32_t friendID = friendly.ID;
    const uint32_t hostileID = hostile.ID;
    bool cast = friendly.AnyUnitCanAct() && CastGroupBuffsA(caster, friendly);
    TGroup* own = Scenario.FindGroupByID(friendID);
    const TGroup* foe = Scenario.FindGroupByID(hostileID);
    // Combat buffs need the foe's expected counter-damage to reach a quarter of the friend's hit
    // points, e.g. 25 of 100, plus an enemy within 2 cells of the foe.
    if (!cast && own && foe &&
        foe->ExpectedCounterDamageToByActive(*own) >= own->TotalHitPoints() / 4 &&
        HostileNear(foe->TMapObject::CellX(), foe->TMapObject::CellY(), 2))
        cast = CastCombatBuffs(caster, *own);
    own = Scenario.FindGroupByID(friendID);
    if (!cast && own && own->LowestMorale() <= 30)
        cast = CastMoraleSpells(caster, *own);
    return cast;
}

bool TAIHandler::HelpAttackedFriend(TGroup& caster, TGroup& hostile,
                                    const TAIVirtualUnitList& units) {
    TGroup* friendly = WeakestAttackedGroup(units, caster.TMapObject::CellX(),
                                            caster.TMapObject::CellY(), caster.HighestLevel() + 2);
    return friendly && HelpFriend(caster, *friendly, hostile);
}

bool TAIHandler::AttackGroup(TGroup& caster, TGroup& target) {
    const uint32_t targetID = target.ID;
    // The target is looked up again before each fallback, so a target gone from the scenario stops
    // the chain.
    auto foe = [&] { return Scenario.FindGroupByID(targetID); };
    int x = target.TMapObject::CellX();
    int y = target.TMapObject::CellY();
    // Aimed at the best centre around the target, or at the target itself when no
    // centre holds enough foes and no friend; the stop rule then ends after one cast.
    FindAreaCenter(x, y, 2);
    bool cast = CastAreaAttack(caster, x, y);
    // A fair draw decides whether direct spells are tried before rated damage; they are tried
    // after it in any case.
    if (!cast && foe() && RandomFraction() < 0.5)
        cast = CastSingleAndDirect(caster, nullptr, *foe());
    if (!cast && foe())
        cast = CastRatedDamage(caster, *foe());
    if (!cast && foe())
        cast = CastSingleAndDirect(caster, nullptr, *foe());
    return cast;
}

bool TAIHandler::CastSingleAndDirect(TGroup& caster, TGroup* other, TGroup& target) {
    const uint32_t targetID = target.ID;
    const uint32_t otherID = other ? other->ID : 0;
    auto foe = [&] { return Scenario.FindGroupByID(targetID); };
    bool cast = CastAttackB(caster, target);
    if (!cast && foe())
        cast = CastSpell27(caster, *foe());
    // With no other group, helped is nullptr and the direct attack step is skipped. CastAttackC
    // still needs a foe with a unit able to act.
    TGroup* helped = otherID ? Scenario.FindGroupByID(otherID) : nullptr;
    if (!cast && foe() && helped &&
        foe()->ExpectedCounterDamageToByActive(*helped) >= helped->TotalHitPoints() / 5)
        cast = CastDirectAttack(caster, *foe());
    if (!cast && foe() && foe()->AnyUnitCanAct())
        cast = CastAttackC(caster, *foe());
    return cast;
}

bool TAIHandler::CastSpell36(TGroup& caster, TGroup& target) {
    constexpr int Spell = spConversion;
    const uint32_t casterID = caster.ID;
    const uint32_t targetID = target.ID;
    const int x = target.TMapObject::CellX();
    const int y = target.TMapObject::CellY();
    bool known = false;
    // The scan stops at the first empty slot. known means some slot may cast conversion at the
    // target.
    for (int slot = 0; slot < MaxGroupUnits && caster.UnitAt(slot); ++slot)
        known = known || Scenario.CanCastSpellAt(slot, Spell, y, x);
    if (!known)
        return false;
    // The first slot that may cast it now; -1 when none.
    auto castingSlot = [&]() {
        const TGroup* own = Scenario.FindGroupByID(casterID);
        for (int slot = 0; own && slot < MaxGroupUnits && own->UnitAt(slot); ++slot)
            if (Scenario.CanCastSpellAt(slot, Spell, y, x) &&
                CanCastMapSpell(Scenario, *own->UnitAt(slot), Spell, x, y))
                return slot;
        return -1;
    };
    // No slot can cast yet, so go on only if all of these hold: the caster's lowest morale is at
    // least 60, the target's highest is at most 40, CastSpell27 succeeds, and both groups remain.
    // If a slot still cannot cast after that, morale spells must also succeed.
    if (castingSlot() < 0) {
        if (caster.LowestMorale() < 60 || target.HighestMorale() > 40)
            return false;
        if (!CastSpell27(caster, target))
            return false;
        TGroup* own = Scenario.FindGroupByID(casterID);
        if (!Scenario.FindGroupByID(targetID) || !own)
            return false;
        if (castingSlot() < 0 && !CastMoraleSpells(*own, *own))
            return false;
    }
    const int slot = castingSlot();
    // The slot is checked again after any preparatory casts; only a posted cast that returns
    // arDone counts as success.
    return slot >= 0 && Scenario.FindGroupByID(targetID) &&
           PostCastSpell(slot, Spell, x, y) == arDone;
}

} // namespace AIHandler
