// The map spells' rows: each spell's prediction, its rule on the units it reaches and
// what it does to the map.
#include "game/spells/MapSpellPrediction.h"
#include "game/spells/MapSpells.h"
#include "game/spells/SpellTable.h"

#include <algorithm>

namespace GameData {

namespace {

// This is the prediction for rows that place or summon, so CanCastMapSpell accepts any target cell
// for them, subject only to its Restacks check.
bool Always(const TMapPrediction&) {
    return true;
}

// The owner's sight is left alone: the prediction runs on the computer's thread.
bool FirstUnit(const TMapPrediction& p) {
    // This uses First with no filter: the first unit decides, by bearing the effect or by not
    // being immune.
    return p.First();
}

// A mark with no change of its own: the effect is what wards.
void Shield(TMapCast& c) {
    // withImmune is true, so immune units get the mark as well. The fill adds nothing, and the
    // mark lasts 1.
    c.EffectOnEach(
        1, [](TEffectBuilder&, const TUnit&) {}, true);
}

// The plain functions let several rows share one Rule.
void Slow(TMapCast& c) {
    c.Slow();
}

void Bolt(TMapCast& c) {
    c.Bolt();
}

// The bolts that leave an effect strike harder with the caster's level.
bool BoltWithLevel(const TMapPrediction& p) {
    // The bonus is a share of the caster's level, P(3) percent of it, added to the attack before
    // the expected damage is worked out.
    return p.Damage(Percent(ValueOf(p.Caster, StatLevel), p.P(3)));
}

// The kind comes from P(1) and the level from LP(0).
void SummonForLevel(TMapCast& c) {
    c.Summon(int(c.P(1)), c.LP(0), true);
}

// The level is P(0) and does not depend on the caster. spSummonDrake also uses this, but its row
// has no Predict, so CanCastMapSpell always reports it as not castable.
void SummonAtLevel(TMapCast& c) {
    c.Summon(int(c.P(1)), c.P(0), true);
}

// The rows use designated initializers, so any field left out takes its default. The static_assert
// below requires rows in ID order from FirstMapSpell and one row per map spell, so a new spell's
// row must go at its ID's place.
constexpr TSpellEntry Rows[] = {
    {.Id = spHealing,
     .Predict = [](const TMapPrediction& p) { return p.Any(); },
     .Rule = [](TMapCast& c) { c.Heal(); }},
    {.Id = spStoneSkin,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.EffectOnEach(1, [&](TEffectBuilder& e, const TUnit&) {
                 // Defence rises by LP(1)+P(0) and counterattack by LP(3)+P(2), for one turn.
                 e.Add(DEFENCE, c.LP(1) + c.P(0)).Add(COUNTERATTACK, c.LP(3) + c.P(2));
             });
         }},
    {.Id = spBlessing,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 // Undead lose LP(1) through TakeDamage directly rather than through Damage, so
                 // that loss is not added to Dealt.
                 if (u.CreatureType == UndeadCreatureType)
                     u.TakeDamage(SaturateInt32(c.LP(1)));
                 else
                     u.ChangeMorale(SaturateInt32(c.LP(1) + c.P(0)));
                 // Affected is set for every target, including a living unit whose morale change
                 // is zero.
                 c.Affected = true;
             });
         }},
    {.Id = spHaste,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.EffectOnEach(1, [&](TEffectBuilder& e, const TUnit&) {
                 // Action points rise by LP(1)+P(0) for a duration of 1.
                 e.Add(ACTIONPOINTS, c.LP(1) + c.P(0));
             });
         }},
    {.Id = spWrath,
     .Predict = [](const TMapPrediction& p) { return p.Contest(StatMorale, DEFENCE); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 // Each target's damage is Percent((4-N())*L, P(3)) plus a flat P(2). Damage drops
                 // any total that is not positive.
                 if (c.Contest(u, StatMorale, DEFENCE))
                     c.Damage(u, Percent((4 - c.N()) * c.L, c.P(3)) + c.P(2));
             });
             // The caster pays P(4) morale once per cast, whether or not any target lost its
             // contest.
             c.Caster.ChangeMorale(SaturateInt32(-c.P(4)));
         }},
    {.Id = spBerserkRage,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.EffectOnEach(c.LP(3), [&](TEffectBuilder& e, const TUnit& u) {
                 // The defence is read before the effect. For defence 10, if Percent(10, P(2)) is
                 // 4, the effect adds -(10-4) = -6, leaving the unit with P(2) percent.
                 const int64_t defence = ValueOf(u, DEFENCE);
                 e.Add(ATTACK, c.LP(1) + c.P(0))
                     .Add(DEFENCE, -(defence - Percent(defence, c.P(2))));
             });
         }},
    {.Id = spBattleCry,
     .Look = lookWave,
     .Predict =
         [](const TMapPrediction& p) {
             return p.Area(2, [&](const TUnit& u, int, int) {
                 // The morale contest uses the same +1 for the caster as MoraleWave, checked over
                 // the 5 x 5 square around the target.
                 return !p.Immune(u) &&
                        p.Beat(ValueOf(p.Caster, StatMorale) + 1, ValueOf(u, StatMorale), u);
             });
         },
     .Rule = [](TMapCast& c) { c.MoraleWave(); },
     .Announce = 2},
    {.Id = spEarthquake,
     .Look = lookWideArea,
     .Predict = [](const TMapPrediction& p) { return p.AreaUnwarded(2); },
     .Rule = Slow,
     .Announce = 2},
    {.Id = spPacify,
     .Predict =
         [](const TMapPrediction& p) { return p.Contest(StatLevel, DEFENCE, false, IsLiving); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 // Only living units that lose the level-against-defence contest are pacified.
                 if (!IsLiving(u) || !c.Contest(u, StatLevel, DEFENCE))
                     return;
                 TEffectBuilder e = c.Effect(u, c.LP(4) + 1);
                 // Attack and counterattack are set to P(2) and P(3) for LP(4)+1, whatever they
                 // were before.
                 e.Become(ATTACK, c.P(2)).Become(COUNTERATTACK, c.P(3));
                 c.Done(e);
             });
         }},
    {.Id = spTurnUndead,
     .Predict =
         [](const TMapPrediction& p) { return p.Contest(StatLevel, StatLevel, false, IsUndead); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 // Only units whose CreatureType equals UndeadCreatureType are reached here. Dark
                 // Mending tests the bit instead.
                 if (u.CreatureType != UndeadCreatureType || !c.Contest(u, StatLevel, StatLevel))
                     return;
                 // One already weaker than what the spell leaves is not mended by it.
                 u.TakeDamage(SaturateInt32(std::max<int64_t>(0, ValueOf(u, HITPOINTS) - c.P(2))));
                 // The caster's mana is set to P(3), not raised by it, so several undead hit in
                 // one cast leave the same mana as one.
                 c.Caster.AddMana(SaturateInt32(c.P(3) - ValueOf(c.Caster, MANA)));
                 c.Affected = true;
             });
         }},
    {.Id = spSpellShield,
     .Predict = [](const TMapPrediction& p) { return p.NoneHas(); },
     .Rule = Shield},
    {.Id = spGreaterHealing,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 // The unit is filled up to its maximum. A unit already at full adds 0 but still
                 // marks the cast as Affected.
                 u.AddHitPoints(SaturateInt32(MaximumOf(u, HITPOINTS) - ValueOf(u, HITPOINTS)));
                 c.Affected = true;
             });
         }},
    {.Id = spBlindness,
     .Predict = [](const TMapPrediction& p) { return p.Contest(StatLevel, StatLevel, true); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachContested(StatLevel, StatLevel, [&](TUnit& u) {
                 TEffectBuilder e = c.Effect(u, 1);
                 // Each stat becomes a percentage of its current value: sight P(2), attack P(3)
                 // and counterattack P(4), for one turn.
                 e.Become(SIGHT, Percent(ValueOf(u, SIGHT), c.P(2)))
                     .Become(ATTACK, Percent(ValueOf(u, ATTACK), c.P(3)))
                     .Become(COUNTERATTACK, Percent(ValueOf(u, COUNTERATTACK), c.P(4)));
                 c.Done(e);
             });
             // Sight is recomputed after all targets are blinded, so the owner's view shrinks at
             // once.
             c.RecomputeOwnerSight();
         },
     .Announce = -1},
    {.Id = spFrostbite,
     .Predict = [](const TMapPrediction& p) { return p.Any(IsNotUndead); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 if (u.CreatureType == UndeadCreatureType)
                     return;
                 // Undead are skipped. The rest take P(0) damage and then lose P(1) percent of
                 // their action points.
                 c.Damage(u, c.P(0));
                 u.AddActionPoints(SaturateInt32(-Percent(ValueOf(u, ACTIONPOINTS), c.P(1))));
                 c.Affected = true;
             });
         }},
    {.Id = spIronSkin,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             // Defence rises by LP(0)+P(1) for a duration of 1.
             c.EffectOnEach(
                 1, [&](TEffectBuilder& e, const TUnit&) { e.Add(DEFENCE, c.LP(0) + c.P(1)); });
         }},
    {.Id = spShroud,
     .Predict = [](const TMapPrediction& p) { return p.Contest(StatLevel, DEFENCE, true); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachContested(StatLevel, DEFENCE, [&](TUnit& u) {
                 // Sight is set to P(2) for L turns on each unit that loses the contest.
                 TEffectBuilder e = c.Effect(u, c.L);
                 e.Become(SIGHT, c.P(2));
                 c.Done(e);
             });
             c.RecomputeOwnerSight();
         },
     .Announce = -1},
    {.Id = spFireBolt,
     .Look = lookMissile,
     .Predict = [](const TMapPrediction& p) { return p.Contest(ATTACK, DEFENCE); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachContested(ATTACK, DEFENCE, [&](TUnit& u) {
                 // The random part is below LP(4). The defence loss lasts L/4+1: with L=7 that is
                 // 2. Restacks lets this be cast on units that all bear it already.
                 c.Damage(u, c.LP(3) + c.P(2) + c.RandomBelow(c.LP(4)));
                 TEffectBuilder e = c.Effect(u, c.L / 4 + 1);
                 e.Add(DEFENCE, -c.LP(5));
                 c.Done(e);
             });
         },
     .Restacks = true},
    {.Id = spMeteorStorm,
     .Look = lookWideArea,
     .Predict = Always,
     .Rule = [](TMapCast& c) { c.Storm(); },
     .Announce = 2},
    {.Id = spThunderstorm,
     .Look = lookWideArea,
     .Predict =
         [](const TMapPrediction& p) {
             return p.Area(2, [&](const TUnit& u, int dx, int dy) {
                 // This is the same contest as Quake. The caster's level here is the value Quake
                 // reads through L.
                 return !p.Immune(u) &&
                        p.Beat(QuakeWeight[dx + 2][dy + 2] * ValueOf(p.Caster, StatLevel),
                               ValueOf(u, DEFENCE), u);
             });
         },
     .Rule = [](TMapCast& c) { c.Quake(); },
     .Announce = 2},
    {.Id = spLifeDrain,
     .Predict = [](const TMapPrediction& p) { return p.Any(IsLiving); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 if (!IsLiving(u))
                     return;
                 // TakeDamage's result is added to Dealt and given to the caster as hit points, so
                 // the caster gains no more than the target actually lost.
                 const int32_t dealt = u.TakeDamage(SaturateInt32(c.LP(0)));
                 c.Dealt += dealt;
                 u.ChangeMorale(SaturateInt32(-c.LP(3)));
                 c.Caster.AddHitPoints(dealt);
                 TEffectBuilder e = c.Effect(u, c.LP(4) + 1);
                 // Attack and counterattack fall by LP(1) and LP(2) for LP(4)+1.
                 e.Add(ATTACK, -c.LP(1)).Add(COUNTERATTACK, -c.LP(2));
                 c.Done(e);
             });
         }},
    {.Id = spTeleport,
     .Look = lookTeleport,
     .Predict = Always,
     .Place = [](TMapCast& c) { c.Teleport(); },
     .Announce = -1},
    {.Id = spMeditation,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 // Mana is filled to the maximum, and the action points drop to zero.
                 u.AddMana(SaturateInt32(MaximumOf(u, MANA) - ValueOf(u, MANA)));
                 u.AddActionPoints(SaturateInt32(-ValueOf(u, ACTIONPOINTS)));
                 c.Affected = true;
             });
         }},
    {.Id = spSummonBeasts,
     .Look = lookSummon,
     .Predict = Always,
     .Place =
         [](TMapCast& c) {
             // One of two kinds, at half the caster's level.
             const bool odd = (Base::NextRandom(c.Random) & 1) != 0;
             // The low bit of one draw picks P(1) or P(0). The level is L/2, rounded down: L=5
             // gives 2. Place runs only in a real cast, so predicting draws nothing.
             c.Summon(int(odd ? c.P(1) : c.P(0)), c.L / 2, false);
         }},
    {.Id = spEntangle,
     .Predict = [](const TMapPrediction& p) { return p.First(IsNotUndead); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 if (u.CreatureType == UndeadCreatureType)
                     return;
                 // These are read before the damage, and the losses are measured from them.
                 const int64_t attack = ValueOf(u, ATTACK), counter = ValueOf(u, COUNTERATTACK);
                 // The damage is a share of the target's own defence, weighted by 4-N().
                 c.Damage(u, Percent((4 - c.N()) * ValueOf(u, DEFENCE), c.P(0)));
                 TEffectBuilder e = c.Effect(u, c.L / 4 + 1);
                 // Both attack and counterattack are kept at P(1) percent for L/4+1.
                 e.Add(ATTACK, Percent(attack, c.P(1)) - attack)
                     .Add(COUNTERATTACK, Percent(counter, c.P(1)) - counter);
                 c.Done(e);
             });
         }},
    {.Id = spFarSight,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             // Sight rises by LP(0) for L turns.
             c.EffectOnEach(c.L, [&](TEffectBuilder& e, const TUnit&) { e.Add(SIGHT, c.LP(0)); });
             // The owner sees the new reach now, not when the group next moves.
             c.RecomputeOwnerSight();
         }},
    {.Id = spSanctuary,
     .Look = lookWard,
     .Predict = [](const TMapPrediction& p) { return p.AreaFirst(1); },
     .Rule = [](TMapCast& c) { c.Ward(); },
     .Announce = 1},
    {.Id = spCurse,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 u.ChangeMorale(SaturateInt32(-c.LP(0)));
                 TEffectBuilder e = c.Effect(u, 1);
                 // Attack and counterattack fall by LP(2)+P(1) and LP(4)+P(3), while action points
                 // change by LP(5), for one turn. Morale falls by LP(0) on its own.
                 e.Add(ATTACK, -(c.LP(2) + c.P(1)))
                     .Add(COUNTERATTACK, -(c.LP(4) + c.P(3)))
                     .Add(ACTIONPOINTS, c.LP(5));
                 c.Done(e);
             });
         }},
    {.Id = spMirrorImage, .Predict = Always, .Place = [](TMapCast& c) { c.Mirror(); }},
    {.Id = spIceLance,
     .Look = lookFireball,
     .Predict = [](const TMapPrediction& p) { return p.RawContest(ATTACK, DEFENCE, false); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 // The contest multiplies the stats by the parameters, the same terms RawContest
                 // predicts.
                 if (!c.Beats(ValueOf(c.Caster, ATTACK) * c.P(0), ValueOf(u, DEFENCE) * c.P(1), u))
                     return;
                 u.AddActionPoints(SaturateInt32(-c.LP(2)));
                 // Affected is set before the damage, so the action point loss alone counts even
                 // when LP(3) is not positive.
                 c.Affected = true;
                 c.Damage(u, c.LP(3));
             });
         }},
    {.Id = spDeepSleep,
     .Predict = [](const TMapPrediction& p) { return p.RawContest(ATTACK, StatMorale, true); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 // The caster's attack times P(0) is set against the target's morale times P(1).
                 if (!c.Beats(ValueOf(c.Caster, ATTACK) * c.P(0), ValueOf(u, StatMorale) * c.P(1),
                              u))
                     return;
                 const int64_t points = ValueOf(u, ACTIONPOINTS);
                 // Action points drop to P(2) percent of their value. Mana gains P(3) percent of
                 // the maximum, hit points gain LP(4), and morale gains a share of the unit's
                 // level.
                 u.AddActionPoints(SaturateInt32(Percent(points, c.P(2)) - points));
                 u.AddMana(SaturateInt32(Percent(MaximumOf(u, MANA), c.P(3))));
                 u.AddHitPoints(SaturateInt32(c.LP(4)));
                 u.ChangeMorale(SaturateInt32(Percent(ValueOf(u, StatLevel), c.P(5))));
                 c.Affected = true;
             });
         }},
    {.Id = spSpiritBarrage,
     .Look = lookBarrage,
     .Predict = [](const TMapPrediction& p) { return p.Contest(StatMorale, StatMorale); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 // Caster morale below 50 makes the second term negative. If the sum is not
                 // positive, Damage leaves the unit alone.
                 if (c.Contest(u, StatMorale, StatMorale))
                     c.Damage(u, c.LP(2) +
                                     Percent(c.L * (ValueOf(c.Caster, StatMorale) - 50), c.P(3)));
             });
         }},
    {.Id = spRefresh,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 // Action points grow with the unit's level. Mana gains a share of its maximum,
                 // and hit points gain LP(2).
                 u.AddActionPoints(SaturateInt32(Percent(ValueOf(u, StatLevel), c.P(0))));
                 u.AddMana(SaturateInt32(Percent(MaximumOf(u, MANA), c.P(1))));
                 u.AddHitPoints(SaturateInt32(c.LP(2)));
                 // Morale moves toward 50 by P(3) percent of the gap: a unit above 50 loses morale
                 // and one below gains it.
                 u.ChangeMorale(SaturateInt32(Percent(50 - ValueOf(u, StatMorale), c.P(3))));
                 c.Affected = true;
             });
         }},
    {.Id = spClairvoyance,
     .Look = lookReveal,
     .Predict = Always,
     .Place =
         [](TMapCast& c) {
             c.Reveal();
             // RevealedRadius is read after Reveal has run.
             KeepRevealRadius(c.ID, c.RevealedRadius);
         },
     .Announce = -1},
    {.Id = spManaDrain,
     .Look = lookSiphon,
     .Predict = [](const TMapPrediction& p) { return p.Contest(ATTACK, StatMorale); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachContested(ATTACK, StatMorale, [&](TUnit& u) {
                 // A high level or parameter asks for more than the unit holds: it gives all
                 // it has, and the caster gains no mana from nothing.
                 const int64_t mana = ValueOf(u, MANA);
                 // With mana 20, L=4 and P(2)=50, the ask is 20*4*50/100 = 40, which is capped to
                 // 20.
                 const int64_t drained = std::min(mana, mana * c.L * c.P(2) / 100);
                 u.AddMana(SaturateInt32(-drained));
                 c.Caster.AddMana(SaturateInt32(drained));
                 c.Affected = true;
             });
         }},
    {.Id = spStoneForm,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 const int64_t points = ValueOf(u, ACTIONPOINTS);
                 // Action points drop to P(2) percent of their value. Defence then rises by
                 // LP(1)+P(0) for L/4+1.
                 u.AddActionPoints(SaturateInt32(-(points - Percent(points, c.P(2)))));
                 TEffectBuilder e = c.Effect(u, c.L / 4 + 1);
                 e.Add(DEFENCE, c.LP(1) + c.P(0));
                 c.Done(e);
             });
         }},
    {.Id = spConversion,
     .Predict = [](const TMapPrediction& p) { return p.ConvertGroup(); },
     .Rule = [](TMapCast& c) { c.Convert(); },
     .Announce = -1},
    {.Id = spAuraOfCourage,
     .Predict = [](const TMapPrediction& p) { return p.AreaUnwarded(1); },
     .Rule = [](TMapCast& c) { c.Rally(); }},
    {.Id = spEagleEye,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.EffectOnEach(c.P(2), [&](TEffectBuilder& e, const TUnit&) {
                 // The effect lasts P(2). Sight rises by P(0) plus Percent(P(1), L), which grows
                 // with the caster's level.
                 e.Add(SIGHT, Percent(c.P(1), c.L) + c.P(0));
             });
             c.RecomputeOwnerSight();
         },
     .Announce = 1},
    {.Id = spBloodlust,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.EffectOnEach(c.LP(4), [&](TEffectBuilder& e, const TUnit& u) {
                 const int64_t hitPoints = ValueOf(u, HITPOINTS), morale = ValueOf(u, StatMorale);
                 // Attack and counterattack rise by a fixed 3, action points rise by P(0) and
                 // sight becomes P(1). Hit points and morale are scaled to P(2) and P(3) percent
                 // through the effect's deltas, all for LP(4).
                 e.Add(ATTACK, 3)
                     .Add(COUNTERATTACK, 3)
                     .Add(ACTIONPOINTS, c.P(0))
                     .Become(SIGHT, c.P(1))
                     .Add(HITPOINTS, Percent(hitPoints, c.P(2)) - hitPoints)
                     .AddMorale(Percent(morale, c.P(3)) - morale);
             });
             // Sight is recomputed because the effect sets sight.
             c.RecomputeOwnerSight();
         }},
    {.Id = spMagicMissile,
     .Look = lookMissile,
     .Predict = [](const TMapPrediction& p) { return p.Damage(0); },
     .Rule = Bolt},
    {.Id = spAcidBolt, .Look = lookMissile, .Predict = BoltWithLevel, .Rule = Bolt},
    {.Id = spFrostBolt, .Look = lookMissile, .Predict = BoltWithLevel, .Rule = Bolt},
    {.Id = spChainLightning,
     .Look = lookMissile,
     .Predict = [](const TMapPrediction& p) { return p.Units.size() != 1 && p.Any(); },
     .Rule =
         [](TMapCast& c) {
             // The total covers every unit on the cell, immune ones included. It is summed before
             // any unit is hurt.
             int64_t total = 0;
             for (const TUnit* u : c.Units)
                 total += ValueOf(*u, ATTACK);
             c.ForEachTarget([&](TUnit& u) {
                 // A target's damage rests on the attack of the others: with attacks 5, 7 and 8
                 // the total is 20, and the unit with 7 counts 13.
                 const int64_t others = total - ValueOf(u, ATTACK);
                 // The terms are a random part below P(1)*others scaled down by 100, a
                 // morale-weighted share of others taken at P(0), and the target's defence at P(2)
                 // percent subtracted. The predictor requires any unit count but one, and an empty
                 // cell fails Any.
                 const int64_t amount = c.RandomBelow(c.P(1) * others) / 100 +
                                        c.P(0) * others * ValueOf(c.Caster, StatMorale) / 100 / 50 -
                                        Percent(ValueOf(u, DEFENCE), c.P(2));
                 c.Damage(u, amount);
             });
         }},
    {.Id = spDivineAegis,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             // The caster's mana is set to P(0) once per cast, before any target is reached.
             c.Caster.AddMana(SaturateInt32(c.P(0) - ValueOf(c.Caster, MANA)));
             c.EffectOnEach(1, [&](TEffectBuilder& e, const TUnit& u) {
                 // Action points shift by P(1) minus the unit's maximum, and defence becomes P(2),
                 // for one turn.
                 e.Add(ACTIONPOINTS, c.P(1) - MaximumOf(u, ACTIONPOINTS)).Become(DEFENCE, c.P(2));
             });
         }},
    {.Id = spBlizzard,
     .Look = lookWideArea,
     .Predict = [](const TMapPrediction& p) { return p.AreaUnwarded(2); },
     .Rule = Slow,
     .Announce = 2},
    {.Id = spTerror,
     .Predict = [](const TMapPrediction& p) { return p.AreaFirst(1); },
     .Rule =
         [](TMapCast& c) {
             // Every non-immune unit in the 3 x 3 block is reached, whatever its side. Each one's
             // morale changes by P(0).
             c.ForArea(1, [&](const TReachedUnit& reached) {
                 if (reached.Unit.IsImmuneToSpell(c.ID))
                     return;
                 reached.Unit.ChangeMorale(SaturateInt32(c.P(0)));
                 c.Affected = true;
             });
         },
     .Announce = 1},
    {.Id = spRaiseDead, .Predict = Always, .Place = SummonForLevel},
    {.Id = spScatter, .Predict = Always, .Place = [](TMapCast& c) { c.Displace(); }},
    {.Id = spElementalWard,
     .Predict = [](const TMapPrediction& p) { return p.NoneHas(); },
     .Rule = Shield},
    {.Id = spCallWolves, .Predict = Always, .Place = SummonForLevel},
    {.Id = spDisarray,
     .Predict = [](const TMapPrediction& p) { return p.Contest(ATTACK, DEFENCE, true); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachContested(ATTACK, DEFENCE, [&](TUnit& u) {
                 TEffectBuilder e = c.Effect(u, c.LP(0) + 1);
                 // All three stats shift by N()-3 for LP(0)+1.
                 e.Add(ATTACK, c.N() - 3).Add(COUNTERATTACK, c.N() - 3).Add(DEFENCE, c.N() - 3);
                 c.Done(e);
             });
         }},
    {.Id = spWeb,
     .Look = lookMissile,
     .Predict = [](const TMapPrediction& p) { return p.Contest(ATTACK, DEFENCE); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachContested(ATTACK, DEFENCE, [&](TUnit& u) {
                 // Action points are set to P(2) at once.
                 u.AddActionPoints(SaturateInt32(c.P(2) - ValueOf(u, ACTIONPOINTS)));
                 // This is read again after the set above, so the effect's loss is measured from
                 // P(2), leaving P(3) percent of it for LP(4)+1.
                 const int64_t points = ValueOf(u, ACTIONPOINTS);
                 TEffectBuilder e = c.Effect(u, c.LP(4) + 1);
                 e.Add(ACTIONPOINTS, -(points - Percent(points, c.P(3))));
                 c.Done(e);
             });
         }},
    {.Id = spLightningStrike,
     .Predict = [](const TMapPrediction& p) { return p.Contest(ATTACK, DEFENCE); },
     .Rule =
         [](TMapCast& c) {
             c.ForEachContested(ATTACK, DEFENCE, [&](TUnit& u) {
                 const int64_t points = ValueOf(u, ACTIONPOINTS);
                 // Action points drop to P(2) percent of their value. Affected is set before the
                 // damage of (4-N())*(P(3)+L).
                 u.AddActionPoints(SaturateInt32(-(points - Percent(points, c.P(2)))));
                 c.Affected = true;
                 c.Damage(u, (4 - c.N()) * (c.P(3) + c.L));
             });
         }},
    {.Id = spDarkMending,
     .Predict =
         [](const TMapPrediction& p) {
             // Unlike most rows, the undead test here is a bit test on CreatureType, and the rule
             // below uses the same test.
             return p.First(
                 [](const TUnit& u) { return (u.CreatureType & UndeadCreatureType) != 0; });
         },
     .Rule =
         [](TMapCast& c) {
             c.ForEachTarget([&](TUnit& u) {
                 if ((u.CreatureType & UndeadCreatureType) == 0)
                     return;
                 // The healing grows with L and with 4-N(): P(0)*L*(4-N())/100.
                 u.AddHitPoints(SaturateInt32(c.P(0) * c.L * (4 - c.N()) / 100));
                 c.Affected = true;
             });
         }},
    {.Id = spInferno,
     .Look = lookMissile,
     .Predict =
         [](const TMapPrediction& p) {
             return p.Area(2, [&](const TUnit& u, int dx, int dy) {
                 // This is the same contest as Shatter, with both weight tables indexed by offset
                 // plus 2. Undead are excluded in both.
                 return !p.Immune(u) && u.CreatureType != UndeadCreatureType &&
                        p.Beat(ShatterAttackWeight[dx + 2][dy + 2] * ValueOf(p.Caster, ATTACK),
                               ShatterDefenceWeight[dx + 2][dy + 2] * ValueOf(u, DEFENCE), u);
             });
         },
     .Rule = [](TMapCast& c) { c.Shatter(); },
     .Announce = 2},
    {.Id = spDoppelganger, .Predict = Always, .Place = [](TMapCast& c) { c.FillWithCopies(); }},
    {.Id = spGale,
     .Look = lookBeam,
     .Predict = [](const TMapPrediction& p) { return p.Contest(ATTACK, DEFENCE); },
     .Rule = [](TMapCast& c) { c.Push(); }},
    {.Id = spCloakOfMist,
     .Predict = FirstUnit,
     .Rule =
         [](TMapCast& c) {
             c.EffectOnEach(c.LP(2) + 1, [&](TEffectBuilder& e, const TUnit&) {
                 // Sight becomes P(0) and defence rises by P(1) for LP(2)+1.
                 e.Become(SIGHT, c.P(0)).Add(DEFENCE, c.P(1));
             });
             // Sight is recomputed once, after every target has its effect.
             c.RecomputeOwnerSight();
         },
     .Announce = -1},
    {.Id = spSummonDrake, .Place = SummonAtLevel},
    {.Id = spLightningBolt,
     .Look = lookMissile,
     .Predict = [](const TMapPrediction& p) { return p.Any(); },
     .Rule =
         [](TMapCast& c) {
             // Each target takes a fixed P(0)+LP(1) plus a random part below LP(2).
             c.ForEachTarget(
                 [&](TUnit& u) { c.Damage(u, c.P(0) + c.LP(1) + c.RandomBelow(c.LP(2))); });
         }},
    {.Id = spCallMilitia, .Look = lookMuster, .Predict = Always, .Place = SummonAtLevel},
};
// This fails the build unless the rows are in ID order from FirstMapSpell and there are exactly
// LastMapSpell of them.
static_assert(IsInIdOrder(Rows, FirstMapSpell) && std::size(Rows) == LastMapSpell);

} // namespace

// The span views a constexpr array with static storage, so it stays valid for the whole run.
std::span<const TSpellEntry> MapSpellEntries() {
    return Rows;
}

} // namespace GameData
