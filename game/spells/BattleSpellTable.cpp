// The battle spells' rows: each spell's contest and its effect once it takes hold.
#include "game/spells/BattleCast.h"
#include "game/spells/SpellTable.h"

#include <algorithm>

namespace GameData {

namespace {

// value x Pk / 100.
int64_t Share(const Data2::TSpellPrototype& spell, int k, int64_t value) {
    // E.g. a level of 6 with a parameter of 150 gives 9.
    return Percent(value, SpellParam(spell, k));
}

TBattleContest LevelAgainstLevel(const Data2::TSpellPrototype& spell, TUnit& caster,
                                 const TUnit& target) {
    return {Share(spell, 1, caster.Effective.Level()), Share(spell, 2, target.Effective.Level())};
}

TBattleContest AttackAgainstDefence(const Data2::TSpellPrototype& spell, TUnit& caster,
                                    const TUnit& target) {
    return {Share(spell, 1, caster.Effective.Value(ATTACK)),
            Share(spell, 2, target.Effective.Value(DEFENCE))};
}

// A mark with no change of its own: the effect is what counts.
void MarkOnly(TBattleCast& c) {
    // Spell Shield, Confusion and Warding Sign use this: no figure changes, and only the applied
    // effect is left on the target.
    c.Effect().Apply();
}

// Haste passes a duration of 1 and Swiftness 0. Both raise the action points' value and base by
// the same LP(2) + P(1).
void Hasten(TBattleCast& c, int32_t duration) {
    const int64_t n = c.LP(2) + c.P(1);
    c.Effect(duration).Add(ACTIONPOINTS, n).AddBase(ACTIONPOINTS, n).Apply();
}

// The target's attack and counterattack fall to the parameter's percentage and the
// next one's.
TEffectBuilder Weakened(TBattleCast& c, int attackParam) {
    TEffectBuilder effect = c.Effect();
    effect.Become(ATTACK, Percent(c.Value(ATTACK), c.P(attackParam)))
        .Become(COUNTERATTACK, Percent(c.Value(COUNTERATTACK), c.P(attackParam + 1)));
    // The builder is returned unapplied, so Stone Ward, Shatter Armour and Crushing Blow can chain
    // their own changes before the single Apply.
    return effect;
}

void Zap(TBattleCast& c) {
    // Frostbite and Lightning Bolt share this damage: RandomBelow(LP(2)) + LP(2) + P(1).
    c.Damage(c.RandomBelow(c.LP(2)) + c.LP(2) + c.P(1));
}

// Each row pairs a spell ID with an optional Look, Roll, Effect and Draws. RollSpellSuccess treats
// a missing Roll as ContestSucceeds. ApplyBattleSpell runs nothing for a missing Effect, as with
// Phantom Guise, but still grants the cast experience. SpellMayDraw reports Draws.
constexpr TSpellEntry Rows[] = {
    {.Id = spBattleHealing,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             t.AddHitPoints(SaturateInt32(c.LP(2) + c.P(1)));
         }},
    {.Id = spBattleStoneSkin,
     .Effect =
         [](TBattleCast& c) {
             c.Effect().Add(DEFENCE, c.LP(2) + c.P(1)).Add(COUNTERATTACK, c.LP(4) + c.P(3)).Apply();
         }},
    {.Id = spBattleBlessing,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             c.Effect().Add(ATTACK, c.LP(2) + c.P(1)).Apply();
             t.ChangeMorale(SaturateInt32(c.LP(3)));
         }},
    {.Id = spBattleHaste, .Effect = [](TBattleCast& c) { Hasten(c, 1); }},
    {.Id = spBattleWrath,
     .Roll =
         [](const Data2::TSpellPrototype& spell, TUnit& caster, const TUnit& target) {
             // The caster spends morale on it first.
             caster.SpendEffectiveMorale(SpellParam(spell, 5));
             // Morale is spent before it is read, so the caster's contest value uses the morale
             // left after paying SpellParam 5.
             return TBattleContest{Share(spell, 1, caster.Effective.Morale()),
                                   Share(spell, 2, target.Effective.Value(DEFENCE))};
         },
     .Effect = [](TBattleCast& c) { c.Damage(c.LP(4) + c.P(3)); }},
    {.Id = spBattleBerserkRage,
     .Effect =
         [](TBattleCast& c) {
             // The defence change is minus (defence − P(3) percent of it), which leaves P(3)
             // percent: e.g. defence 30 with P(3) 40 adds −18 and leaves 12.
             c.Effect()
                 .Add(ATTACK, c.LP(2) + c.P(1))
                 .Add(DEFENCE, -(c.Value(DEFENCE) - Percent(c.Value(DEFENCE), c.P(3))))
                 .Apply();
         }},
    {.Id = spBattleBattleCry,
     .Roll =
         [](const Data2::TSpellPrototype&, TUnit& caster, const TUnit& target) {
             // The target's morale counts one lower than it is.
             return TBattleContest{caster.Effective.Morale(), target.Effective.Morale() - 1};
         },
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             t.ChangeMorale(SaturateInt32(c.LP(1)));
         }},
    {.Id = spBattleEarthquake,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             const int64_t ap = c.Value(ACTIONPOINTS);
             // The points added are the new amount minus Value(ACTIONPOINTS): e.g. 20 points with
             // P(1) 4, L 3 and P(2) 50 give (1 × 20) × 50 / 100 = 10, so −10 is added.
             t.AddActionPoints(SaturateInt32(Percent((c.P(1) - c.L) * ap, c.P(2)) - ap));
         }},
    {.Id = spBattlePacify,
     .Roll =
         [](const Data2::TSpellPrototype& spell, TUnit& caster, const TUnit& target) {
             // A target that is not living makes Pacify fail outright.
             if (!IsLiving(target))
                 return ContestFails;
             return TBattleContest{Share(spell, 1, caster.Effective.Level()),
                                   Share(spell, 2, target.Effective.Value(DEFENCE))};
         },
     .Effect =
         [](TBattleCast& c) {
             // Adding P(3) minus the current attack, and P(4) minus the current counterattack,
             // lands both on those parameters whatever they were.
             c.Effect()
                 .Add(ATTACK, c.P(3) - c.Value(ATTACK))
                 .Add(COUNTERATTACK, c.P(4) - c.Value(COUNTERATTACK))
                 .Apply();
         }},
    {.Id = spBattleTurnUndead,
     .Roll =
         [](const Data2::TSpellPrototype& spell, TUnit& caster, const TUnit& target) {
             return IsUndead(target) ? LevelAgainstLevel(spell, caster, target) : ContestFails;
         },
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // Besides the Roll's IsUndead test, the effect needs CreatureType to equal
             // UndeadCreatureType and must win a second contest: ScaledForPlayer of LP(1) against
             // the target's level at P(2) percent. Only then is the target dealt Value(HITPOINTS)
             // + P(3) and the caster's mana set to P(4). A lost second contest leaves both
             // untouched.
             if (t.CreatureType == UndeadCreatureType &&
                 c.Contest(ScaledForPlayer(c.Caster, c.LP(1)),
                           ScaledForPlayer(t, Percent(t.Effective.Level(), c.P(2))))) {
                 c.Damage(c.Value(HITPOINTS) + c.P(3));
                 c.SetPool(c.Caster, MANA, c.P(4));
             }
         },
     .Draws = true},
    {.Id = spBattleSpellShield, .Effect = MarkOnly},
    {.Id = spBattleWitheringTouch,
     .Roll = LevelAgainstLevel,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // Only the target's own hit points above P(3) are cut down to it; lower ones stay.
             if (t.Own.Value(HITPOINTS) > c.P(3))
                 c.SetOwn(t, HITPOINTS, c.P(3));
         }},
    {.Id = spBattleFireBolt,
     .Look = lookTurnedMissile,
     .Roll = AttackAgainstDefence,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // Undead take RandomBelow(LP(4)) + P(3); every other creature type takes
             // RandomBelow(LP(6)) + P(5).
             if (t.CreatureType == UndeadCreatureType)
                 c.Damage(c.RandomBelow(c.LP(4)) + c.P(3));
             else
                 c.Damage(c.RandomBelow(c.LP(6)) + c.P(5));
         },
     .Draws = true},
    {.Id = spBattleFrostbite, .Look = lookMissile, .Effect = Zap, .Draws = true},
    {.Id = spBattleIronSkin,
     .Effect = [](TBattleCast& c) { c.Effect().Add(DEFENCE, c.LP(2) + c.P(1)).Apply(); }},
    {.Id = spBattleShroud,
     .Roll = AttackAgainstDefence,
     .Effect =
         [](TBattleCast& c) {
             // A level of 0 would divide by 0: the level counts as at least 1.
             const int64_t divisor = std::max<int64_t>(c.L, 1) * 100;
             // Unlike Percent, this also divides the attack by the level: e.g. attack 40, P(3) 50
             // and L 2 give 40 × 50 / 200 = 10.
             c.Effect()
                 .Become(ATTACK, c.Value(ATTACK) * c.P(3) / divisor)
                 .Become(COUNTERATTACK, Percent(c.Value(COUNTERATTACK), c.P(4)))
                 .Apply();
         }},
    {.Id = spBattleSearingBolt,
     .Look = lookMissile,
     .Roll = AttackAgainstDefence,
     .Effect =
         [](TBattleCast& c) {
             c.Damage(c.RandomBelow(c.LP(5)) + c.LP(4) + c.P(3));
             // Defence drops by LP(6) only after the damage is dealt.
             c.Effect().Add(DEFENCE, -c.LP(6)).Apply();
         },
     .Draws = true},
    {.Id = spBattleMeteor,
     .Look = lookMeteor,
     .Effect =
         [](TBattleCast& c) {
             // The damage, LP(1) less P(2) percent of defence, is read before the same cast lowers
             // defence. Then defence and action points become P(3) and P(4) percent of themselves.
             c.Damage(c.LP(1) - Percent(c.Value(DEFENCE), c.P(2)));
             c.Effect()
                 .Become(DEFENCE, Percent(c.Value(DEFENCE), c.P(3)))
                 .Become(ACTIONPOINTS, Percent(c.Value(ACTIONPOINTS), c.P(4)))
                 .Apply();
         }},
    {.Id = spBattleLightningBeam,
     .Look = lookPiercingBeam,
     .Effect =
         [](TBattleCast& c) {
             c.Damage(c.RandomBelow(c.LP(3)) + c.LP(2) + c.P(1));
             c.Effect().Add(COUNTERATTACK, -c.LP(4)).Apply();
         },
     .Draws = true},
    {.Id = spBattleLifeDrain,
     .Roll = [](const Data2::TSpellPrototype&, TUnit&,
                const TUnit& target) { return IsLiving(target) ? ContestSucceeds : ContestFails; },
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // The caster is healed by what Damage actually added to Dealt during this cast, not
             // by LP(1) itself.
             const int64_t before = c.Dealt;
             c.Damage(c.LP(1));
             c.Caster.AddHitPoints(SaturateInt32(c.Dealt - before));
             t.ChangeMorale(SaturateInt32(-c.LP(4)));
             c.Effect().Add(ATTACK, -c.LP(2)).Add(COUNTERATTACK, -c.LP(3)).Apply();
         }},
    {.Id = spBattleManaBurn,
     .Roll = LevelAgainstLevel,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             c.SetPool(t, MANA, 0);
         }},
    {.Id = spBattleMeditation,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // The mana pool is filled to the target's mana at its level, and the action point
             // pool is emptied.
             c.SetPool(t, MANA, t.Effective.AtLevel(MANA));
             c.SetPool(t, ACTIONPOINTS, 0);
         }},
    {.Id = spBattlePolymorph,
     .Roll =
         [](const Data2::TSpellPrototype& spell, TUnit& caster, const TUnit& target) {
             return IsLiving(target) ? LevelAgainstLevel(spell, caster, target) : ContestFails;
         },
     .Effect = [](TBattleCast& c) { c.Transform(); }},
    {.Id = spBattleTaunt, .Effect = [](TBattleCast& c) { c.Decoy(); }},
    {.Id = spBattleCurse,
     .Roll = AttackAgainstDefence,
     .Effect =
         [](TBattleCast& c) {
             c.Effect()
                 .Add(ATTACK, -(c.LP(4) + c.P(3)))
                 .Add(COUNTERATTACK, -(c.LP(6) + c.P(5)))
                 .Apply();
         }},
    {.Id = spBattleSanctuary,
     .Effect =
         [](TBattleCast& c) {
             // Attack and counterattack fall by the same LP(4) + P(3) while defence rises.
             c.Effect()
                 .Add(DEFENCE, c.LP(2) + c.P(1))
                 .Add(ATTACK, -(c.LP(4) + c.P(3)))
                 .Add(COUNTERATTACK, -(c.LP(4) + c.P(3)))
                 .Apply();
         }},
    {.Id = spBattleDemoralize,
     .Effect =
         [](TBattleCast& c) {
             c.Effect()
                 .AddMorale(-c.LP(1))
                 .Add(ATTACK, -(c.LP(3) + c.P(2)))
                 .Add(COUNTERATTACK, -(c.LP(5) + c.P(4)))
                 .Add(ACTIONPOINTS, c.LP(6))
                 .Apply();
         }},
    {.Id = spBattleEnervate,
     .Roll =
         [](const Data2::TSpellPrototype& spell, TUnit& caster, const TUnit& target) {
             // Enervate fails on undead; otherwise it is a contest of attack against defence.
             return IsUndead(target) ? ContestFails : AttackAgainstDefence(spell, caster, target);
         },
     .Effect =
         [](TBattleCast& c) {
             const int64_t k1 = c.LP(4);
             const int64_t k2 = c.LP(5);
             // Attack and counterattack become (P(3) − LP(4)) × value at P(6) percent: e.g. P(3)
             // 10, LP(4) 2, P(6) 10 and attack 40 give 8 × 40 × 10 / 100 = 32.
             c.Effect()
                 .Become(ATTACK, Percent((c.P(3) - k1) * c.Value(ATTACK), c.P(6)))
                 .Become(COUNTERATTACK, Percent((c.P(3) - k1) * c.Value(COUNTERATTACK), c.P(6)))
                 .Apply();
             const int64_t hp = c.Value(HITPOINTS);
             // Hit points lose all but (P(3) − LP(5)) × hp at P(6) percent, the same form as above
             // with LP(5).
             c.Damage(hp - Percent((c.P(3) - k2) * hp, c.P(6)));
         }},
    {.Id = spBattleIceLance,
     .Look = lookFireball,
     .Roll = AttackAgainstDefence,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             t.AddActionPoints(SaturateInt32(-c.LP(3)));
             c.Damage(c.LP(4));
             c.Effect().Add(COUNTERATTACK, -c.LP(5)).Apply();
         }},
    {.Id = spBattleDeepSleep,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             TCombatantSlot& command = c.Battle.Slots[c.Battle.SlotOfUnit(&t)];
             // Only a command aimed at the caster's slot is cancelled; a command aimed elsewhere
             // goes ahead. Occupied is kept.
             if (command.TargetSlot == c.CasterSlot)
                 command = {command.Occupied, bcNone, -1, -1};
         }},
    {.Id = spBattleSpiritBarrage,
     .Look = lookBarrage,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // The morale gap decides who is hurt. A caster with less morale than the target takes
             // LP(1) × gap at P(2) percent itself, e.g. 3 against 5 gives a gap of 2. Otherwise
             // the target takes P(1) percent of its level times the gap at P(2) percent, and equal
             // morale deals 0.
             const int64_t d = int64_t(c.Caster.Effective.Morale()) - t.Effective.Morale();
             if (d < 0) {
                 const int64_t amount = Percent(c.LP(1) * -d, c.P(2));
                 if (amount > 0)
                     c.Caster.TakeDamage(SaturateInt32(amount));
             } else {
                 c.Damage(Percent(Percent(t.Effective.Level(), c.P(1)) * d, c.P(2)));
             }
         }},
    {.Id = spBattleRefresh,
     .Effect =
         [](TBattleCast& c) {
             // The caster's action points are read before they are reset to P(3), so hit points
             // and mana gain P(1) and P(2) percent of the points held before.
             const int64_t ap = c.Caster.Effective.Value(ACTIONPOINTS);
             c.Caster.AddHitPoints(SaturateInt32(Percent(ap, c.P(1))));
             c.Caster.AddMana(SaturateInt32(Percent(ap, c.P(2))));
             c.SetOwn(c.Caster, ACTIONPOINTS, c.P(3));
         }},
    {.Id = spBattleSlumber,
     .Roll = LevelAgainstLevel,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             c.SetOwn(t, ACTIONPOINTS, c.P(3));
         }},
    {.Id = spBattleManaDrain,
     .Look = lookDrain,
     .Roll =
         [](const Data2::TSpellPrototype& spell, TUnit& caster, const TUnit& target) {
             return TBattleContest{Share(spell, 1, caster.Effective.Value(ATTACK)),
                                   Share(spell, 2, target.Effective.Morale())};
         },
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // A drain takes no more than the target holds.
             const int64_t mana = c.Value(MANA);
             // E.g. 40 mana with L 3 and P(3) 50 gives 60, capped to the 40 held. The caster gains
             // exactly what the target loses.
             const int64_t amount = std::min(mana, Percent(mana * c.L, c.P(3)));
             t.AddMana(SaturateInt32(-amount));
             c.Caster.AddMana(SaturateInt32(amount));
         }},
    {.Id = spBattleStoneForm,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // Defence rises by P(2) percent of the level plus P(1), and action points become P(3)
             // percent of themselves.
             c.Effect()
                 .Add(DEFENCE, Percent(t.Effective.Level(), c.P(2)) + c.P(1))
                 .Become(ACTIONPOINTS, Percent(c.Value(ACTIONPOINTS), c.P(3)))
                 .Apply();
         }},
    {.Id = spBattleConfusion, .Effect = MarkOnly},
    {.Id = spBattleAuraOfCourage,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // Morale changes by the caster's morale minus P(1), so a caster with morale below
             // P(1) lowers the target's morale.
             t.ChangeMorale(SaturateInt32(c.Caster.Effective.Morale() - c.P(1)));
         }},
    {.Id = spBattleSwiftness, .Effect = [](TBattleCast& c) { Hasten(c, 0); }},
    {.Id = spBattleBloodlust,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // Hit points become P(3) percent of themselves. Morale becomes P(4) percent of
             // itself, added as the difference from the current morale.
             c.Effect()
                 .Add(ATTACK, c.P(1))
                 .Add(COUNTERATTACK, c.P(2))
                 .Add(ACTIONPOINTS, c.P(5))
                 .Become(HITPOINTS, Percent(c.Value(HITPOINTS), c.P(3)))
                 .AddMorale(Percent(t.Effective.Morale(), c.P(4)) - t.Effective.Morale())
                 .Apply();
         }},
    {.Id = spBattleMagicMissile,
     .Look = lookMissile,
     .Effect = [](TBattleCast& c) { c.Blow(); },
     .Draws = true},
    {.Id = spBattleAcidBolt,
     .Look = lookMissile,
     .Effect =
         [](TBattleCast& c) {
             // The defence cut follows only a blow that returns more than 0.
             if (c.Blow() > 0)
                 c.Effect().Add(DEFENCE, -c.LP(3)).Apply();
         },
     .Draws = true},
    {.Id = spBattleFrostBolt,
     .Look = lookMissile,
     .Effect =
         [](TBattleCast& c) {
             // After a landed blow, attack keeps (9 − LP(3)) tenths: e.g. LP(3) 2 and attack 40
             // give 7 × 40 / 10 = 28. The counterattack is cut the same way with LP(4).
             if (c.Blow() > 0)
                 c.Effect()
                     .Become(ATTACK, (9 - c.LP(3)) * c.Value(ATTACK) / 10)
                     .Become(COUNTERATTACK, (9 - c.LP(4)) * c.Value(COUNTERATTACK) / 10)
                     .Apply();
         },
     .Draws = true},
    {.Id = spBattleShatterArmour,
     .Effect =
         [](TBattleCast& c) {
             // The damage is P(1) percent of defence, read before the effect sets defence to P(4).
             // Attack and counterattack become P(2) and P(3) percent of themselves.
             c.Damage(Percent(c.Value(DEFENCE), c.P(1)));
             Weakened(c, 2).Become(DEFENCE, c.P(4)).Apply();
         }},
    {.Id = spBattleTimeStop,
     .Effect =
         [](TBattleCast& c) {
             // Every living slot but the caster's, its allies included, has its action point pool
             // emptied; the caster keeps its points but loses all mana.
             for (int slot = 0; slot < BattleSlotCount; ++slot)
                 if (slot != c.CasterSlot && c.Battle.IsSlotAlive(slot))
                     c.SetPool(*c.Battle.UnitAt(slot), ACTIONPOINTS, 0);
             c.SetPool(c.Caster, MANA, 0);
         }},
    {.Id = spBattleStoneWard,
     .Effect = [](TBattleCast& c) { Weakened(c, 1).Add(DEFENCE, c.P(3)).Apply(); }},
    {.Id = spBattleRally,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             t.ChangeMorale(SaturateInt32(c.P(1)));
             c.Effect().Add(ATTACK, c.P(2)).Add(COUNTERATTACK, c.P(3)).Apply();
         }},
    {.Id = spBattleDarkPact,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             t.ChangeMorale(SaturateInt32(-c.P(1)));
             c.Damage(c.P(5));
             c.Effect().Add(ATTACK, c.P(2)).Add(COUNTERATTACK, c.P(3)).Add(DEFENCE, c.P(4)).Apply();
         }},
    {.Id = spBattleCrushingBlow,
     .Effect =
         [](TBattleCast& c) {
             c.Damage(Percent(c.Value(DEFENCE), c.P(1)));
             Weakened(c, 2).Apply();
         }},
    {.Id = spBattleWardingSign, .Effect = MarkOnly},
    {.Id = spBattlePurge,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // The own values are recalculated before the effective stats are rebuilt from them.
             t.Own.RecalcValues();
             t.RecalculateStats(true);
             c.SetPool(c.Caster, MANA, 0);
         }},
    {.Id = spBattleDisarray,
     .Roll = AttackAgainstDefence,
     .Effect =
         [](TBattleCast& c) {
             c.Effect()
                 .Add(ATTACK, -c.P(3))
                 .Add(COUNTERATTACK, -c.P(4))
                 .Add(DEFENCE, -c.P(5))
                 .Apply();
         }},
    {.Id = spBattleWeb,
     .Look = lookMissile,
     .Roll = AttackAgainstDefence,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // A divisor of 0 or below would slow nothing down: the points stay as they are.
             const int64_t divisor = c.LP(3);
             // E.g. 12 action points with a divisor of 3 leave 4.
             if (divisor > 0)
                 c.SetPool(t, ACTIONPOINTS, c.Value(ACTIONPOINTS) / divisor);
             c.Effect().Add(DEFENCE, -c.P(4)).Apply();
         }},
    {.Id = spBattleLightningStrike,
     .Roll = AttackAgainstDefence,
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             // Action points drop to P(3) percent before the damage is dealt.
             c.SetPool(t, ACTIONPOINTS, Percent(c.Value(ACTIONPOINTS), c.P(3)));
             c.Damage(c.LP(5) + c.P(4));
         }},
    {.Id = spBattleDarkMending,
     .Roll = [](const Data2::TSpellPrototype&, TUnit&,
                const TUnit& target) { return IsUndead(target) ? ContestSucceeds : ContestFails; },
     .Effect =
         [](TBattleCast& c) {
             TUnit& t = *c.Target;
             t.AddHitPoints(SaturateInt32(c.LP(1)));
         }},
    {.Id = spBattleInferno,
     .Look = lookMissile,
     .Roll = AttackAgainstDefence,
     .Effect =
         [](TBattleCast& c) {
             const int64_t k1 = c.LP(3);
             const int64_t k2 = c.LP(4);
             const int64_t k3 = c.LP(5);
             c.Effect()
                 .Become(ATTACK, (9 - k1) * c.Value(ATTACK) / 10)
                 .Become(COUNTERATTACK, (9 - k2) * c.Value(COUNTERATTACK) / 10)
                 .Apply();
             const int64_t hp = c.Value(HITPOINTS);
             // E.g. 50 hit points with LP(5) 1 keep 8 × 50 / 10 = 40, so the target takes 10
             // damage.
             c.Damage(hp - (9 - k3) * hp / 10);
         }},
    {.Id = spBattlePhantomGuise},
    {.Id = spBattleGale,
     .Look = lookBeam,
     .Roll = AttackAgainstDefence,
     .Effect =
         [](TBattleCast& c) {
             c.Damage(c.RandomBelow(c.LP(5)) + c.LP(4) + c.P(3));
             c.Effect().Add(ATTACK, -c.LP(6)).Add(COUNTERATTACK, -c.LP(7)).Apply();
         },
     .Draws = true},
    {.Id = spBattleDiscord,
     .Roll = LevelAgainstLevel,
     .Effect = [](TBattleCast& c) { c.Discord(); },
     .Draws = true},
    {.Id = spBattleWordOfDeath,
     .Roll = LevelAgainstLevel,
     .Effect =
         [](TBattleCast& c) {
             // Mana is zeroed before the target is dealt damage equal to its Value(HITPOINTS).
             c.SetPool(c.Caster, MANA, 0);
             c.Damage(c.Value(HITPOINTS));
         }},
    {.Id = spBattleLightningBolt, .Look = lookMissile, .Effect = Zap, .Draws = true},
    {.Id = spBattleDoppelganger, .Effect = [](TBattleCast& c) { c.CopyCaster(); }, .Draws = true},
};
// The build fails unless the rows are in ID order from FirstBattleSpell, as IsInIdOrder judges,
// and there are exactly as many rows as IDs from FirstBattleSpell to LastBattleSpell. A new battle
// spell ID therefore needs a row in its place.
static_assert(IsInIdOrder(Rows, FirstBattleSpell) &&
              std::size(Rows) == LastBattleSpell - FirstBattleSpell + 1);

} // namespace

// The rows are a constexpr table that lives for the whole program, so the span stays valid.
std::span<const TSpellEntry> BattleSpellEntries() {
    return Rows;
}

} // namespace GameData
