/*
 * Changes a unit's pools, morale, experience and level. Most changes write the own record and then
 * call RecalculateStats, which rebuilds the effective record from the own record plus the effects.
 * The frequent paths (spell costs and experience gains) instead patch only the words a recompute
 * would change; they rely on FRecomputed or FRecomputeKeptOwn from the last recompute, and
 * CheckRecomputed checks the result in debug builds. Gains end in LevelUp, and NewTurn regenerates
 * on the effective record and carries the differences back to the own record.
 */
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/units/Unit.h"

namespace GameData {

namespace {

constexpr int MoraleLimit = 100;
constexpr TUnitStat Pools[] = {HITPOINTS, MANA, ACTIONPOINTS};

} // namespace

void TUnit::AddToPool(TUnitStat pool, int32_t n) {
    int64_t change = n;
    if (change > 0) {
        // Only a gain is limited, to the room left below the level maximum and never below zero:
        // with a maximum of 30, a value of 25 and n of 10, the change is 5. A loss passes whole.
        const int64_t room = int64_t(Effective.AtLevel(pool)) - Effective.Value(pool);
        change = std::min(change, std::max<int64_t>(room, 0));
    }
    Own.Value(pool) = SaturateWord(Own.Value(pool) + change);
    RecalculateStats(true);
}

void TUnit::AddHitPoints(int32_t n) {
    AddToPool(HITPOINTS, n);
}

void TUnit::AddMana(int32_t n) {
    AddToPool(MANA, n);
}

void TUnit::AddActionPoints(int32_t n) {
    AddToPool(ACTIONPOINTS, n);
}

void TUnit::ChangeMorale(int32_t d) {
    ChangeOwnMorale(d);
    RecalculateStats(true);
}

void TUnit::ChangeOwnMorale(int32_t d) {
    const int64_t morale = Effective.Morale();
    // The change is clamped against the effective morale so that value stays within 0 to 100: at
    // 95, +10 becomes +5 and -120 becomes -95. The effective record is left stale, so callers must
    // recompute.
    const int64_t change = std::clamp<int64_t>(d, -morale, MoraleLimit - morale);
    Own.Morale() = SaturateWord(Own.Morale() + change);
    FRecomputed = false;
}

void TUnit::PaySpellCost(int32_t actionPoints, int32_t mana) {
    Own.Value(ACTIONPOINTS) = SaturateWord(int64_t(Own.Value(ACTIONPOINTS)) - actionPoints);
    Own.Value(MANA) = SaturateWord(int64_t(Own.Value(MANA)) - mana);
    // A full recompute is needed when the last one is not known to hold or when a refund could
    // lift a pool past its maximum.
    if (!FRecomputed || actionPoints < 0 || mana < 0) {
        RecalculateStats(true);
        return;
    }
    // Two pools that fall give up no excess: a recompute would change their words alone,
    // which clamp at 0. Every cast of every simulated plan pays.
    const auto [pointsLeft, manaLeft] =
        RecomputedWords(swFirstStat + 4 * ACTIONPOINTS, swFirstStat + 4 * MANA);
    Effective.Value(ACTIONPOINTS) = std::max<int16_t>(pointsLeft, 0);
    Effective.Value(MANA) = std::max<int16_t>(manaLeft, 0);
    CheckRecomputed();
}

void TUnit::SpendEffectiveMorale(int64_t amount) {
    // Only the effective morale drops. The next RecalculateStats rebuilds it from Own and the
    // effects, so the spend lasts only until then.
    Effective.Morale() = SaturateWord(std::max<int64_t>(0, Effective.Morale() - amount));
    FRecomputed = false;
}

int16_t TUnit::ExperienceAfterGain(int32_t amount, int32_t levelFactor) const {
    const int64_t gain = DivideTowardLimit(int64_t(amount) * levelFactor, Effective.Level());
    int64_t experience = Own.Experiences() + gain;
    // The cap never takes away what the unit has, so only a gain asks the player for it:
    // blows and spells gain nothing often.
    if (gain <= 0)
        return SaturateWord(experience);
    if (const TUnitPlayer* player = GetPlayer()) {
        const int maximumLevel = player->MaximumUnitLevel();
        // The cap is the experience for the player's maximum level, but never below what the unit
        // holds. With a threshold of 500, holding 480 and gaining 50 gives 500, while holding 520
        // stays at 520.
        if (maximumLevel > 0)
            experience =
                std::min(experience, std::max<int64_t>(Own.ExperienceForLevel(maximumLevel),
                                                       Own.Experiences()));
    }
    return SaturateWord(experience);
}

void TUnit::GainExperience(int32_t amount, int32_t levelFactor) {
    const int16_t experience = ExperienceAfterGain(amount, levelFactor);
    if (FRecomputed) {
        // The experience is neither clamped nor a pool: a recompute would change its word
        // alone, and nothing when it stays.
        if (experience != Own.Experiences()) {
            Own.Experiences() = experience;
            Effective.Experiences() = RecomputedExperiences();
        }
        CheckRecomputed();
    } else {
        Own.Experiences() = experience;
        RecalculateStats(true);
    }
    LevelUp();
}

void TUnit::GainFurtherExperience(int32_t amount, int32_t levelFactor) {
    // This needs only that the last recompute kept the own record, not that nothing changed since,
    // and it leaves FRecomputed as it is. Otherwise it takes the full path.
    if (!FRecomputeKeptOwn) {
        GainExperience(amount, levelFactor);
        return;
    }
    const int16_t experience = ExperienceAfterGain(amount, levelFactor);
    if (experience != Own.Experiences()) {
        Own.Experiences() = experience;
        Effective.Experiences() = RecomputedExperiences();
    }
    LevelUp();
}

bool TUnit::CanLevelUp() const {
    if (IsDead())
        return false;
    const int level = Effective.Level();
    // Every unit gains experience with each blow it deals or takes: when the curve never
    // falls, the next level's threshold alone tells, without the search of all levels.
    if (level >= 1 && level < MaxUnitLevel && Own.ExperienceBase() >= 0 &&
        Own.ExperienceDelta() >= 0)
        return Effective.Experiences() >= Own.ExperienceForLevel(level + 1);
    return Own.LevelForExperience(Effective.Experiences()) > level;
}

void TUnit::LevelUp() {
    if (!CanLevelUp())
        return;
    int16_t oldMaxima[std::size(Pools)];
    for (size_t i = 0; i < std::size(Pools); ++i)
        oldMaxima[i] = Own.AtLevel(Pools[i]);
    // The level jumps straight to the one the experience reaches, so one call can raise several
    // levels.
    Own.Level() = SaturateWord(Own.LevelForExperience(Own.Experiences()));
    for (size_t i = 0; i < std::size(Pools); ++i)
        Own.Value(Pools[i]) =
            SaturateWord(int64_t(Own.Value(Pools[i])) + Own.AtLevel(Pools[i]) - oldMaxima[i]);
    for (const TUnitStat rating :
         {ATTACK, COUNTERATTACK, DEFENCE, SIGHT, MANAREGENERATE, HPREGENERATE})
        Own.Value(rating) = Own.AtLevel(rating);
    RecalculateStats(true);
    MarkLevelledUp();
}

void TUnit::MarkLevelledUp() {
    LevelledUp = 1;
    if (Owner)
        Owner->NoteLevelUp();
}

void TUnit::NewTurn() {
    // This is read before the effects age, from the action points left over from the last turn.
    const bool rested = Effective.AtLevel(ACTIONPOINTS) == Effective.Value(ACTIONPOINTS);
    AgeEffects();
    // Remembered after the clamping recompute: an excess it takes from the own record
    // must not count again as a change below.
    RecalculateStats(true);
    const TUnitStats before = Effective;

    const int64_t defaultMorale = Data2::GameConstant(Data2::gcDefaultMorale);
    // Action points refill. Morale above the default falls by one, and morale below it rises by
    // its regeneration, up to the default.
    Effective.Value(ACTIONPOINTS) = Effective.AtLevel(ACTIONPOINTS);
    if (Effective.Morale() > defaultMorale)
        Effective.Morale() = SaturateWord(Effective.Morale() - 1);
    else
        Effective.Morale() = SaturateWord(std::min<int64_t>(
            defaultMorale, int64_t(Effective.Morale()) + Effective.Value(MORALEREGENERATE)));

    const bool fullRest = rested && ((Owner && Owner->IsCampPitched()) || GetCity());
    // A full rest needs full action points plus a pitched camp or a city. Otherwise regeneration
    // is divided: 7 hit points of regeneration gives 7/3 = 2, and 5 mana gives 2.
    const int manaDivisor = fullRest ? 1 : 2;
    const int hitPointDivisor = fullRest ? 1 : 3;
    Effective.Value(MANA) = SaturateWord(std::min<int64_t>(
        Effective.AtLevel(MANA),
        int64_t(Effective.Value(MANA)) + Effective.Value(MANAREGENERATE) / manaDivisor));
    Effective.Value(HITPOINTS) = SaturateWord(std::min<int64_t>(
        Effective.AtLevel(HITPOINTS),
        int64_t(Effective.Value(HITPOINTS)) + Effective.Value(HPREGENERATE) / hitPointDivisor));

    // Only the differences go back to the own record, so the effects' contributions are not folded
    // into it.
    for (const TUnitStat pool : Pools)
        Own.Value(pool) =
            SaturateWord(int64_t(Own.Value(pool)) + Effective.Value(pool) - before.Value(pool));
    Own.Morale() = SaturateWord(int64_t(Own.Morale()) + Effective.Morale() - before.Morale());
    RecalculateStats(true);
}

bool TUnit::CanAct() const {
    return !IsDead() &&
           Effective.Value(ACTIONPOINTS) >= Data2::GameConstant(Data2::gcLeastActionPoints);
}

bool TUnit::CanEnter(int32_t entryCost) const {
    return !IsDead() && entryCost <= Effective.Value(ACTIONPOINTS);
}

} // namespace GameData
