// One battle spell cast, as the spell table's effects see it.
#pragma once

#include "game/spells/Battle.h"
#include "game/spells/EffectBuilder.h"
#include "game/spells/SpellFormulas.h"

#include "game/world/data/Rolls.h"
#include "game/world/units/Unit.h"

#include <algorithm>

namespace GameData {

// One cast: the caster, its target, the caster's level and the damage dealt.
struct TBattleCast {
    TBattle& Battle;
    const Data2::TSpellPrototype& Spell;
    int CasterSlot;
    TUnit& Caster;
    TUnit* Target;
    int64_t L;
    int64_t Dealt = 0;

    int64_t P(int k) const { return SpellParam(Spell, k); }
    // L x Pk / 100.
    int64_t LP(int k) const { return Percent(L, P(k)); }
    int64_t Value(TUnitStat stat) const { return Target->Effective.Value(stat); }

    // Spell damage lands on the caster instead while it turns its own blows on itself.
    void Damage(int64_t amount) {
        if (amount <= 0)
            return;
        const int32_t bounded = SaturateInt32(amount);
        if (Caster.HasEffect(ekAttacksSelf))
            Caster.TakeDamage(bounded);
        else
            Dealt += Target->TakeDamage(bounded);
    }
    // random(n): 0 when n is 0 or below.
    int64_t RandomBelow(int64_t n) const {
        if (n <= 0)
            return 0;
        Battle.NoteFixedDraws(1);
        return Base::NextRandom(*Battle.Random) % uint64_t(std::min<int64_t>(n, INT32_MAX));
    }
    bool Contest(int32_t casterValue, int32_t targetValue) const {
        Battle.NoteRolls(2);
        return RolledContest(*Battle.Random, casterValue, targetValue);
    }
    TEffectBuilder Effect(int32_t duration = 0) const {
        return TEffectBuilder(*Target, Spell.ID, duration, Battle.TakeSpareEffect());
    }
    void SetPool(TUnit& unit, TUnitStat pool, int64_t value) const {
        const int64_t change = value - unit.Effective.Value(pool);
        if (pool == HITPOINTS)
            unit.AddHitPoints(SaturateInt32(change));
        else if (pool == MANA)
            unit.AddMana(SaturateInt32(change));
        else
            unit.AddActionPoints(SaturateInt32(change));
    }
    void SetOwn(TUnit& unit, TUnitStat stat, int64_t value) const {
        unit.Own.Value(stat) = SaturateWord(value);
        unit.RecalculateStats(true);
    }
    // The rolled blow of the battle bolts; the damage it dealt.
    int64_t Blow() {
        const int64_t morale = (int64_t(Caster.Effective.Morale()) + 5) / 10 - 5;
        const int64_t attack = (P(1) / 100) * Caster.Effective.Value(ATTACK) + morale;
        Battle.NoteRolls(1);
        const int32_t rolled = RollValue(*Battle.Random, ScaledForPlayer(Caster, attack));
        const int64_t defence =
            (P(2) / 100) * Value(DEFENCE) * (100 + int64_t(Target->DefenceBonus)) / 100;
        const int64_t damage = int64_t(rolled) - ScaledForPlayer(*Target, defence);
        if (damage < 1)
            return 0;
        const int64_t before = Dealt;
        Damage(damage);
        return Caster.HasEffect(ekAttacksSelf) ? damage : Dealt - before;
    }
    void Transform();
    void Decoy();
    void Discord();
    void CopyCaster();
};

} // namespace GameData
