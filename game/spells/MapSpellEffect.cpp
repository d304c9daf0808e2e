/*
 * Shows a map spell and then applies it. Acquire sets the prototype and preloads its sprites.
 * Prepare, which checks for a stop before and after starting the phases, records the caster and
 * the target cell. TakeEffect casts the spell on the scenario at that cell. InstallMapSpells makes
 * the scenario build one of these for each spell effect it asks for.
 */
#include "game/spells/MapSpellEffect.h"
#include "game/spells/MapSpells.h"

#include "game/world/data/GlobalData.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/scenario/Scenario.h"

#include <memory>

namespace GameData {

TMapSpellEffect::TMapSpellEffect(TScenario& scenario) {
    Visual.Scenario = &scenario;
    Visual.Sounds = scenario.Sounds;
}

void TMapSpellEffect::Acquire(const TSpellCast& cast) {
    Visual.SetPrototype(cast.Prototype, cast.Volume);
    if (cast.Prototype && Data2::GlobalData)
        for (const int32_t id : {cast.Prototype->CastSpriteID, cast.Prototype->FlightSpriteID,
                                 cast.Prototype->ImpactSpriteID})
            if (id > 0)
                Data2::GlobalData->SpellLibrary.TryPreloadSprite(uint32_t(id));
}

void TMapSpellEffect::Prepare(const TSpellCast& cast, const std::function<bool()>& stopRequested) {
    // A stop marks the visual finished and ends Prepare early; a null stopRequested never stops
    // it.
    const auto stopped = [&] {
        if (!stopRequested || !stopRequested())
            return false;
        Visual.Finished = 1;
        return true;
    };
    if (stopped())
        return;
    // The main thread changes fog and units meanwhile: the particles, which read them,
    // are built on its first Advance.
    Visual.StartSpellPhases(cast.SourceX, cast.SourceY, cast.TargetY, cast.TargetX);
    if (stopped())
        return;
    Visual.CasterID = cast.CasterID;
    // The pixel target is divided by CellSize and truncated, giving the cell that TakeEffect later
    // casts at.
    Visual.TargetCellX = uint32_t(cast.TargetX / CellSize);
    Visual.TargetCellY = uint32_t(cast.TargetY / CellSize);
}

void TMapSpellEffect::TakeEffect(TScenario& scenario, TUnit* caster) {
    if (!caster || !Visual.Prototype)
        return;
    CastMapSpell(scenario, *caster, Visual.Prototype->ID, int(Visual.TargetCellX),
                 int(Visual.TargetCellY));
    // Copied now: a later cast of the spell rewrites the record while this one still shows.
    if (Visual.Prototype->ID == spClairvoyance)
        Visual.RevealRadius = Visual.Prototype->Params[Data2::SpellParamCount - 1];
}

// Each call of scenario.SpellEffects builds a new effect bound to the scenario it is given.
void InstallMapSpells(TScenario& scenario) {
    scenario.SpellEffects = [](TScenario& owner) -> std::unique_ptr<TSpellEffect> {
        return std::make_unique<TMapSpellEffect>(owner);
    };
}

} // namespace GameData
