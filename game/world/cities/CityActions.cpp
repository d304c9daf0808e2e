// What happens to a city in play: units moved between its places, a change of
// owner, groups entering and leaving, the owner's new turn and the per-tick update.
#include "game/world/cities/City.h"
#include "game/world/cities/DefenderRows.h"
#include "game/world/data/GlobalData.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/ComputerPlayer.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <string_view>

namespace GameData {

namespace {

// Weights defence 100, hitpoints 75, counterattack 50, attack 25, and mana at level 12. Defence 5,
// hitpoints 20, counterattack 2, attack 4 and no mana score 500+1500+100+100 = 2200.
int DefenderScore(const TUnit& unit) {
    const TUnitStats& s = unit.Effective;
    return s.Value(DEFENCE) * 100 + s.Value(HITPOINTS) * 75 + s.Value(COUNTERATTACK) * 50 +
           s.Value(ATTACK) * 25 + s.AtLevel(MANA) * 12;
}

// Units are ordered by Marker first, then by score, both ascending, so units marked CityOwnerByte
// (255) sort after those of any lower player index.
int CompareOtherUnits(const TUnit* a, const TUnit* b) {
    if (a->Marker != b->Marker)
        return a->Marker > b->Marker ? 1 : -1;
    const int scoreA = DefenderScore(*a);
    const int scoreB = DefenderScore(*b);
    return scoreA > scoreB ? 1 : scoreA < scoreB ? -1 : 0;
}

} // namespace

// Only posts the move as an action of the current player; nothing is sent without a scenario or a
// current player.
void TCity::PostMoveUnit(uint32_t from, uint32_t unitID, uint32_t to, int32_t row) const {
    if (Scenario && Scenario->CurrentPlayer)
        Scenario->CurrentPlayer->PostAction(true,
                                            TMoveCityUnitAction{from, unitID, to, row}.Encode());
}

// Every check runs before anything is removed, so a false answer leaves the city unchanged.
bool TCity::MoveUnit(uint32_t from, uint32_t unitID, uint32_t to, int32_t row) {
    if (from > cpCivilians || to > cpCivilians)
        return false;
    TUnit* unit = Scenario ? Scenario->Units.FindByID(unitID) : nullptr;
    if (!unit)
        return false;
    // The unit must stand in the place it is taken from.
    const bool inPlace = from == cpGateGroup    ? GateGroup->FindUnitByID(unitID) == unit
                         : from == cpDefenders  ? IsDefender(*unit)
                         : from == cpOtherUnits ? IsOtherUnit(*unit)
                                                : IsCivilian(*unit);
    if (!inPlace)
        return false;
    // A move within the same place succeeds at once, except among the defenders, where it can
    // change rows.
    if (from == to && from != cpDefenders)
        return true;
    // Row -1 takes the first row with room: with row 0 full and row 1 holding two defenders, the
    // unit goes to row 1. A defender given -1 or its own row is left where it is.
    if (to == cpDefenders) {
        if (row == -1 && from != cpDefenders)
            for (int r = 0; r < RowCount && row == -1; ++r)
                if (DefenderCountInRow(r) < DefenderRowSize)
                    row = r;
        if (from == cpDefenders && (row == -1 || row == FindDefenderRow(*unit)))
            return true;
        if (row < 0 || row >= RowCount || DefenderCountInRow(row) >= DefenderRowSize)
            return false;
    }
    if (to == cpGateGroup && GateGroup->UnitCount() >= MaxGroupUnits)
        return false;

    // Planner flags are false on both sides, so a move inside the city never reaches the AI.
    switch (from) {
    case cpGateGroup:
        GateGroup->RemoveUnit(unit, false, false);
        break;
    case cpDefenders:
        RemoveDefender(unit, false, false);
        break;
    case cpOtherUnits:
        RemoveOtherUnit(unit, false, false);
        break;
    default:
        RemoveCivilian(unit, false, false);
    }
    switch (to) {
    case cpGateGroup:
        GateGroup->AddUnit(unit, false);
        break;
    case cpDefenders:
        AddDefender(row, unit, false);
        break;
    case cpOtherUnits:
        AddOtherUnit(unit, false);
        break;
    default:
        AddCivilian(unit, false);
    }
    return true;
}

// The old player's planner drops the unit and the new owner's planner takes it. The Marker becomes
// CityOwnerByte so the unit follows the city from then on. Scenario must be set.
void TCity::TakeOver(TUnit& unit, uint8_t newOwner) {
    if (TPlayer* player = GetUnitPlayer(unit); player && player->AI)
        player->AI->RemoveAIUnit(unit, true);
    unit.Marker = CityOwnerByte;
    if (TPlayer* player = Scenario->PlayerAt(newOwner); player && player->AI)
        player->AI->AddAIUnit(unit);
}

void TCity::DeleteUnitOf(TUnit* unit, bool tellPlanner) {
    // The planner lets go before the unit goes, so it never holds a deleted unit.
    RemoveUnit(unit, true, tellPlanner);
}

// Places are walked from the end because deleting or moving a unit removes its entry. Owner
// changes only after the walk, so CityOwnerByte still resolves to the old owner inside TakeOver.
void TCity::ChangeOwner(uint8_t newOwner, int mode) {
    if (Owner == newOwner)
        return;
    const uint8_t old = Owner;
    const auto visit = [&](TUnit* unit, bool defender) {
        uint8_t& p = unit->Marker;
        // With old owner 1 and new owner 2, Marker 255 becomes 1, Marker 2 becomes 255 and Marker
        // 1 stays 1. Defenders that had 255 or 1 move to the other units.
        if (mode == ocKeepLoyalty) {
            // The old side's defenders leave the rows; the new owner's own units,
            // now serving the city's owner, keep defending it.
            const bool oldSide = p == CityOwnerByte || p == old;
            if (p == CityOwnerByte)
                p = old;
            else if (p == newOwner)
                p = CityOwnerByte;
            if (defender && oldSide)
                MoveUnit(cpDefenders, unit->ID, cpOtherUnits, 0);
            return;
        }
        // Units of a third player stay unless the mode is ocTakeOverAll; the new owner's own units
        // now serve the city's owner.
        if (p != old && p != CityOwnerByte) {
            if (p == newOwner)
                p = CityOwnerByte;
            else if (mode == ocTakeOverAll)
                TakeOver(*unit, newOwner);
            return;
        }
        // The old side includes units marked CityOwnerByte. Conquest deletes its heroes, and every
        // other old-side unit is taken over.
        if (mode == ocConquest && unit->IsHero)
            DeleteUnitOf(unit, true);
        else
            TakeOver(*unit, newOwner);
    };
    for (int i = OtherUnits.Count() - 1; i >= 0; --i)
        visit(OtherUnits[i], false);
    for (int place = DefenderPlaceCount() - 1; place >= 0; --place)
        if (TUnit* unit = DefenderSlots[size_t(place)])
            visit(unit, true);
    for (int i = Civilians.Count() - 1; i >= 0; --i)
        visit(Civilians[i], false);
    Owner = newOwner;
    ExpelHostileUnits();
}

// Does nothing for an unowned city; every unit whose player the owner counts as an enemy is
// deleted.
void TCity::ExpelHostileUnits() {
    const TPlayer* owner = GetOwner();
    if (!owner)
        return;
    const auto hostile = [&](const TUnit& unit) {
        return owner->GetRelation(GetUnitPlayer(unit)) == reEnemy;
    };
    for (int i = OtherUnits.Count() - 1; i >= 0; --i)
        if (hostile(*OtherUnits[i]))
            DeleteUnitOf(OtherUnits[i], true);
    for (int place = DefenderPlaceCount() - 1; place >= 0; --place)
        if (TUnit* unit = DefenderSlots[size_t(place)]; unit && hostile(*unit))
            DeleteUnitOf(unit, true);
    for (int i = Civilians.Count() - 1; i >= 0; --i)
        if (hostile(*Civilians[i]))
            DeleteUnitOf(Civilians[i], true);
}

void TCity::EnterGroup(TGroup& group) {
    // Conquest runs before the group's units arrive, so they are not visited by ChangeOwner.
    Scenario->InCity = 1;
    GateGroup->OwnerIndex = group.OwnerIndex;
    const TPlayer* groupOwner = group.GetOwner();
    if (groupOwner && groupOwner->GetRelation(GetOwner()) == reEnemy) {
        ChangeOwner(group.OwnerIndex, ocConquest);
        group.UpdateOwnerVisibility();
    }
    group.PayEntryCost(*this);
    if (Scenario->CurrentPlayer)
        Scenario->CurrentPlayer->SelectObject(GateGroup.get());
    // Each unit is marked with the group's player index, not CityOwnerByte, so it keeps serving
    // that player inside the city.
    for (int i = group.UnitCount() - 1; i >= 0; --i) {
        TUnit* unit = group.Units[size_t(i)];
        unit->Marker = group.OwnerIndex;
        group.RemoveUnitAt(i, false, false);
        GateGroup->AddUnit(unit, false);
    }
    // The group is removed from the scenario once all its units are at the gate.
    Scenario->RemoveObject(&group, 0);
}

void TCity::OpenWithoutGroup() {
    Scenario->InCity = 1;
    // The gate group is the visitor's while the town is open, as an entering group's is.
    GateGroup->OwnerIndex = uint8_t(Scenario->CurrentPlayerIndex);
    TPlayer* player = Scenario->CurrentPlayer;
    if (!player)
        return;
    // Deselecting the town sends the units at its gate inside; they came out to leave.
    if (player->Selection == this) {
        player->Selection = nullptr;
        TMapObject::Deselect();
    }
    player->SelectObject(GateGroup.get());
}

void TCity::PrepareLeave() {
    // The current player is selected and gate costs are flooded before InCity is cleared.
    GateGroup->OwnerIndex = uint8_t(Scenario->CurrentPlayerIndex);
    if (Scenario->CurrentPlayer)
        Scenario->CurrentPlayer->SelectObject(this);
    // Orders from the gate plan over the gate group's points from the exit.
    Scenario->FloodFillCostsFromCells(ExitArea.Cells, *GateGroup);
    Scenario->InCity = 0;
}

// Other units and defenders start their new turn; civilians are not visited.
void TCity::NewTurn() {
    for (TUnit* unit : OtherUnits)
        unit->NewTurn();
    for (TUnit* unit : DefenderSlots)
        if (unit)
            unit->NewTurn();
    const int minimum = Data2::GlobalData->GameConstants[Data2::gcCityDefenderMorale];
    // Places are walked from the end because RemoveDefenderAt closes up the row. With row A, B, C
    // and B below the minimum, C is checked first, then B leaves and C moves into place 1, and A
    // is checked last.
    for (int place = DefenderPlaceCount() - 1; place >= 0; --place) {
        TUnit* unit = DefenderSlots[size_t(place)];
        if (unit && unit->Effective.Morale() < minimum) {
            RemoveDefenderAt(place, false, false);
            AddOtherUnit(unit, false);
        }
    }
}

// The caption lambda is run twice: once to compare with the shown name and once, only on a
// difference, to build the new one. Caption "Town" with defenders A and B in the first filled row
// gives "Town\nDefenders: A, B".
void TCity::Update() {
    TMapObject::Tick();
    GateGroup->AgeWounds();
    DefenderGroup->AgeWounds();
    // The city's caption, then the first row that holds defenders.
    const auto pieces = [this](auto&& add) {
        add(std::string_view(Caption));
        for (int row = 0; row < RowCount; ++row) {
            if (DefenderCountInRow(row) == 0)
                continue;
            add(std::string_view("\nDefenders: "));
            for (int i = 0; i < DefenderRowSize; ++i)
                if (const TUnit* unit = DefenderSlots[size_t(row * DefenderRowSize + i)]) {
                    if (i > 0)
                        add(std::string_view(", "));
                    unit->DisplayNamePieces(add);
                }
            break;
        }
    };
    // Cities tick every frame and their caption seldom changes: its pieces are matched
    // against the name shown, which is written again only when one differs.
    const std::string_view shown(Name);
    size_t matched = 0;
    bool same = true;
    pieces([&](std::string_view piece) {
        // Clamping the start keeps substr in range when the pieces run past the shown name; a
        // longer caption then ends with matched above the shown size.
        same = same && shown.substr(std::min(matched, shown.size()), piece.size()) == piece;
        matched += piece.size();
    });
    if (same && matched == shown.size())
        return;
    AnsiString name;
    pieces([&name](std::string_view piece) { name.append(piece); });
    Name = name;
}

std::vector<TUnit*> TCity::SortedOtherUnits() const {
    return SortedAsOtherUnits({OtherUnits.Items(), OtherUnits.Items() + OtherUnits.Count()});
}

// The stable sort keeps units that compare equal in their list order.
std::vector<TUnit*> SortedAsOtherUnits(std::vector<TUnit*> units) {
    std::stable_sort(units.begin(), units.end(),
                     [](const TUnit* a, const TUnit* b) { return CompareOtherUnits(a, b) < 0; });
    return units;
}

void TCity::SortOtherUnits() {
    OtherUnits.Sort(CompareOtherUnits);
}

} // namespace GameData
