// Every spell's rules in one row: what the computer player predicts of it on the map,
// what it does to the units it reaches and to the map, who hears of it, whether it
// takes hold in battle and what it does there, and how its visual runs. A new spell is
// a name in SpellIds.h and a row in MapSpellTable.cpp or BattleSpellTable.cpp.
#pragma once

#include "game/spells/SpellIds.h"

#include <cstdint>
#include <span>

namespace Data2 {
struct TSpellPrototype;
}

namespace GameData {

class TMapCast;
class TUnit;
struct TBattleCast;
struct TMapPrediction;

// How a spell's visual runs and how much of the map around it a player must see to
// see it.
enum TSpellLook : uint8_t {
    lookImpact,        // the impact sprite on the target
    lookMissile,       // flies from the caster; it takes effect as it arrives
    lookTurnedMissile, // a missile whose impact is turned along its flight
    lookFireball,      // a missile that grows out of the caster's hands
    lookBarrage,       // twenty missiles, one after another
    lookMeteor,        // falls from above and to the right
    lookSiphon,        // the flight sprite shrinks at the caster
    lookDrain,         // flies to the target and back
    lookWave,          // a wide area, 240 pixels across
    lookWideArea,      // a wide area, 280 pixels across
    lookWard,          // the 3 x 3 block, drawn twice the size
    lookTeleport,      // at the target and where the caster stood
    lookReveal,        // every revealed cell sparkles
    lookSummon,        // the cast phase, then the impact
    lookMuster,        // takes effect when the impact ends
    lookBeam,          // from the caster to the target
    lookPiercingBeam,  // through the target and a third of the way beyond
};

// A battle spell's contest: the caster's value against the target's. {1, 0} takes hold
// and {0, 1} fails without a roll.
struct TBattleContest {
    int64_t CasterValue;
    int64_t TargetValue;
};
constexpr TBattleContest ContestSucceeds{1, 0};
constexpr TBattleContest ContestFails{0, 1};

struct TSpellEntry {
    TSpellId Id = spNone;
    TSpellLook Look = lookImpact;
    // Map spells. Whether a cast on a cell would take effect, by expectation; none: never.
    bool (*Predict)(const TMapPrediction&) = nullptr;
    // What it does to the units it reaches, on the map and on the computer's copies.
    void (*Rule)(TMapCast&) = nullptr;
    // What it does to the map (moves, summons, sight): on the map only.
    void (*Place)(TMapCast&) = nullptr;
    // The square around the target whose watchers are told of the cast; -1 tells nobody.
    int8_t Announce = 0;
    // Worth casting on a group all of whose units bear it already.
    bool Restacks = false;
    // Battle spells. The contest before it takes hold; none: it always does.
    TBattleContest (*Roll)(const Data2::TSpellPrototype&, TUnit& caster,
                           const TUnit& target) = nullptr;
    void (*Effect)(TBattleCast&) = nullptr;
    // Whether Effect rolls, picks at random or spreads a copy's statistics.
    bool Draws = false;
};

// The row of a spell; null for an unknown ID.
const TSpellEntry* FindSpellEntry(int id);

// The rows of each side, in ID order from its first spell.
std::span<const TSpellEntry> MapSpellEntries();
std::span<const TSpellEntry> BattleSpellEntries();

// Rows without gaps, the first of them the given ID.
constexpr bool IsInIdOrder(std::span<const TSpellEntry> rows, int first) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Id != first + int(i))
            return false;
    return true;
}

} // namespace GameData
