/*
 * Out-of-line members of TUnitStats: level lookup from experience, resets of experience and morale
 * from the global data, spell learning by level, and randomized bases followed by recomputed
 * values.
 */
#include "game/world/data/UnitStats.h"

#include "game/world/data/LoadedGlobalData.h"
#include "game/world/data/Rolls.h"

namespace GameData {

void TUnitStats::RecalcValues() {
    for (int k = 0; k < UnitStatCount; ++k)
        Value(TUnitStat(k)) = AtLevel(TUnitStat(k));
}

int TUnitStats::LevelForExperience(int64_t experience) const {
    // Searches down from 20, so the highest level reached wins.
    for (int level = MaxUnitLevel; level >= 1; --level)
        if (experience >= ExperienceForLevel(level))
            return level;
    return 1;
}

void TUnitStats::ResetExperience() {
    Experiences() = SaturateWord(ExperienceForLevel(Level()));
}

void TUnitStats::ResetMorale() {
    Morale() = SaturateWord(Data2::GameConstant(Data2::gcDefaultMorale));
}

void TUnitStats::UpdateSpells() {
    for (int id = 1; id <= MaskedIDCount; ++id) {
        if (!(LearnableSpells & MaskBit(id)))
            continue;
        const Data2::TSpellPrototype* spell = Data2::FindSpellByID(id);
        if (spell && spell->MinLevel <= Level())
            Spells |= MaskBit(id);
    }
}

void TUnitStats::RandomizeBase(::Base::TRandomSeed& state) {
    for (int k = 0; k < UnitStatCount; ++k)
        Base(TUnitStat(k)) = SaturateWord(SpreadValue(state, Base(TUnitStat(k))));
    RecalcValues();
}

void TUnitStats::RandomizeBase() {
    RandomizeBase(::Base::RandomSeed);
}

} // namespace GameData
