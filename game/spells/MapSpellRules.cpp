// The families of map spells that reach the units around the target, and the helpers
// of every spell's rule.
#include "game/spells/MapSpellCast.h"
#include "game/spells/MapSpells.h"
#include "game/spells/SpellTable.h"

#include "game/world/data/LoadedGlobalData.h"
#include "game/world/data/Rolls.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>
#include <cstdlib>

namespace GameData {

namespace {

// This is the ring index of an offset: (2,-1) and (-2,2) are both in ring 2, and (1,0) is in ring
// 1.
int Ring(int dx, int dy) {
    return std::max(std::abs(dx), std::abs(dy));
}

// Cell classes of the 3 x 3 block: 0 centre, 1 straight neighbour, 2 corner.
int BlockClass(int dx, int dy) {
    return std::abs(dx) + std::abs(dy);
}

} // namespace

// StatLevel and StatMorale are not real unit stats, so they are read through Level() and Morale().
// Every other number is cast to TUnitStat.
int64_t ValueOf(const TUnit& unit, int stat) {
    if (stat == StatLevel)
        return unit.Effective.Level();
    if (stat == StatMorale)
        return unit.Effective.Morale();
    return unit.Effective.Value(TUnitStat(stat));
}

int64_t MaximumOf(const TUnit& unit, TUnitStat pool) {
    return unit.Effective.AtLevel(pool);
}

// L caches the caster's effective level at construction. A level change later in the same cast is
// not seen through L.
TMapCast::TMapCast(TScenario& scenario, const Data2::TSpellPrototype& spell, TUnit& caster, int x,
                   int y, bool predict, Base::TRandomSeed& random)
    : Scenario(scenario), Spell(spell), Caster(caster), ID(spell.ID), X(x), Y(y), Predict(predict),
      Random(random), L(caster.Effective.Level()) {}

// When predicting, the outcome is the expected one; otherwise it is rolled. Each side is scaled
// for its own unit before the comparison.
bool TMapCast::Beats(int64_t a, int64_t b, const TUnit& target) const {
    const int32_t scaledA = ScaledForPlayer(Caster, a);
    const int32_t scaledB = ScaledForPlayer(target, b);
    return Predict ? ExpectedContest(scaledA, scaledB) : RolledContest(scaledA, scaledB);
}

bool TMapCast::Contest(const TUnit& target, int casterStat, int targetStat) const {
    return Beats(Percent(ValueOf(Caster, casterStat), P(0)),
                 Percent(ValueOf(target, targetStat), P(1)), target);
}

// When n is zero or negative the result is 0, which keeps the modulo away from a zero divisor.
int64_t TMapCast::RandomBelow(int64_t n) {
    return n > 0 ? int64_t(Base::NextRandom(Random)) % n : 0;
}

// Zero or negative amounts change nothing and leave Affected as it was. The amount is saturated to
// int32 before TakeDamage, and Dealt sums what TakeDamage reports.
void TMapCast::Damage(TUnit& unit, int64_t amount) {
    if (amount <= 0)
        return;
    Dealt += unit.TakeDamage(SaturateInt32(amount));
    Affected = true;
}

// The duration is saturated to int32. The builder does nothing to the unit until Done applies it.
TEffectBuilder TMapCast::Effect(TUnit& unit, int64_t duration) {
    return TEffectBuilder(unit, ID, SaturateInt32(duration));
}

// Affected is set even when the builder added nothing, which is how a mark such as Shield counts
// as taking effect.
void TMapCast::Done(TEffectBuilder& effect) {
    effect.Apply();
    Affected = true;
}

// Same side (itself or a friend) or an enemy; false for neutral units and copies
// without an owner, which count as enemies.
bool TMapCast::SameSide(const TUnit& unit, int8_t& relation) const {
    // With no caster group, no target group or an ownerless caster group, relation is set to
    // reEnemy and the result is false.
    const TGroup* casterGroup = Caster.GetGroup();
    const TGroup* group = unit.GetGroup();
    if (!casterGroup || !group || !casterGroup->GetOwner()) {
        relation = reEnemy;
        return false;
    }
    relation = casterGroup->GetOwner()->GetRelationToGroup(group);
    return relation == RelationSelf || relation == reFriendly;
}

// With withImmune set, immune units are reached too. Only the effect-free mark rows in this
// document pass true.
void TMapCast::ForEachTarget(const std::function<void(TUnit&)>& action, bool withImmune) {
    for (TUnit* unit : Units)
        if (withImmune || !unit->IsImmuneToSpell(ID))
            action(*unit);
}

// Only targets that ForEachTarget lets through take part, and each of them must win its own
// contest on P(0) and P(1).
void TMapCast::ForEachContested(int casterStat, int targetStat,
                                const std::function<void(TUnit&)>& action) {
    ForEachTarget([&](TUnit& unit) {
        if (Contest(unit, casterStat, targetStat))
            action(unit);
    });
}

// Every unit passed to fill gets an applied effect, so Affected is set as soon as one target
// exists.
void TMapCast::EffectOnEach(int64_t duration,
                            const std::function<void(TEffectBuilder&, const TUnit&)>& fill,
                            bool withImmune) {
    ForEachTarget(
        [&](TUnit& unit) {
            TEffectBuilder effect = Effect(unit, duration);
            fill(effect, unit);
            Done(effect);
        },
        withImmune);
}

// This is skipped while predicting, so no visibility work happens then, and also when the cast has
// no Group.
void TMapCast::RecomputeOwnerSight() {
    if (!Predict && Group)
        Group->UpdateOwnerVisibility();
}

// The pool is handed out one hit point per wounded unit per pass, so healing spreads evenly. For
// example, with a pool of 5 and two units missing 1 and 10, the first pass gives each 1 point. The
// second unit then gets the remaining 3. The loop ends when the pool is spent or when a pass heals
// no one.
void TMapCast::Heal() {
    int64_t pool = LP(1) + P(0);
    while (pool >= 1) {
        bool healed = false;
        for (TUnit* unit : Units) {
            if (pool < 1 || unit->IsImmuneToSpell(ID))
                continue;
            if (unit->Effective.Value(HITPOINTS) < MaximumOf(*unit, HITPOINTS)) {
                unit->AddHitPoints(1);
                --pool;
                healed = Affected = true;
            }
        }
        if (!healed)
            break;
    }
}

// Magic Missile, Acid Bolt and Frost Bolt: a rolled blow of the caster's attack against the
// target's defence. The shares count in whole hundreds, as the battle's blow does: a share of 150
// is one.
void TMapCast::Bolt() {
    // Morale is centred on 50: 50 gives (55/10)-5 = 0, 80 gives 3 and 20 gives -3.
    const int64_t morale = (ValueOf(Caster, StatMorale) + 5) / 10 - 5;
    const int64_t attackShare = P(0) / 100;
    const int64_t defenceShare = P(1) / 100;
    ForEachTarget([&](TUnit& unit) {
        const int32_t attack = RollValue(
            Random, ScaledForPlayer(Caster, attackShare * ValueOf(Caster, ATTACK) + morale));
        // DefenceBonus is a percentage on top of the defence: a defence of 10 with a bonus of 20
        // counts as 10*120/100 = 12.
        const int64_t defence = ScaledForPlayer(unit, defenceShare * ValueOf(unit, DEFENCE) *
                                                          (100 + int64_t(unit.DefenceBonus)) / 100);
        // A blow that does not get past the defence leaves neither damage nor the acid or frost
        // effect.
        if (attack - defence <= 0)
            return;
        Damage(unit, attack - defence);
        if (ID == spAcidBolt) {
            TEffectBuilder effect = Effect(unit, LP(4) + P(3));
            effect.Add(DEFENCE, -LP(2));
            Done(effect);
        } else if (ID == spFrostBolt) {
            TEffectBuilder effect = Effect(unit, LP(5) + P(4));
            effect.Add(ATTACK, -LP(2)).Add(COUNTERATTACK, -LP(3));
            Done(effect);
        }
    });
}

// Earthquake and Blizzard: action points fall to the ring's percentage, then damage.
void TMapCast::Slow() {
    // P(ring) is the percentage of action points kept. With P(ring)=50 and 8 points, the unit gets
    // 4-8 = -4. The damage term shrinks as GroupCount grows: with L=5, GroupCount 2 and
    // P(3+ring)=100, it is (5+3-2)*100/100 = 6.
    ForArea(2, [&](const TReachedUnit& reached) {
        TUnit& unit = reached.Unit;
        if (unit.IsImmuneToSpell(ID))
            return;
        const int ring = Ring(reached.DX, reached.DY);
        const int64_t points = ValueOf(unit, ACTIONPOINTS);
        unit.AddActionPoints(SaturateInt32(P(ring) * points / 100 - points));
        Affected = true;
        Damage(unit, (L + 3 - reached.GroupCount) * P(3 + ring) / 100);
    });
}

// Meteor Storm: no immunity and no contest.
void TMapCast::Storm() {
    ForArea(2, [&](const TReachedUnit& reached) {
        TUnit& unit = reached.Unit;
        const int ring = Ring(reached.DX, reached.DY);
        // For each ring, a is the percentage of hit points kept, b is the defence loss and c is
        // the percentage of action points and counterattack kept. With 20 hit points and a=75, the
        // damage is 20-15 = 5.
        const int64_t a = P(ring), b = P(3 + ring), c = P(6 + ring);
        const int64_t points = ValueOf(unit, ACTIONPOINTS);
        const int64_t hitPoints = ValueOf(unit, HITPOINTS);
        const int64_t counter = ValueOf(unit, COUNTERATTACK);
        unit.AddActionPoints(SaturateInt32(c * points / 100 - points));
        Affected = true;
        Damage(unit, hitPoints - a * hitPoints / 100);
        TEffectBuilder effect = Effect(unit, 1);
        effect.Add(DEFENCE, -b).Add(COUNTERATTACK, c * counter / 100 - counter);
        Done(effect);
    });
}

// Thunderstorm.
void TMapCast::Quake() {
    ForArea(2, [&](const TReachedUnit& reached) {
        TUnit& unit = reached.Unit;
        const int dx = reached.DX, dy = reached.DY;
        // The weight table is indexed by offset plus 2, so the centre is [2][2].
        if (unit.IsImmuneToSpell(ID) ||
            !Beats(QuakeWeight[dx + 2][dy + 2] * L, ValueOf(unit, DEFENCE), unit))
            return;
        const int adx = std::abs(dx), ady = std::abs(dy);
        // The classes are 0 for the centre, 1 for a ring-1 diagonal, 2 for a ring-2 corner, 3 for
        // a straight neighbour and 4 for the other ring-2 cells. For example, (1,0) is class 3 and
        // (2,1) is class 4.
        const int cellClass = adx == 0 && ady == 0   ? 0
                              : adx == 1 && ady == 1 ? 1
                              : adx == 2 && ady == 2 ? 2
                              : adx + ady == 1       ? 3
                                                     : 4;
        const int64_t counter = ValueOf(unit, COUNTERATTACK);
        // The random part is below 2L, so with L=3 the damage ranges from P(class)+3 to
        // P(class)+8.
        Damage(unit, P(cellClass) + L + RandomBelow(2 * L));
        TEffectBuilder effect = Effect(unit, 1);
        effect.Add(COUNTERATTACK, Percent(counter, P(5 + cellClass)) - counter);
        Done(effect);
    });
}

// Sanctuary.
void TMapCast::Ward() {
    ForArea(1, [&](const TReachedUnit& reached) {
        if (reached.Unit.IsImmuneToSpell(ID))
            return;
        const int cellClass = BlockClass(reached.DX, reached.DY);
        // The centre takes P(3) and P(6), a straight neighbour takes P(2) and P(5), and a corner
        // takes P(1) and P(4).
        const int64_t t1 = P(cellClass == 0 ? 3 : cellClass == 1 ? 2 : 1);
        const int64_t t2 = P(cellClass == 0 ? 6 : cellClass == 1 ? 5 : 4);
        TEffectBuilder effect = Effect(reached.Unit, 1);
        effect.Add(DEFENCE, LP(0) + t1).Add(ATTACK, -t2).Add(COUNTERATTACK, -t2);
        Done(effect);
    });
}

// Battle Cry: friends take heart and enemies lose it; neutral units are untouched.
void TMapCast::MoraleWave() {
    ForArea(2, [&](const TReachedUnit& reached) {
        TUnit& unit = reached.Unit;
        int8_t relation = 0;
        const bool friendly = SameSide(unit, relation);
        // Neutral units are skipped. Friends and enemies both have to lose the morale contest
        // before they change.
        if ((!friendly && relation != reEnemy) || unit.IsImmuneToSpell(ID) ||
            !Beats(ValueOf(Caster, StatMorale) + 1, ValueOf(unit, StatMorale), unit))
            return;
        // With L=4, GroupCount 3 and P(ring)=50, the change is 4*3*50/100 = 6. Friends gain it and
        // enemies lose it.
        const int64_t change = L * reached.GroupCount * P(Ring(reached.DX, reached.DY)) / 100;
        unit.ChangeMorale(SaturateInt32(friendly ? change : -change));
        Affected = true;
    });
}

// Aura of Courage: each group's share grows with its size and the caster's morale.
void TMapCast::Rally() {
    ForArea(1, [&](const TReachedUnit& reached) {
        TUnit& unit = reached.Unit;
        int8_t relation = 0;
        const bool friendly = SameSide(unit, relation);
        if ((!friendly && relation != reEnemy) || unit.IsImmuneToSpell(ID))
            return;
        const int cellClass = BlockClass(reached.DX, reached.DY);
        const int64_t weight = P(cellClass == 0 ? 1 : cellClass == 1 ? 2 : 3);
        // With GroupCount 2, P(0)=100 and caster morale 60, the share is 2+10 = 12. A weight of 50
        // then gives a change of 6, which lasts for P(4).
        const int64_t share = reached.GroupCount * P(0) / 100 + ValueOf(Caster, StatMorale) - 50;
        const int64_t change = weight * share / 100;
        TEffectBuilder effect = Effect(unit, P(4));
        effect.AddMorale(friendly ? change : -change);
        Done(effect);
    });
}

// Inferno.
void TMapCast::Shatter() {
    ForArea(2, [&](const TReachedUnit& reached) {
        TUnit& unit = reached.Unit;
        const int i = reached.DX + 2, j = reached.DY + 2;
        if (unit.IsImmuneToSpell(ID) || unit.CreatureType == UndeadCreatureType ||
            !Beats(ShatterAttackWeight[i][j] * ValueOf(Caster, ATTACK),
                   ShatterDefenceWeight[i][j] * ValueOf(unit, DEFENCE), unit))
            return;
        const int64_t attack = ValueOf(unit, ATTACK), counter = ValueOf(unit, COUNTERATTACK);
        const int64_t hitPoints = ValueOf(unit, HITPOINTS);
        TEffectBuilder effect = Effect(unit, 1);
        // With LP(0)=0, the unit keeps nine tenths of its attack: an attack of 20 gets 18-20 = -2.
        // The effect is applied before the damage.
        effect.Add(ATTACK, (9 - LP(0)) * attack / 10 - attack)
            .Add(COUNTERATTACK, (9 - LP(1)) * counter / 10 - counter);
        Done(effect);
        Damage(unit, hitPoints - (9 - LP(2)) * hitPoints / 10);
    });
}

// A row's Rule wins over its Place. Place runs only in a real cast, and an unknown ID does
// nothing.
void TMapCast::ApplyRule() {
    const TSpellEntry* entry = FindSpellEntry(ID);
    if (!entry)
        return;
    if (entry->Rule)
        entry->Rule(*this);
    else if (entry->Place && !Predict)
        entry->Place(*this);
}

} // namespace GameData
