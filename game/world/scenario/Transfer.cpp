/*
 * Carries a player's units from one scenario into the next through two lists. TakePlayerUnits and
 * TakeWaitingUnits unregister units from the scenario into Available, and PreselectRequiredUnits
 * and the Move methods shift them to Transferred. PlaceTransferredUnits then registers each unit
 * of Transferred in the next scenario and clears Available. The stream holds flags only for
 * Available, so after loading RestoreTransferredFlags rebuilds those of Transferred.
 */
#include "game/world/scenario/Transfer.h"

#include "game/world/data/GlobalData.h"
#include "game/world/scenario/Scenario.h"

namespace GameData {

namespace {

// Throws when the unit is not in from, leaving both lists unchanged. front inserts at index 0,
// which only the preselection uses.
void MoveUnit(Data::TDataList<TUnit>& from, Data::TDataList<TUnit>& to, TUnit* unit, bool front) {
    const int index = from.List().IndexOf(unit);
    if (index < 0)
        throw ClassLib::Exception("The unit is not in the transfer list.");
    from.List().Extract(index);
    if (front)
        to.List().Insert(0, unit);
    else
        to.List().Add(unit);
}

// Pools full and morale at the default, as a fresh start in the next scenario.
void Refresh(TUnit& unit) {
    // Effects are cleared and stats recalculated before Effective's level is read. They are
    // recalculated again at the end so the effective stats take the new pools and morale. Morale
    // keeps its old value when no global data is loaded.
    unit.ClearEffects();
    unit.RecalculateStats(false);
    TUnitStats levelled = unit.Own;
    levelled.Level() = unit.Effective.Level();
    unit.Own.Value(HITPOINTS) = levelled.AtLevel(HITPOINTS);
    unit.Own.Value(MANA) = levelled.AtLevel(MANA);
    if (Data2::GlobalData)
        unit.Own.Morale() =
            static_cast<int16_t>(Data2::GlobalData->GameConstants[Data2::gcDefaultMorale]);
    unit.RecalculateStats(false);
}

} // namespace

void TTransfer::LoadFromStream(Data::TStream* stream) {
    TDataObject::LoadFromStream(stream);
    Available.LoadFromStream(stream);
    Transferred.LoadFromStream(stream);
    Data::ReadTag(*stream, "list");
    const int32_t count = Data::ReadCount(*stream, sizeof(TTransferFlags));
    // Records for Available alone, or, as saves of the earlier layout have them, for
    // Available and then Transferred.
    Data::CheckData(count == Available.Count() || count == Available.Count() + Transferred.Count());
    // Reading stops after count records. With three units in Available and two in Transferred, a
    // count of 3 sets Available's flags only, 5 sets both, and 4 fails CheckData.
    int32_t read = 0;
    for (auto* list : {&Available, &Transferred})
        for (TUnit* unit : *list) {
            if (read++ == count)
                return;
            TTransferFlags flags{};
            stream->ReadBuffer(&flags, sizeof(flags));
            Data::CheckData(flags.Required <= 1 && flags.FromScenario <= 1);
            unit->Required = flags.Required;
            unit->FromScenario = flags.FromScenario;
        }
}

void TTransfer::SaveToStream(Data::TStream* stream) const {
    TDataObject::SaveToStream(stream);
    Available.SaveToStream(stream);
    Transferred.SaveToStream(stream);
    Data::WriteTag(*stream, "list");
    // Only Available's records are written, so every save uses the newer layout.
    stream->WriteValue(static_cast<int32_t>(Available.Count()));
    for (const TUnit* unit : Available) {
        const TTransferFlags flags{unit->Required, unit->FromScenario};
        stream->WriteBuffer(&flags, sizeof(flags));
    }
}

void TTransfer::Clear() {
    Available.Clear();
    Transferred.Clear();
}

void TTransfer::MoveToTransferred(TUnit* unit) {
    MoveUnit(Available, Transferred, unit, false);
}

void TTransfer::MoveToAvailable(TUnit* unit) {
    MoveUnit(Transferred, Available, unit, false);
}

void TTransfer::TakePlayerUnits(TScenario& scenario, int playerIndex) {
    const TPlayer* player = scenario.PlayerAt(playerIndex);
    if (!player)
        return;
    // Walking from the end and inserting each unit at index 0 keeps the scenario order: u1, u2 and
    // u3 end up as u1, u2, u3 ahead of whatever Available already held.
    for (int i = scenario.Units.Count() - 1; i >= 0; --i) {
        TUnit* unit = scenario.Units[i];
        if (unit->GetPlayer() != player)
            continue;
        // The death test comes first: refilled pools would bring the fallen along.
        if (unit->IsDead())
            continue;
        Refresh(*unit);
        // Out of its place first: a group or town must not keep a unit it no longer owns.
        scenario.RemoveUnit(unit, false, true);
        std::unique_ptr<TUnit> taken = scenario.UnregisterUnit(unit);
        taken->Required = 0;
        taken->FromScenario = 0;
        Available.List().Insert(0, taken.release());
    }
}

void TTransfer::TakeWaitingUnits(TScenario& scenario) {
    // IDs with no loose unit are skipped. Found units go to the back of Available, with Required
    // left as it was.
    for (uint32_t id : scenario.WaitingUnitIDs) {
        TUnit* unit = scenario.FindLooseUnit(id);
        if (!unit)
            continue;
        scenario.LooseUnits.Delete(scenario.LooseUnits.IndexOf(unit));
        std::unique_ptr<TUnit> taken = scenario.UnregisterUnit(unit);
        taken->FromScenario = 1;
        Available.List().Add(taken.release());
    }
}

void TTransfer::PreselectRequiredUnits(const TScenario& scenario) {
    // Walking backward and moving each unit to the front keeps Available's order: required A, B
    // and C end up as A, B, C at the head of Transferred.
    for (int i = Available.Count() - 1; i >= 0; --i) {
        TUnit* unit = Available[i];
        if (scenario.RequiredUnitIDs.IndexOf(unit->ID) < 0)
            continue;
        MoveUnit(Available, Transferred, unit, true);
        unit->Required = 1;
    }
}

void TTransfer::RestoreTransferredFlags(const TScenario& scenario) {
    for (TUnit* unit : Transferred) {
        if (scenario.RequiredUnitIDs.IndexOf(unit->ID) >= 0)
            unit->Required = 1;
        if (scenario.WaitingUnitIDs.IndexOf(unit->ID) >= 0)
            unit->FromScenario = 1;
    }
}

void TTransfer::PlaceTransferredUnits(TScenario& scenario, int playerIndex) {
    const TPlayer* player = scenario.PlayerAt(playerIndex);
    if (!player)
        throw ClassLib::Exception(ClassLib::Format("No player at index %d.", playerIndex));
    const TPlacementOptions options{.AllowJoin = false, .NewID = false, .GiveToAI = true};
    while (Transferred.Count() > 0) {
        std::unique_ptr<TUnit> unit(Transferred.List().Extract(0));
        // Units keep the identifiers the campaign's scripts know them by; one the new
        // scenario already gives to a unit of its own gets a new one rather than be lost.
        const bool taken = scenario.Units.FindByID(unit->ID) != nullptr;
        // A kept ID at or past NextObjectID moves it on: ID 40 with NextObjectID 35 makes it 41,
        // so later new objects do not reuse 40.
        if (!taken && unit->ID >= scenario.NextObjectID)
            scenario.NextObjectID = unit->ID + 1;
        TPlacementOptions unitOptions = options;
        unitOptions.NewID = taken;
        scenario.PlaceUnitInArea(std::move(unit), uint8_t(playerIndex), unitOptions,
                                 player->Area.Cells);
    }
    // If a placement throws, the units not yet placed stay in Transferred and Available is not
    // cleared.
    Available.Clear();
}

} // namespace GameData
