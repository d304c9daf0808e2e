// A map spell lands: its rule, then the caster's rewards, the players who saw it, the
// dead and the selected group's reachable area.
#include "game/spells/MapSpellCast.h"
#include "game/spells/MapSpells.h"
#include "game/spells/SpellTable.h"

#include "game/world/data/GlobalData.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/objects/MapSounds.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

#include <memory>

namespace GameData {

namespace {

// The kill reward of a unit's statistics: a base and a part per level of the victim.
constexpr int swKillExperienceBase = swSpare;
constexpr int swKillExperiencePerLevel = swSpare + 1;

// Null slots are skipped, and a null group gives an empty list, so callers need no checks.
std::vector<TUnit*> UnitsOf(const TGroup* group) {
    std::vector<TUnit*> units;
    if (group)
        for (TUnit* unit : group->Units)
            if (unit)
                units.push_back(unit);
    return units;
}

// Scans every scenario object, so a cell holding several groups yields all of them, in object
// order.
std::vector<TGroup*> GroupsStandingOn(const TScenario& scenario, int x, int y) {
    std::vector<TGroup*> groups;
    for (TMapObject* object : scenario.Objects)
        if (object->Kind == okGroup && object->CellX() == x && object->CellY() == y)
            groups.push_back(static_cast<TGroup*>(object));
    return groups;
}

// The caster gets experience from the spell itself, then from damage at the global rate per point
// dealt, then for each dead unit in any group its owner counts as an enemy. A caster with no
// owning player gets only the first two.
void RewardCaster(TScenario& scenario, TUnit& caster, const Data2::TSpellPrototype* spell,
                  int64_t dealt) {
    // Without a prototype, the base experience is zero and the minimum level passed is 1.
    const int minLevel = spell ? spell->MinLevel : 1;
    caster.GainExperience(spell ? spell->CastExperience : 0, minLevel);
    const int64_t perDamage =
        Data2::GlobalData ? Data2::GlobalData->GameConstants[Data2::gcExperiencePerDamageDealt] : 0;
    caster.GainExperience(SaturateInt32(perDamage * dealt), minLevel);
    const TGroup* casterGroup = caster.GetGroup();
    const TPlayer* player = casterGroup ? casterGroup->GetOwner() : nullptr;
    if (!player)
        return;
    for (TMapObject* object : scenario.Objects) {
        if (object->Kind != okGroup)
            continue;
        const auto* group = static_cast<const TGroup*>(object);
        if (player->GetRelationToGroup(group) != reEnemy)
            continue;
        for (const TUnit* victim : UnitsOf(group)) {
            if (!victim->IsDead())
                continue;
            const TUnitStats& stats = victim->Effective;
            // Example: a per-level word of 10, a base word of 20 and a victim at level 3 give 10 *
            // 2 + 20 = 40, passed with the victim's level.
            const int64_t reward =
                int64_t(stats.Words[swKillExperiencePerLevel]) * (stats.Level() - 1) +
                stats.Words[swKillExperienceBase];
            caster.GainExperience(SaturateInt32(reward), stats.Level());
            caster.GainMoraleForKill(*victim);
        }
    }
}

// A spell that changed nothing: the player at this machine hears it when it sees the
// caster.
void TellNothingHappened(const TScenario& scenario, const TUnit& caster) {
    constexpr int NothingHappenedSound = 3;
    const TPlayer* viewer = scenario.ViewingPlayer();
    const TGroup* casterGroup = caster.GetGroup();
    if (scenario.Sounds && viewer && casterGroup && viewer->IsObjectVisible(*casterGroup) &&
        Data2::GlobalData)
        scenario.Sounds->PlayEffectStream(Data2::GlobalData->InterfaceSounds[NothingHappenedSound],
                                          scenario.Sounds->EffectVolume());
}

// Re-floods movement costs from the cell of the current player's selected group, if there is one,
// since the spell may have changed the map.
void RefreshReachableArea(TScenario& scenario) {
    const TPlayer* player = scenario.CurrentPlayer;
    const TGroup* selected = player ? player->GetSelectedGroup() : nullptr;
    if (!selected)
        return;
    const TGroup& group = *selected;
    scenario.FloodFillCosts(group.TMapObject::CellX(), group.TMapObject::CellY(), group);
}

} // namespace

// Writes the radius, saturated to a word, into the last parameter of the loaded spell record; an
// unknown spell ID changes nothing.
void KeepRevealRadius(int spellID, int radius) {
    Data2::TGlobalData& global = Data2::LoadedGlobalData();
    const int index = global.FindSpell(spellID);
    if (index >= 0)
        global.SpellPrototypes[index].Params[Data2::SpellParamCount - 1] = SaturateWord(radius);
}

// A player is told when any on-map cell in the square of the given radius around the target is
// visible to it; radius 0 checks only the target cell. Each such player gets one sighting carrying
// the caster's cell, ID and spell.
void AnnounceSpell(TScenario& scenario, int radius, int spellID, int x, int y, int casterCellX,
                   int casterCellY, uint32_t casterID) {
    for (TPlayer* player : scenario.Players) {
        bool sees = false;
        for (int dy = -radius; dy <= radius && !sees; ++dy)
            for (int dx = -radius; dx <= radius && !sees; ++dx)
                sees =
                    scenario.IsCellOnMap(x + dx, y + dy) && player->IsCellVisible(x + dx, y + dy);
        if (!sees)
            continue;
        auto sighting = std::make_unique<TSighting>();
        sighting->Kind = 2;
        sighting->CellX = uint16_t(casterCellX);
        sighting->CellY = uint16_t(casterCellY);
        sighting->UnitID = casterID;
        sighting->Extra = uint32_t(spellID);
        player->PushSighting(std::move(sighting));
    }
}

// Only IDs from 0 to LastMapSpell that have a prototype run a rule. Any other ID still goes
// through the nothing-happened path, the announcement, dead-unit flagging and the reachable-area
// refresh.
TMapSpellOutcome CastMapSpell(TScenario& scenario, TUnit& caster, int spellID, int x, int y) {
    const Data2::TSpellPrototype* spell = Data2::FindSpellByID(spellID);
    TMapSpellOutcome outcome;
    int64_t dealt = 0;
    if (spell && spellID >= 0 && spellID <= LastMapSpell) {
        // Predict is false here, so contests are rolled on the shared random seed, with the real
        // group and area.
        TMapCast cast(scenario, *spell, caster, x, y, false, Base::RandomSeed);
        // An off-map target gets no group and so an empty unit list.
        cast.Group = scenario.IsCellOnMap(x, y) ? scenario.GroupAtCell(x, y, nullptr) : nullptr;
        cast.Units = UnitsOf(cast.Group);
        // Walks the square of the radius around the target, skipping off-map cells; each unit is
        // passed with its offset and its own group's unit count.
        cast.ForArea = [&scenario, x, y](int radius,
                                         const std::function<void(const TReachedUnit&)>& action) {
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    if (!scenario.IsCellOnMap(x + dx, y + dy))
                        continue;
                    for (const TGroup* group : GroupsStandingOn(scenario, x + dx, y + dy)) {
                        const std::vector<TUnit*> units = UnitsOf(group);
                        for (TUnit* unit : units)
                            action({*unit, dx, dy, int64_t(units.size())});
                    }
                }
        };
        cast.ApplyRule();
        outcome.Affected = cast.Affected;
        dealt = cast.Dealt;
    }
    if (outcome.Affected)
        RewardCaster(scenario, caster, spell, dealt);
    else
        TellNothingHappened(scenario, caster);

    const TGroup* casterGroup = caster.GetGroup();
    const TSpellEntry* entry = FindSpellEntry(spellID);
    // A missing entry gives radius 0; a negative Announce value means nobody is told.
    const int radius = entry ? entry->Announce : 0;
    if (radius >= 0 && casterGroup)
        AnnounceSpell(scenario, radius, spellID, x, y, casterGroup->X / 40, casterGroup->Y / 40,
                      caster.ID);
    scenario.FlagDeadUnits();
    RefreshReachableArea(scenario);
    return outcome;
}

// Applies spells from spWrath to spLightningBolt to the given units with contests by expectation
// and a random state owned by the caller. There are no rewards, sounds, announcements or dead-unit
// flagging.
void ApplySpellToUnits(TScenario& scenario, const TUnit& caster, int spellID,
                       std::span<TUnit* const> units, Base::TRandomSeed& random) {
    const Data2::TSpellPrototype* spell = Data2::FindSpellByID(spellID);
    if (!spell || spellID < spWrath || spellID > spLightningBolt)
        return;
    // Wrath, Turn Undead, Life Drain, Mana Drain and Divine Aegis change their caster
    // as well.
    TUnit casterCopy;
    // The rule changes a copy of the caster, so the caster passed in is left untouched.
    casterCopy.CopyWhole(caster);
    TMapCast cast(scenario, *spell, casterCopy, 0, 0, true, random);
    for (TUnit* unit : units)
        if (unit)
            cast.Units.push_back(unit);
    // Any area, whatever its radius, is the given units, each with zero offsets and the list's
    // size as its group count.
    cast.ForArea = [&cast](int, const std::function<void(const TReachedUnit&)>& action) {
        for (TUnit* unit : cast.Units)
            action({*unit, 0, 0, int64_t(cast.Units.size())});
    };
    cast.ApplyRule();
}

} // namespace GameData
