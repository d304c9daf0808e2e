// The spell table: a row for every spell and for nothing else, each row's rules on the
// side where they run.
#include "game/spells/SpellTable.h"

#include <gtest/gtest.h>

namespace {

using namespace GameData;

TEST(SpellTable, EverySpellHasItsRowAndRulesOnlyOfItsSide) {
    for (const int none :
         {-1, int(spNone), LastMapSpell + 1, FirstBattleSpell - 1, LastBattleSpell + 1})
        EXPECT_EQ(FindSpellEntry(none), nullptr) << none;
    for (int id = FirstMapSpell; id <= LastBattleSpell; ++id) {
        if (id > LastMapSpell && id < FirstBattleSpell)
            continue;
        const TSpellEntry* entry = FindSpellEntry(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->Id, id);
        const bool map = id <= LastMapSpell;
        // Rules of the other side would never be called: the row is wrong.
        const bool hasMapRules = entry->Predict || entry->Rule || entry->Place ||
                                 entry->Announce != 0 || entry->Restacks;
        const bool hasBattleRules = entry->Roll || entry->Effect || entry->Draws;
        EXPECT_FALSE(map ? hasBattleRules : hasMapRules) << id;
        // Only a rule or a placement makes a map spell do anything; the prediction
        // must not promise what neither does.
        if (map && entry->Predict) {
            EXPECT_TRUE(entry->Rule || entry->Place) << id;
        }
        // A rule reaches the units on the map and on copies; a placement only the map:
        // one spell has one of them.
        EXPECT_FALSE(entry->Rule && entry->Place) << id;
    }
}

} // namespace
