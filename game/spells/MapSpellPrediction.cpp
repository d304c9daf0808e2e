// Whether a map spell would take effect on a cell: judged by expectation, with no
// random draw and nothing changed, for the computer player's worker thread.
#include "game/spells/MapSpellPrediction.h"
#include "game/spells/MapSpells.h"
#include "game/spells/SpellTable.h"

#include "game/world/data/LoadedGlobalData.h"

#include <algorithm>

namespace GameData {

bool CanCastMapSpell(TScenario& scenario, const TUnit& caster, int spellID, int x, int y) {
    if (spellID < 0 || spellID > LastMapSpell)
        return false;
    const Data2::TSpellPrototype* spell = Data2::FindSpellByID(spellID);
    if (!spell)
        return false;
    TMapPrediction prediction{scenario, caster, *spell, spellID, x, y, {}};
    if (scenario.IsCellOnMap(x, y))
        if (const TGroup* group = scenario.GroupAtCell(x, y, nullptr))
            for (const TUnit* unit : group->Units)
                if (unit)
                    prediction.Units.push_back(unit);
    const bool everyUnitHasIt = !prediction.Units.empty() &&
                                std::all_of(prediction.Units.begin(), prediction.Units.end(),
                                            [&](const TUnit* u) { return u->HasEffect(spellID); });
    const TSpellEntry* entry = FindSpellEntry(spellID);
    if (!entry || !entry->Predict || (!entry->Restacks && everyUnitHasIt))
        return false;
    return entry->Predict(prediction);
}

} // namespace GameData
