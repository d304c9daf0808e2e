// One creature or hero: an instance of a unit prototype with its own statistics,
// the effective statistics (own plus temporary effects), experience and levels,
// after-effects, recent wounds, and the sprites that show it.
#pragma once

#include "engine/core/DataObject.h"
#include "engine/core/DynamicArray.h"
#include "engine/core/ObjectList.h"
#include "game/world/data/Prototypes.h"
#include "game/world/data/UnitStats.h"
#include "game/world/units/AfterEffect.h"
#include "game/world/units/UnitOwner.h"
#include "game/world/units/UnitSpriteSet.h"
#include "platform/WinTypes.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Gfx {
class TSprite;
}

namespace Win32 {
class IDirectDrawSurface7;
}

namespace GameData {

class TUnit : public Data::TDataObject {
public:
    TUnit() = default;
    ~TUnit() override; // releases every sprite it holds

    // Copies the identifier, prototype, hero flag, name, owner, defence bonus, both
    // statistics records and the effects (deep).
    void Assign(const TDataObject* source) override;
    // After the identifier: prototype ID, own record, creature type, hero flag, name,
    // effects, marker. A prototype the global data lacks is "Prototype not found.";
    // a LEVEL outside 1..20 or more effects than bytes left is "Invalid data.".
    void LoadFromStream(Data::TStream* stream) override;
    void SaveToStream(Data::TStream* stream) const override;
    void Clear() override;

    // Own record from the prototype at its level values, experience and morale reset;
    // portrait and standing and dying map sprites acquired.
    void InitFromPrototype(const Data2::TUnitPrototype& prototype);
    // The prototype, own and effective records, effects (deep) and defence bonus, for
    // battle simulations on scratch units.
    void CopyCombatState(const TUnit& other);
    // Every field (the effects deep) but the sprites, which the copy does not hold: a
    // copy that every rule judges as it judges the original.
    void CopyWhole(const TUnit& other);

    // Owner-derived.
    TGroup* GetGroup() const;
    TCity* GetCity() const;
    TUnitPlayer* GetPlayer() const;
    bool IsCivilian() const;
    bool IsInFlaggedCity() const;

    // Effective := own plus effects (of a spell kind only the newest counts). With
    // clamp: ratings not below 0, MORALE 0..100, and pools above their maximum give
    // the excess up from the own record as well.
    void RecalculateStats(bool clamp);
    // Whether the own and effective records are what a clamping recompute would leave
    // them, giving up no excess. The unit's own changes keep it; a record written from
    // outside must be followed by a recompute or ForgetRecomputed, or by NoteRestored
    // where the restore of a simulated round puts back records a recompute made. Then the
    // changes of a simulated round (spell costs, experience) recompute only the words they
    // change.
    bool IsRecomputed() const { return FRecomputed; }
    // The own and effective records were put back as a recompute left them, which was
    // in step (IsRecomputed) or not.
    void NoteRestored(bool recomputed);
    // The own record or the effects were written from outside and are not recomputed yet:
    // the next change recomputes the unit whole.
    void ForgetRecomputed() { FRecomputed = false; }
    void AddEffect(std::unique_ptr<TAfterEffect> effect);
    void RemoveEffectsOfKind(int32_t kind);
    void ClearEffects();
    bool HasEffect(int32_t kind) const;
    void MarkEffectsRenewed();
    // Deletes the effects not renewed since MarkEffectsRenewed and clears the flag of
    // the others; an unrenewed leave-group effect takes the unit out of its group. With
    // spares, the dropped effects go there instead, for simulations to use again.
    void DropUnrenewedEffects(std::vector<std::unique_ptr<TAfterEffect>>* spares = nullptr);
    // One turn off every effect; spent effects go. Recomputes without clamping.
    void AgeEffects();
    // Battle-spell effects end; a transformation gives the saved prototype back; a
    // leave-group effect takes the unit out of its group and ends the walk.
    void RemoveBattleEffects();

    // Pools and morale; gains stop at the maximum (0..100 for morale), losses count in full.
    void AddHitPoints(int32_t n);
    void AddMana(int32_t n);
    void AddActionPoints(int32_t n);
    void ChangeMorale(int32_t d);
    // A spell's cost out of the own action points and mana.
    void PaySpellCost(int32_t actionPoints, int32_t mana);
    // The effective morale lowered by the amount, not below 0, until the next recompute:
    // what a spell spends of it as it is rolled.
    void SpendEffectiveMorale(int64_t amount);

    // Own experience += amount * levelFactor / effective LEVEL, held below the
    // scenario's maximum level; then LevelUp.
    void GainExperience(int32_t amount, int32_t levelFactor);
    // The same, for a unit whose statistics nothing changed since GainExperience or a
    // recompute: when that recompute gave up no excess, a new one would change the
    // experience alone, so only that word is recomputed. A spell's caster gains several
    // times in a row, millions of times in a battle decision.
    void GainFurtherExperience(int32_t amount, int32_t levelFactor);
    bool CanLevelUp() const;
    // Up to the level the experience reaches: pools rise by their maxima's growth,
    // ratings go to their level values; marks the unit levelled up.
    void LevelUp();
    // Sets LevelledUp and notes it with the owner, so that the game announces it.
    void MarkLevelledUp();
    // Start of the owner's turn: effects age, action points refill, morale drifts
    // toward the default, mana and hit points regenerate.
    void NewTurn();
    bool IsDead() const { return Effective.Value(HITPOINTS) < 1; }
    bool CanAct() const;
    // entryCost: what entering the location costs (groups work it out per location).
    bool CanEnter(int32_t entryCost) const;

    // Spells and skills by identifier; battle spells share the bits of 1..64.
    bool KnowsSpell(int id) const;
    bool CanLearnSpell(int id) const;
    bool HasLevelForSpell(int id) const;
    void LearnSpell(int id);
    int SpellCount() const;
    bool HasUsableSpell() const;
    bool CanCastSpell(const Data2::TSpellPrototype& spell) const;
    void ForgetSpellsAboveLevel();
    // Inline: every cast of a simulated round asks for the warding skills.
    bool HasSkill(int id) const { return (Effective.Skills & MaskBit(id)) != 0; }
    bool CanLearnSkill(int id) const;
    bool HasLevelForSkill(int id) const;
    // False, changing nothing, when there is no such skill.
    bool LearnSkill(int id);
    bool IsImmuneToSpell(int id) const;
    // The same for a spell already looked up (null: no such spell).
    bool IsImmuneToSpell(const Data2::TSpellPrototype* spell) const;

    // Every wound one tick older; wounds of 200 ticks go.
    void AgeWounds();
    // "Name (level)", or the name alone below level 1.
    ClassLib::AnsiString DisplayName() const;
    void AppendDisplayName(ClassLib::AnsiString& text) const;
    // The same handed piece by piece to add: a caption can be compared with the one
    // shown without being written.
    template <class TAdd>
    void DisplayNamePieces(TAdd&& add) const {
        const int level = Effective.Level();
        if (level < 1) {
            add(std::string_view(Name));
            return;
        }
        char digits[8];
        const char* const end = std::to_chars(digits, digits + sizeof digits, level).ptr;
        // Up to the first NUL, as the name's C string reads; names are short, and groups
        // caption every tick.
        size_t length = 0;
        while (length < Name.size() && Name[length] != '\0')
            ++length;
        add(std::string_view(Name.data(), length));
        add(std::string_view(" ("));
        add(std::string_view(digits, size_t(end - digits)));
        add(std::string_view(")"));
    }
    // The icons of the effects in rows of four upward from y + 80: a spell's effect in
    // the frame of its spell family; effects with no icon and no spell take no place.
    void DrawEffectIcons(Win32::IDirectDrawSurface7* target, int x, const Win32::RECT& clip,
                         int y) const;

    // Combat: damage values, blows and their consequences.
    int16_t AttackDamage(const TUnit& target) const;
    int16_t CounterattackDamage(const TUnit& target) const;
    int16_t ExpectedAttackDamage(const TUnit& target) const;
    int16_t ExpectedCounterattackDamage(const TUnit& target) const;
    void Attack(TUnit& target);
    void Counterattack(TUnit& target);
    void SimulateAttack(TUnit& target);
    void SimulateCounterattack(TUnit& target);
    // Returns the hit points actually lost.
    int32_t TakeDamage(int32_t amount);
    void GainMoraleForKill(const TUnit& victim);
    // The same, for a unit as GainFurtherExperience asks: only the morale is recomputed.
    void GainFurtherMoraleForKill(const TUnit& victim);
    void DemoralizeGroupMates();

    // Sprites from the global creature library. A set already held is kept; battle
    // sets also get their device surfaces when there is a display.
    void AcquirePortrait();
    void ReleasePortrait();
    void AcquireDetailPicture();
    void ReleaseDetailPicture();
    void AcquireSpriteSet(TUnitSpriteSet set);
    void ReleaseSpriteSet(TUnitSpriteSet set);
    void AcquireSprite(TUnitSpriteSet set, int direction); // one direction of a set
    void ReleaseSprite(TUnitSpriteSet set, int direction);
    void ReleaseAllSprites();
    // The battle sets, as the fight screen takes them: whole sets, or the attack and
    // spell-cast sets one direction at a time.
    void AcquireBattleIdleSprites() { AcquireSpriteSet(usBattleIdle); }
    void ReleaseBattleIdleSprites() { ReleaseSpriteSet(usBattleIdle); }
    void AcquireBattleDeathSprites() { AcquireSpriteSet(usBattleDeath); }
    void ReleaseBattleDeathSprites() { ReleaseSpriteSet(usBattleDeath); }
    void AcquireBattleAnim1Sprites() { AcquireSpriteSet(usBattleAnimation1); }
    void ReleaseBattleAnim1Sprites() { ReleaseSpriteSet(usBattleAnimation1); }
    void AcquireBattleAttackSprite(int direction) { AcquireSprite(usBattleAttack, direction); }
    void ReleaseBattleAttackSprite(int direction) { ReleaseSprite(usBattleAttack, direction); }
    void AcquireBattleCastSprite(int direction) { AcquireSprite(usBattleSpellCast, direction); }
    void ReleaseBattleCastSprite(int direction) { ReleaseSprite(usBattleSpellCast, direction); }
    // After a change of prototype: every held sprite taken again from the new one.
    void RefreshSprites();
    Gfx::TSprite* Portrait() const { return FPortrait; }
    Gfx::TSprite* DetailPicture() const { return FDetailPicture; }
    Gfx::TSprite* Sprite(TUnitSpriteSet set, int direction) const {
        return FSprites[set][direction];
    }

    const Data2::TUnitPrototype* Prototype = nullptr;      // lent by the global data
    const Data2::TUnitPrototype* SavedPrototype = nullptr; // while transformed
    int64_t CreatureType = 0; // the prototype's creature type, widened with its sign
    uint8_t IsHero = 0;
    ClassLib::AnsiString Name;
    TUnitOwner* Owner = nullptr;
    Data::TObjectList<TAfterEffect> Effects{true};
    int32_t DefenceBonus = 0; // percent added to DEFENCE when attacked
    uint8_t Marker = 0;
    Data::TDynamicArray<TWoundInfo> Wounds;
    uint8_t ShowWounds = 1;
    int32_t SortKey = 0; // scratch key of the computer's battle decisions
    uint8_t Required = 0;
    uint8_t FromScenario = 0;
    // A write from outside the unit is followed by a recompute (see IsRecomputed).
    TUnitStats Own{};
    TUnitStats Effective{};
    uint8_t LevelledUp = 0; // until the game announces the new level
    uint8_t KilledByScript = 0;
    uint8_t KeepCorpse = 0;

private:
    void AddToPool(TUnitStat pool, int32_t n);
    // Own morale moved as ChangeMorale moves it, without the recompute.
    void ChangeOwnMorale(int32_t d);
    // What GainExperience sets the own experience to.
    int16_t ExperienceAfterGain(int32_t amount, int32_t levelFactor) const;
    // The effective word a recompute would sum from the own one and the effects', before
    // its clamps.
    std::array<int16_t, 2> RecomputedWords(int first, int second) const;
    int16_t RecomputedWord(int word) const { return RecomputedWords(word, word)[0]; }
    int16_t RecomputedExperiences() const { return RecomputedWord(swExperiences); }
    // Right after a recompute that kept the own record, with only the own morale and a
    // lower own hit points since: the recompute's result, its other words being unchanged.
    void RecomputeMoraleAndLostHitPoints();
    void RecomputeMorale();
    // The effective morale from the sum a recompute makes before its clamps.
    void SetRecomputedMorale(int16_t sum);
    int16_t DamageAgainst(const TUnit& target, TUnitStat rating, bool withDefenceBonus,
                          bool rolled) const;
    void Strike(TUnit& target, int16_t damage);
    void SimulateStrike(TUnit& target, int16_t damage);
    void CopyEffectsFrom(const TUnit& other);
    Gfx::TSprite*& Slot(TUnitSpriteSet set, int direction) { return FSprites[set][direction]; }

    // Whether the last recompute clamped and gave up no excess of a pool, leaving the own
    // record as it found it; valid only right after a recompute.
    bool FRecomputeKeptOwn = false;
    // See IsRecomputed; when set, so is FRecomputeKeptOwn.
    bool FRecomputed = false;
    // In builds with checks: stops the program when IsRecomputed says what a recompute
    // would not make true.
    void CheckRecomputed() const;
    Gfx::TSprite* FPortrait = nullptr;
    Gfx::TSprite* FDetailPicture = nullptr;
    Gfx::TSprite* FSprites[UnitSpriteSetCount][UnitDirectionCount] = {};
};

// Highest SortKey first.
int CompareBySortKey(const TUnit* a, const TUnit* b);

} // namespace GameData
