/*
 * Implements a unit's copying, clearing, setup from a prototype, owner queries, wound ageing and
 * display name. Every copy path resets FRecomputed, so the next change recomputes the unit whole.
 * CopyWhole and Clear release held sprites first, since sprites are never copied. Effects are
 * deep-copied through CopyEffectsFrom.
 */
#include "game/world/units/Unit.h"

#include "platform/classlib/AnsiString.h"

#include <cstring>
#include <string>

namespace GameData {

TUnit::~TUnit() {
    ReleaseAllSprites();
}

void TUnit::Assign(const TDataObject* source) {
    // Any source that is not a TUnit falls back to the base copy.
    const auto* other = dynamic_cast<const TUnit*>(source);
    if (!other) {
        TDataObject::Assign(source);
        return;
    }
    ID = other->ID;
    Prototype = other->Prototype;
    IsHero = other->IsHero;
    Name = other->Name;
    Owner = other->Owner;
    DefenceBonus = other->DefenceBonus;
    Own = other->Own;
    CopyEffectsFrom(*other);
    Effective = other->Effective;
    FRecomputed = false;
}

void TUnit::CopyCombatState(const TUnit& other) {
    Prototype = other.Prototype;
    Own = other.Own;
    CopyEffectsFrom(other);
    Effective = other.Effective;
    FRecomputed = false;
    DefenceBonus = other.DefenceBonus;
}

void TUnit::CopyWhole(const TUnit& other) {
    // Without this guard a self-copy would release this unit's sprites for nothing.
    if (&other == this)
        return;
    ReleaseAllSprites();
    ID = other.ID;
    Prototype = other.Prototype;
    SavedPrototype = other.SavedPrototype;
    CreatureType = other.CreatureType;
    IsHero = other.IsHero;
    Name = other.Name;
    Owner = other.Owner;
    CopyEffectsFrom(other);
    DefenceBonus = other.DefenceBonus;
    Marker = other.Marker;
    Wounds = other.Wounds;
    ShowWounds = other.ShowWounds;
    SortKey = other.SortKey;
    Required = other.Required;
    FromScenario = other.FromScenario;
    Own = other.Own;
    Effective = other.Effective;
    FRecomputed = false;
    LevelledUp = other.LevelledUp;
    KilledByScript = other.KilledByScript;
    KeepCorpse = other.KeepCorpse;
}

void TUnit::CopyEffectsFrom(const TUnit& other) {
    if (&other == this)
        return;
    // The old effects are dropped, then each source effect is cloned by its copy constructor, so
    // the two units share no effect objects.
    Effects.Clear();
    Effects.SetCapacity(other.Effects.Count());
    for (const TAfterEffect* effect : other.Effects)
        Effects.Add(new TAfterEffect(*effect));
}

void TUnit::Clear() {
    ReleaseAllSprites();
    Prototype = nullptr;
    SavedPrototype = nullptr;
    CreatureType = 0;
    IsHero = 0;
    Name.clear();
    Owner = nullptr;
    Effects.Clear();
    DefenceBonus = 0;
    Marker = 0;
    Wounds.Clear();
    // ShowWounds returns to 1, its default, not 0.
    ShowWounds = 1;
    SortKey = 0;
    Required = 0;
    FromScenario = 0;
    Own = TUnitStats{};
    Effective = TUnitStats{};
    FRecomputed = false;
    LevelledUp = 0;
    KilledByScript = 0;
    KeepCorpse = 0;
}

void TUnit::InitFromPrototype(const Data2::TUnitPrototype& prototype) {
    Prototype = &prototype;
    Own = prototype.Stats;
    // Level values are recalculated before experience and morale reset. RecalculateStats(true)
    // then derives the clamped effective record from this own record.
    Own.RecalcValues();
    Own.ResetExperience();
    Own.ResetMorale();
    CreatureType = prototype.CreatureType;
    IsHero = prototype.IsHero;
    // The prototype name is a fixed char array that may lack a NUL; strnlen bounds it by the array
    // size.
    Name.assign(prototype.Name, strnlen(prototype.Name, sizeof prototype.Name));
    ShowWounds = 1;
    RecalculateStats(true);
    AcquirePortrait();
    AcquireSpriteSet(usMapStanding);
    AcquireSpriteSet(usMapDying);
}

TGroup* TUnit::GetGroup() const {
    return Owner ? Owner->AsGroup() : nullptr;
}

TCity* TUnit::GetCity() const {
    return Owner ? Owner->AsCity() : nullptr;
}

TUnitPlayer* TUnit::GetPlayer() const {
    return Owner ? Owner->PlayerOf(*this) : nullptr;
}

bool TUnit::IsCivilian() const {
    return Owner && Owner->AsCity() && Owner->IsCivilian(*this);
}

bool TUnit::IsInFlaggedCity() const {
    return Owner && Owner->AsCity() && Owner->HasScriptedEntry();
}

void TUnit::AgeWounds() {
    // Walks backward so Delete(i) skips no wound; a wound aged 199 reaches 200 here and is
    // removed.
    for (int i = Wounds.Count() - 1; i >= 0; --i) {
        TWoundInfo& wound = Wounds[i];
        ++wound.Age;
        if (wound.Age >= WoundLifetime)
            Wounds.Delete(i);
    }
}

ClassLib::AnsiString TUnit::DisplayName() const {
    ClassLib::AnsiString name;
    AppendDisplayName(name);
    return name;
}

void TUnit::AppendDisplayName(ClassLib::AnsiString& text) const {
    DisplayNamePieces([&text](std::string_view piece) { text.append(piece); });
}

int CompareBySortKey(const TUnit* a, const TUnit* b) {
    // With keys 7 and 3 this gives -1, putting 7 first.
    return a->SortKey > b->SortKey ? -1 : a->SortKey < b->SortKey ? 1 : 0;
}

} // namespace GameData
