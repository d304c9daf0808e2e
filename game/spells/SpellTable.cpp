#include "game/spells/SpellTable.h"

namespace GameData {

const TSpellEntry* FindSpellEntry(int id) {
    const std::span<const TSpellEntry> map = MapSpellEntries();
    const std::span<const TSpellEntry> battle = BattleSpellEntries();
    if (id >= FirstMapSpell && id < FirstMapSpell + int(map.size()))
        return &map[size_t(id - FirstMapSpell)];
    if (id >= FirstBattleSpell && id < FirstBattleSpell + int(battle.size()))
        return &battle[size_t(id - FirstBattleSpell)];
    return nullptr;
}

} // namespace GameData
