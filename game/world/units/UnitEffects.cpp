#include "game/world/data/LoadedGlobalData.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace GameData {

namespace {

constexpr int FixedMoraleCreatureType = 4;

// Immunities: skills that ward off spells below a level (or all), effects that ward
// off every spell or those cast in the second battle phase.
constexpr int skWardBelowLevel3 = 45;
constexpr int skWardBelowLevel5 = 46;
constexpr int skWardBelowLevel7 = 47;
constexpr int skWardAll = 48;
constexpr int32_t WardAllEffects[] = {11, 75, 44};
constexpr int32_t WardPhase2Effects[] = {49, 114};
constexpr int WardedPhase = 2;

bool IsSpellKind(int32_t kind) {
    return kind >= ekFirstSpell && kind <= ekLastSpell;
}

bool IsBattleSpellKind(int32_t kind) {
    return kind >= ekFirstBattleSpell && kind <= ekLastSpell;
}

// Hands add the effects a recompute counts, in its order: of a spell kind only the newest.
template <class TEffects, class TAdd>
void ForEachCountedEffect(const TEffects& effects, TAdd add) {
    // Most units carry one effect or none, which needs no check for a newer one.
    const int count = effects.Count();
    if (count <= 1) {
        if (count == 1)
            add(*effects[0]);
        return;
    }
    std::bitset<ekLastSpell + 1> counted;
    for (int i = count - 1; i >= 0; --i) {
        const TAfterEffect& effect = *effects[i];
        if (IsSpellKind(effect.Kind)) {
            if (counted[size_t(effect.Kind)])
                continue;
            counted[size_t(effect.Kind)] = true;
        }
        add(effect);
    }
}

// The recompute of a unit with these effects and prototype (see RecalculateStats);
// whether it clamped and kept the own record, giving up no excess.
bool Recompute(TUnitStats& own, TUnitStats& effective,
               const Data::TObjectList<TAfterEffect>& effects,
               const Data2::TUnitPrototype* prototype, bool clamp) {
    effective = own;
    ForEachCountedEffect(
        effects, [&effective](const TAfterEffect& effect) { effective.AddStats(effect.Delta); });
    bool keptOwn = clamp;
    if (clamp) {
        for (const TUnitStat rating :
             {ACTIONPOINTS, HITPOINTS, MANA, ATTACK, COUNTERATTACK, DEFENCE, SIGHT})
            effective.Value(rating) = std::max<int16_t>(effective.Value(rating), 0);
        effective.Morale() = std::clamp<int16_t>(effective.Morale(), 0, 100);
        // The excess goes from both records, so the effective one stays own plus effects.
        for (const TUnitStat pool : {HITPOINTS, MANA, ACTIONPOINTS}) {
            const int16_t maximum = effective.AtLevel(pool);
            const int excess = effective.Value(pool) - maximum;
            if (excess > 0) {
                own.Value(pool) = SaturateWord(int64_t(own.Value(pool)) - excess);
                effective.Value(pool) = maximum;
                keptOwn = false;
            }
        }
    }
    if (prototype && prototype->CreatureType == FixedMoraleCreatureType)
        effective.Morale() = SaturateWord(Data2::GameConstant(Data2::gcDefaultMorale));
    return keptOwn;
}

} // namespace

void TUnit::RecalculateStats(bool clamp) {
    FRecomputeKeptOwn = Recompute(Own, Effective, Effects, Prototype, clamp);
    FRecomputed = FRecomputeKeptOwn;
}

void TUnit::NoteRestored(bool recomputed) {
    FRecomputed = recomputed;
    if (recomputed)
        FRecomputeKeptOwn = true;
}

void TUnit::CheckRecomputed() const {
#ifndef NDEBUG
    if (!FRecomputed)
        return;
    TUnitStats own = Own;
    TUnitStats effective{};
    const bool keptOwn = Recompute(own, effective, Effects, Prototype, true);
    if (!keptOwn || std::memcmp(&own, &Own, sizeof own) != 0 ||
        std::memcmp(&effective, &Effective, sizeof effective) != 0) {
        std::fprintf(stderr,
                     "Unit %u (%s): its statistics are not what a recompute makes of them.\n",
                     unsigned(ID), Name.c_str());
        std::abort();
    }
#endif
}

std::array<int16_t, 2> TUnit::RecomputedWords(int first, int second) const {
    // Summed as AddStats sums, saturating at every effect; both in one walk of the effects.
    int32_t a = Own.Words[first];
    int32_t b = Own.Words[second];
    ForEachCountedEffect(Effects, [&a, &b, first, second](const TAfterEffect& effect) {
        a = std::clamp<int32_t>(a + effect.Delta.Words[first], INT16_MIN, INT16_MAX);
        b = std::clamp<int32_t>(b + effect.Delta.Words[second], INT16_MIN, INT16_MAX);
    });
    return {int16_t(a), int16_t(b)};
}

void TUnit::RecomputeMoraleAndLostHitPoints() {
    // Fewer own hit points than at a recompute that gave up no excess give up none either:
    // each step of the sum and the clamp keeps the order.
    const auto [hitPoints, morale] = RecomputedWords(swFirstStat + 4 * HITPOINTS, swMorale);
    Effective.Value(HITPOINTS) = std::max<int16_t>(hitPoints, 0);
    SetRecomputedMorale(morale);
}

void TUnit::RecomputeMorale() {
    SetRecomputedMorale(RecomputedWord(swMorale));
}

void TUnit::SetRecomputedMorale(int16_t sum) {
    Effective.Morale() = std::clamp<int16_t>(sum, 0, 100);
    if (Prototype && Prototype->CreatureType == FixedMoraleCreatureType)
        Effective.Morale() = SaturateWord(Data2::GameConstant(Data2::gcDefaultMorale));
}

void TUnit::AddEffect(std::unique_ptr<TAfterEffect> effect) {
    Effects.Add(effect.release());
    RecalculateStats(true);
}

void TUnit::RemoveEffectsOfKind(int32_t kind) {
    for (int i = Effects.Count() - 1; i >= 0; --i)
        if (Effects[i]->Kind == kind)
            Effects.Delete(i);
    RecalculateStats(true);
}

void TUnit::ClearEffects() {
    Effects.Clear();
    RecalculateStats(true);
}

bool TUnit::HasEffect(int32_t kind) const {
    for (const TAfterEffect* effect : Effects)
        if (effect->Kind == kind)
            return true;
    return false;
}

void TUnit::MarkEffectsRenewed() {
    for (TAfterEffect* effect : Effects)
        effect->Renewed = 1;
}

void TUnit::DropUnrenewedEffects(std::vector<std::unique_ptr<TAfterEffect>>* spares) {
    for (int i = Effects.Count() - 1; i >= 0; --i) {
        TAfterEffect& effect = *Effects[i];
        if (effect.Renewed) {
            effect.Renewed = 0;
        } else if (effect.Kind == ekLeavesGroup) {
            if (Owner)
                Owner->TakeOutOfGroup(*this);
        } else if (spares) {
            std::unique_ptr<TAfterEffect> spare(Effects.Extract(i));
            spares->push_back(std::move(spare));
            FRecomputed = false;
        } else {
            Effects.Delete(i);
            FRecomputed = false;
        }
    }
}

void TUnit::AgeEffects() {
    for (int i = Effects.Count() - 1; i >= 0; --i) {
        // Compared before the step down, so a stored duration of INT32_MIN cannot wrap.
        TAfterEffect& effect = *Effects[i];
        if (effect.Duration <= 1)
            Effects.Delete(i);
        else
            --effect.Duration;
    }
    RecalculateStats(false);
}

void TUnit::RemoveBattleEffects() {
    // Every battle effect goes, even past one that sends the unit away; the unit
    // leaves its group only once its statistics are whole again.
    bool leaves = false;
    for (int i = Effects.Count() - 1; i >= 0; --i) {
        const int32_t kind = Effects[i]->Kind;
        if (kind == ekLeavesGroup) {
            leaves = true;
            continue;
        }
        if (!IsBattleSpellKind(kind))
            continue;
        // A unit loaded while transformed has no saved prototype: it stays as it is.
        if (kind == ekTransformation && SavedPrototype) {
            Prototype = SavedPrototype;
            SavedPrototype = nullptr;
            Name.assign(Prototype->Name, strnlen(Prototype->Name, sizeof Prototype->Name));
        }
        Effects.Delete(i);
    }
    RecalculateStats(true);
    if (leaves && Owner)
        Owner->TakeOutOfGroup(*this);
}

bool TUnit::IsImmuneToSpell(int id) const {
    return IsImmuneToSpell(Data2::FindSpellByID(id));
}

bool TUnit::IsImmuneToSpell(const Data2::TSpellPrototype* spell) const {
    if (spell) {
        if ((HasSkill(skWardBelowLevel3) && spell->MinLevel < 3) ||
            (HasSkill(skWardBelowLevel5) && spell->MinLevel < 5) ||
            (HasSkill(skWardBelowLevel7) && spell->MinLevel < 7))
            return true;
    }
    if (HasSkill(skWardAll))
        return true;
    // One look at each effect: every cast of a simulated round asks.
    const bool phaseWarded = spell && spell->Phase == WardedPhase;
    const auto wards = [](const auto& kinds, int32_t kind) {
        return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
    };
    for (const TAfterEffect* effect : Effects)
        if (wards(WardAllEffects, effect->Kind) ||
            (phaseWarded && wards(WardPhase2Effects, effect->Kind)))
            return true;
    return false;
}

} // namespace GameData
