#include "game/spells/SpellTable.h"

namespace GameData {

// Each table holds every ID of its range (checked where it is defined), so only the
// table of the ID's range is asked for: every cast of a simulated round looks its row up.
const TSpellEntry* FindSpellEntry(int id) {
    if (id >= FirstMapSpell && id <= LastMapSpell)
        return &MapSpellEntries()[size_t(id - FirstMapSpell)];
    if (id >= FirstBattleSpell && id <= LastBattleSpell)
        return &BattleSpellEntries()[size_t(id - FirstBattleSpell)];
    return nullptr;
}

} // namespace GameData
