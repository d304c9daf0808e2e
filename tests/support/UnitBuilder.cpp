/*
 * Test helpers for building units and their owners. TTestGameData replaces the global game data
 * with an empty set for as long as it lives and puts the previous data back when it is destroyed.
 * The Add helpers append prototypes to that data, and MakeUnit builds units from whatever
 * prototypes are installed. TTestPlayer scales values by a difficulty percentage, and TTestOwner
 * keeps units in fixed slots and reports itself as a group or a city through IsCity.
 */
#include "tests/support/UnitBuilder.h"

#include "engine/core/Base.h"
#include "game/world/sound/SoundLibraries.h"

#include <cmath>

namespace TestSupport {

using namespace GameData;

// The previous data is moved out before the replacement is installed and moved back in the
// destructor, so nested instances must end in the reverse order of their creation.
TTestGameData::TTestGameData() : FPrevious(std::move(Data2::GlobalData)) {
    Data2::GlobalData = std::make_unique<Data2::TGlobalData>(Data2::TEmptyGlobalData{},
                                                             &GameData::EngineSoundLibraries());
    SetConstant(Data2::gcDefaultMorale, 50);
    SetConstant(Data2::gcLeastActionPoints, 1);
}

TTestGameData::~TTestGameData() {
    Data2::GlobalData = std::move(FPrevious);
}

Data2::TUnitPrototype& TTestGameData::AddUnitPrototype(int id, const std::string& name) {
    auto& prototypes = Global().UnitPrototypes;
    // Grows the list by one and fills the new last entry, which starts at level 1 with a bounded
    // copy of the name.
    prototypes.SetCount(prototypes.Count() + 1);
    Data2::TUnitPrototype& prototype = prototypes[prototypes.Count() - 1];
    prototype.ID = id;
    prototype.Stats.Level() = 1;
    Base::CopyStringBounded(prototype.Name, name.c_str(), sizeof prototype.Name);
    prototype.Loaded = 1;
    return prototype;
}

Data2::TSpellPrototype& TTestGameData::AddSpell(int id, int minLevel) {
    auto& spells = Global().SpellPrototypes;
    spells.SetCount(spells.Count() + 1);
    Data2::TSpellPrototype& spell = spells[spells.Count() - 1];
    // Only the ID and the minimum level are set; both are narrowed to 16 bits.
    spell.ID = int16_t(id);
    spell.MinLevel = uint16_t(minLevel);
    return spell;
}

Data2::TSkillPrototype& TTestGameData::AddSkill(int id, int minLevel) {
    auto& skills = Global().SkillPrototypes;
    skills.SetCount(skills.Count() + 1);
    Data2::TSkillPrototype& skill = skills[skills.Count() - 1];
    skill.ID = int16_t(id);
    skill.MinLevel = uint16_t(minLevel);
    return skill;
}

void SetStat(TUnitStats& stats, TUnitStat stat, int16_t base, int16_t delta, int16_t every) {
    stats.Base(stat) = base;
    stats.Delta(stat) = delta;
    stats.Every(stat) = every;
}

Data2::TUnitPrototype& AddBrawlerPrototype(TTestGameData& data, int id) {
    Data2::TUnitPrototype& brawler = data.AddUnitPrototype(id, "Brawler");
    SetStat(brawler.Stats, HITPOINTS, 20);
    SetStat(brawler.Stats, ACTIONPOINTS, 30);
    SetStat(brawler.Stats, ATTACK, 15);
    SetStat(brawler.Stats, COUNTERATTACK, 10);
    SetStat(brawler.Stats, DEFENCE, 2);
    return brawler;
}

std::unique_ptr<TUnit> MakeUnit(int prototypeID) {
    const Data2::TGlobalData& global = *Data2::GlobalData;
    auto unit = std::make_unique<TUnit>();
    // The prototype must already be registered in the installed global data.
    unit->InitFromPrototype(global.UnitPrototypes[global.FindUnitPrototype(prototypeID)]);
    return unit;
}

std::unique_ptr<TUnit> MakeUnit(int prototypeID, int16_t hitPoints) {
    std::unique_ptr<TUnit> unit = MakeUnit(prototypeID);
    // Both records are set, so that the unit starts at the given hit points and not at the
    // prototype's.
    unit->Own.Value(HITPOINTS) = hitPoints;
    unit->Effective.Value(HITPOINTS) = hitPoints;
    return unit;
}

int32_t TTestPlayer::ApplyDifficulty(int32_t value) const {
    // Rounds half up: 7 at 150 % is 10.5 and becomes 11, while -7 at 150 % is -10.5 and becomes
    // -10.
    return static_cast<int32_t>(std::floor(double(value) * DifficultyPercent * 0.01 + 0.5));
}

// Takes the first empty slot; when every slot is taken, the unit stays unowned and nothing is
// recorded.
void TTestOwner::Add(TUnit& unit) {
    for (TUnit*& slot : Slots)
        if (!slot) {
            slot = &unit;
            unit.Owner = this;
            return;
        }
}

// Neither class exists yet: a distinct non-null address stands for "is one".
TGroup* TTestOwner::AsGroup() {
    return IsCity ? nullptr : reinterpret_cast<TGroup*>(this);
}

TCity* TTestOwner::AsCity() {
    return IsCity ? reinterpret_cast<TCity*>(this) : nullptr;
}

// A city owner reports no group units.
std::span<TUnit* const> TTestOwner::GroupUnits() const {
    if (IsCity)
        return {};
    return Slots;
}

void TTestOwner::TakeOutOfGroup(TUnit& unit) {
    // Counted on every call, even when the unit is in no slot; every slot holding the unit is
    // cleared, and its owner is reset in any case.
    ++TakenOut;
    for (TUnit*& slot : Slots)
        if (slot == &unit)
            slot = nullptr;
    unit.Owner = nullptr;
}

} // namespace TestSupport
