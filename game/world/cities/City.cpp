/*
 * Keeps a city's units, merchants and saved record. Units are never owned here: they are resolved
 * through the scenario's registry, and a housed unit's Owner points at the city. Defenders sit in
 * a flat vector of DefenderRowSize places per row, each row packed from its first place. Every add
 * and remove goes through TakeUnit or ReleaseUnit, so the unit's Owner and its player's AI planner
 * change together. A remove with deleteUnit hands the unit back to the registry. The gate and
 * defender groups are separate TGroup objects owned by the city.
 */
#include "game/world/cities/City.h"
#include "game/world/cities/DefenderRows.h"

#include "game/world/data/GlobalData.h"
#include "game/world/players/ComputerPlayer.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <utility>

namespace GameData {

namespace {

// Set again after each base Clear and base load, so the city keeps this layer whatever the base
// call leaves in Layer.
constexpr int CityLayer = 20;

// Writes the uint32 count and then each ID, the layout LoadFromStream reads for a unit list. Other
// units are written by hand in SaveToStream because the gate units are appended to them.
void WriteUnitIDs(TStream* stream, const Data::TObjectList<TUnit>& units) {
    stream->WriteValue(static_cast<uint32_t>(units.Count()));
    for (const TUnit* unit : units)
        stream->WriteValue(unit->ID);
}

} // namespace

// DefenderSlots starts as one empty row, matching the RowCount default of 1.
TCity::TCity(TScenario* scenario)
    : TLocation(scenario), DefenderGroup(std::make_unique<TGroup>(scenario)),
      GateGroup(std::make_unique<TGroup>(scenario)), DefenderSlots(DefenderRowSize, nullptr) {
    Kind = okCity;
    Layer = CityLayer;
    Name = "City";
    GateGroup->Name = "Entering/Leaving group";
}

// Units outlive the city: only their Owner pointers are cleared, so none keeps pointing at a
// destroyed city.
TCity::~TCity() {
    LetUnitsGo();
}

// Only the other units, the defender places and the civilians are visited; units in the gate and
// defender groups are left alone.
void TCity::LetUnitsGo() {
    // The registry owns the units; they only lose their home here.
    for (TUnit* unit : OtherUnits)
        unit->Owner = nullptr;
    for (TUnit* unit : DefenderSlots)
        if (unit)
            unit->Owner = nullptr;
    for (TUnit* unit : Civilians)
        unit->Owner = nullptr;
}

// This fixed order is the order merchants are loaded and saved in, so reordering it changes the
// record layout.
std::array<TMerchant*, 6> TCity::Merchants() {
    return {&Innkeeper, &Mage, &BattleMaster, &Herbalist, &Custom1, &Custom2};
}

std::array<const TMerchant*, 6> TCity::Merchants() const {
    return {&Innkeeper, &Mage, &BattleMaster, &Herbalist, &Custom1, &Custom2};
}

// An ID of zero counts as unset; IDs already given are kept, so a second call hands out none.
void TCity::GiveMerchantIDs() {
    if (!Scenario)
        return;
    for (TMerchant* merchant : Merchants())
        if (merchant->ID == 0)
            merchant->ID = Scenario->NewObjectID();
}

// Clearing sets RowCount to 0 with DefenderSlots emptied, which keeps slots equal to RowCount
// times DefenderRowSize.
void TCity::Clear() {
    TLocation::Clear();
    Layer = CityLayer;
    LeadingValues = {};
    Owner = NoOwner;
    // Units are released before the lists are emptied, since afterwards nothing would reach them
    // to clear their Owner.
    LetUnitsGo();
    OtherUnits.Clear();
    DefenderSlots.clear();
    Civilians.Clear();
    RowCount = 0;
    RowValue = 0;
    MusicID = 0;
    TrailingValues = {};
    KeptArea.Clear();
    Decorations.Clear();
    EntryCostFlag = 0;
    GateGroup->Clear();
    for (TMerchant* merchant : Merchants())
        merchant->Clear();
}

// Fields are read in exactly the order SaveToStream writes them.
void TCity::LoadFromStream(TStream* stream) {
    TLocation::LoadFromStream(stream);
    Layer = CityLayer;
    for (uint32_t& value : LeadingValues)
        value = stream->ReadValue<uint32_t>();
    Owner = stream->ReadValue<uint8_t>();
    // The row count is read here but checked only once the place count arrives.
    const auto rows = stream->ReadValue<uint32_t>();
    RowValue = stream->ReadValue<uint32_t>();
    MusicID = stream->ReadValue<uint32_t>();

    // Every unit stands in one place only: a unit already housed is invalid.
    const auto placeUnit = [&](uint32_t id) {
        // The unit's Owner is set directly, not through TakeUnit, so no AI planner hears of units
        // placed during a load. For example, one ID listed both among the other units and among
        // the civilians fails at its second placement, because the first placement already set
        // Owner.
        TUnit* unit = Scenario->Units.GetByID(id);
        Data::CheckData(unit && !unit->Owner);
        unit->Owner = this;
        return unit;
    };
    const auto readUnit = [&]() { return placeUnit(stream->ReadValue<uint32_t>()); };
    const int32_t others = Data::ReadCount(*stream, 4);
    for (int32_t i = 0; i < others; ++i)
        OtherUnits.Add(readUnit());

    const int32_t places = Data::ReadCount(*stream, 4);
    // For example, 2 rows need exactly 6 places; 5 or 7 fail the load.
    Data::CheckData(uint64_t(places) == uint64_t(rows) * DefenderRowSize);
    RowCount = places / DefenderRowSize;
    DefenderSlots.assign(size_t(places), nullptr);
    for (int32_t place = 0; place < places; ++place) {
        const auto id = stream->ReadValue<uint32_t>();
        // An ID of zero marks an empty place. In row 1 (places 3 to 5), IDs A, 0, B fail at place
        // 5 because place 4 is empty, while A, B, 0 loads.
        if (id == 0)
            continue;
        // Rows are packed from their first place.
        Data::CheckData(place % DefenderRowSize == 0 || DefenderSlots[size_t(place - 1)]);
        DefenderSlots[size_t(place)] = placeUnit(id);
    }

    const int32_t civilians = Data::ReadCount(*stream, 4);
    for (int32_t i = 0; i < civilians; ++i)
        Civilians.Add(readUnit());

    for (uint32_t& value : TrailingValues)
        value = stream->ReadValue<uint32_t>();
    KeptArea.LoadFromStream(stream);
    Decorations.LoadFromStream(stream);
    for (TMerchant* merchant : Merchants())
        merchant->LoadFromStream(stream);
    EntryCostFlag = stream->ReadValue<uint32_t>();
    // The gate group takes the loaded owner, since the record holds no owner for it.
    GateGroup->SetOwner(Owner);
    // A loaded merchant may carry ID zero; it gets a fresh identifier only after the whole record
    // is read.
    GiveMerchantIDs();
}

void TCity::SaveToStream(TStream* stream) const {
    TLocation::SaveToStream(stream);
    for (uint32_t value : LeadingValues)
        stream->WriteValue(value);
    stream->WriteValue(Owner);
    // The loader checks this count against the place count, so RowCount and DefenderSlots.size()
    // must agree whenever the city is saved.
    stream->WriteValue(static_cast<uint32_t>(RowCount));
    stream->WriteValue(RowValue);
    stream->WriteValue(MusicID);
    // Units at the gate stand there only while the city is selected, and no selection
    // is stored: they are kept among the other units, where leaving the city would
    // put them (last slot first), so the record stays what every reader expects.
    const int gateCount = GateGroup->UnitCount();
    // The count covers the gate units written after the other units, so a loader reads them as
    // ordinary other units.
    stream->WriteValue(static_cast<uint32_t>(OtherUnits.Count() + gateCount));
    for (const TUnit* unit : OtherUnits)
        stream->WriteValue(unit->ID);
    for (int slot = gateCount - 1; slot >= 0; --slot)
        stream->WriteValue(GateGroup->Units[size_t(slot)]->ID);
    // Every place is written, empty ones as zero, so the loader can rebuild the rows and their
    // gaps.
    stream->WriteValue(static_cast<uint32_t>(DefenderSlots.size()));
    for (const TUnit* unit : DefenderSlots)
        stream->WriteValue(unit ? unit->ID : uint32_t(0));
    WriteUnitIDs(stream, Civilians);
    for (uint32_t value : TrailingValues)
        stream->WriteValue(value);
    KeptArea.SaveToStream(stream);
    Decorations.SaveToStream(stream);
    for (const TMerchant* merchant : Merchants())
        merchant->SaveToStream(stream);
    stream->WriteValue(EntryCostFlag);
}

TPlayer* TCity::GetOwner() const {
    // Null when there is no scenario or when the city has no owner.
    return Scenario && Owner != NoOwner ? Scenario->PlayerAt(Owner) : nullptr;
}

// A unit whose Marker is CityOwnerByte serves whoever owns the city and follows it through changes
// of owner; any other Marker is taken as a player index.
TPlayer* TCity::GetUnitPlayer(const TUnit& unit) const {
    if (unit.Marker == CityOwnerByte)
        return GetOwner();
    return Scenario ? Scenario->PlayerAt(unit.Marker) : nullptr;
}

// Answers the TUnitOwner query with the same lookup as GetUnitPlayer.
TUnitPlayer* TCity::PlayerOf(const TUnit& unit) {
    return GetUnitPlayer(unit);
}

bool TCity::IsDefender(const TUnit& unit) const {
    return FindDefenderRow(unit) >= 0;
}

bool TCity::IsOtherUnit(const TUnit& unit) const {
    return OtherUnits.IndexOf(&unit) >= 0;
}

bool TCity::IsCivilian(const TUnit& unit) const {
    return Civilians.IndexOf(&unit) >= 0;
}

// Looks at every place of every row, not only the first row.
bool TCity::HasDefenders() const {
    for (const TUnit* unit : DefenderSlots)
        if (unit)
            return true;
    return false;
}

// The row is the place divided by the row size: place 4 gives row 1. The result is -1 when the
// unit holds no place.
int TCity::FindDefenderRow(const TUnit& unit) const {
    for (size_t place = 0; place < DefenderSlots.size(); ++place)
        if (DefenderSlots[place] == &unit)
            return int(place) / DefenderRowSize;
    return -1;
}

// A row outside 0 to RowCount-1 counts as empty.
int TCity::DefenderCountInRow(int row) const {
    if (row < 0 || row >= RowCount)
        return 0;
    int count = 0;
    for (int i = 0; i < DefenderRowSize; ++i)
        if (DefenderSlots[size_t(row * DefenderRowSize + i)])
            ++count;
    return count;
}

bool TCity::RowHasHero(int row) const {
    if (row < 0 || row >= RowCount)
        return false;
    for (int i = 0; i < DefenderRowSize; ++i) {
        const TUnit* unit = DefenderSlots[size_t(row * DefenderRowSize + i)];
        if (unit && unit->IsHero)
            return true;
    }
    return false;
}

// The checks run in this order, and the first one that fails is the answer. A hero offered to a
// full row that already has a hero gets djRowFull, not djSecondHero. Morale equal to the game
// constant is allowed.
int DefenderJoinAnswer(std::span<TUnit* const> row, const TUnit& unit) {
    const auto held = std::count_if(row.begin(), row.end(), [](const TUnit* u) { return u; });
    if (held >= DefenderRowSize)
        return djRowFull;
    if (unit.IsHero &&
        std::any_of(row.begin(), row.end(), [](const TUnit* u) { return u && u->IsHero; }))
        return djSecondHero;
    if (unit.Effective.Morale() < Data2::GlobalData->GameConstants[Data2::gcCityDefenderMorale])
        return djMoraleTooLow;
    return djAllowed;
}

int TCity::CanAddDefender(int row, const TUnit& unit) const {
    // A row beyond the town's counts as empty, as the row queries answer for it.
    if (row < 0 || row >= RowCount)
        return DefenderJoinAnswer({}, unit);
    // Row r covers places r*3 to r*3+2: row 2 is places 6, 7 and 8.
    return DefenderJoinAnswer(
        std::span<TUnit* const>(DefenderSlots).subspan(size_t(row) * DefenderRowSize,
                                                       DefenderRowSize),
        unit);
}

// The unit's player comes from its Marker, so the Marker must be right before the call. The
// planner is told only with withAI and when that player has an AI.
void TCity::TakeUnit(TUnit* unit, bool withAI) {
    unit->Owner = this;
    if (TPlayer* player = GetUnitPlayer(*unit); withAI && player && player->AI)
        player->AI->AddAIUnit(*unit);
}

// The planner drops the unit while the unit is still registered; Owner is cleared before the
// registry may delete it.
void TCity::ReleaseUnit(TUnit* unit, bool deleteUnit, bool withAI) {
    if (TPlayer* player = GetUnitPlayer(*unit); withAI && player && player->AI)
        player->AI->RemoveAIUnit(*unit, true);
    unit->Owner = nullptr;
    if (deleteUnit && Scenario)
        Scenario->UnregisterUnit(unit); // the registry hands it back and it goes
}

// Scenario must be set. The registry keeps the unit's ownership and the city keeps only the
// returned pointer.
TUnit* TCity::AddOtherUnit(std::unique_ptr<TUnit> unit, bool newID, bool withAI) {
    TUnit* registered = Scenario->RegisterUnit(std::move(unit), newID);
    AddOtherUnit(registered, withAI);
    return registered;
}

void TCity::AddOtherUnit(TUnit* unit, bool withAI) {
    OtherUnits.Add(unit);
    TakeUnit(unit, withAI);
}

TUnit* TCity::AddCivilian(std::unique_ptr<TUnit> unit, bool newID, bool withAI) {
    TUnit* registered = Scenario->RegisterUnit(std::move(unit), newID);
    AddCivilian(registered, withAI);
    return registered;
}

void TCity::AddCivilian(TUnit* unit, bool withAI) {
    Civilians.Add(unit);
    TakeUnit(unit, withAI);
}

// Extract only takes the pointer out of the list; whether the unit is deleted is decided by
// deleteUnit in ReleaseUnit.
void TCity::RemoveOtherUnitAt(int index, bool deleteUnit, bool withAI) {
    TUnit* unit = OtherUnits.Extract(index);
    ReleaseUnit(unit, deleteUnit, withAI);
}

// A unit not in the list is ignored.
void TCity::RemoveOtherUnit(TUnit* unit, bool deleteUnit, bool withAI) {
    const int index = OtherUnits.IndexOf(unit);
    if (index >= 0)
        RemoveOtherUnitAt(index, deleteUnit, withAI);
}

void TCity::RemoveCivilianAt(int index, bool deleteUnit, bool withAI) {
    TUnit* unit = Civilians.Extract(index);
    ReleaseUnit(unit, deleteUnit, withAI);
}

void TCity::RemoveCivilian(TUnit* unit, bool deleteUnit, bool withAI) {
    const int index = Civilians.IndexOf(unit);
    if (index >= 0)
        RemoveCivilianAt(index, deleteUnit, withAI);
}

// Neither emptiness nor row packing is checked here; placing into a later empty place with a gap
// before it breaks the rule that the loader enforces.
void TCity::SetDefenderSlot(int place, TUnit* unit, bool withAI) {
    DefenderSlots[size_t(place)] = unit;
    TakeUnit(unit, withAI);
}

// Rows are packed, so the first empty place is right after the last defender and packing holds. A
// bad row index or a full row returns false.
bool TCity::AddDefender(int row, TUnit* unit, bool withAI) {
    if (row < 0 || row >= RowCount)
        return false;
    for (int i = 0; i < DefenderRowSize; ++i) {
        const int place = row * DefenderRowSize + i;
        if (!DefenderSlots[size_t(place)]) {
            SetDefenderSlot(place, unit, withAI);
            return true;
        }
    }
    return false;
}

// Leaves a gap without closing up the row; RemoveAllUnits uses it because it clears every place
// anyway.
void TCity::ClearDefenderSlot(int place, bool deleteUnit, bool withAI) {
    TUnit* unit = DefenderSlots[size_t(place)];
    DefenderSlots[size_t(place)] = nullptr;
    if (unit)
        ReleaseUnit(unit, deleteUnit, withAI);
}

void TCity::RemoveDefenderAt(int place, bool deleteUnit, bool withAI) {
    ClearDefenderSlot(place, deleteUnit, withAI);
    // For place 4 the row ends at 6: place 5 moves to 4 and place 5 becomes empty.
    const int rowEnd = (place / DefenderRowSize + 1) * DefenderRowSize;
    for (int i = place; i + 1 < rowEnd; ++i)
        DefenderSlots[size_t(i)] = DefenderSlots[size_t(i + 1)];
    DefenderSlots[size_t(rowEnd - 1)] = nullptr;
}

void TCity::RemoveDefender(TUnit* unit, bool deleteUnit, bool withAI) {
    for (size_t place = 0; place < DefenderSlots.size(); ++place)
        if (DefenderSlots[place] == unit) {
            RemoveDefenderAt(int(place), deleteUnit, withAI);
            return;
        }
}

// A unit is searched for in the defender places, then the other units, then the civilians.
bool TCity::RemoveUnit(TUnit* unit, bool deleteUnit, bool withAI) {
    if (IsDefender(*unit))
        RemoveDefender(unit, deleteUnit, withAI);
    else if (IsOtherUnit(*unit))
        RemoveOtherUnit(unit, deleteUnit, withAI);
    else if (IsCivilian(*unit))
        RemoveCivilian(unit, deleteUnit, withAI);
    else
        return false;
    return true;
}

// Every unit is deleted. The lists are walked from the end so extracting an entry does not shift
// the ones still to visit.
void TCity::RemoveAllUnits(bool withAI) {
    for (int i = OtherUnits.Count() - 1; i >= 0; --i)
        RemoveOtherUnitAt(i, true, withAI);
    for (size_t place = 0; place < DefenderSlots.size(); ++place)
        ClearDefenderSlot(int(place), true, withAI);
    for (int i = Civilians.Count() - 1; i >= 0; --i)
        RemoveCivilianAt(i, true, withAI);
}

// A negative n counts as 0. Going from 3 rows to 1 moves the defenders in places 3 to 8 to the
// other units. They are added straight to the list, so their Owner stays the city and no planner
// is told. Growing adds empty places.
void TCity::SetRowCount(int n) {
    const size_t places = size_t(std::max(n, 0)) * DefenderRowSize;
    // The defenders of dropped rows stay in the city rather than lose their place.
    for (size_t place = places; place < DefenderSlots.size(); ++place)
        if (DefenderSlots[place])
            OtherUnits.Add(DefenderSlots[place]);
    DefenderSlots.resize(places, nullptr);
    RowCount = std::max(n, 0);
}

// The group is emptied and given the city's owner even when the row is out of range, which then
// leaves it empty.
void TCity::LoadDefenderGroup(int row) {
    DefenderGroup->OwnerIndex = Owner;
    DefenderGroup->Units = {};
    DefenderGroup->SplitMarks = {};
    if (row < 0 || row >= RowCount)
        return;
    for (int i = 0; i < DefenderRowSize; ++i)
        if (TUnit* unit = DefenderSlots[size_t(row * DefenderRowSize + i)])
            DefenderGroup->AddUnit(unit, false);
}

// Each unit's Owner is set back to the city before the group is emptied.
void TCity::ReleaseDefenderGroup() {
    for (int i = 0; i < DefenderGroup->UnitCount(); ++i)
        DefenderGroup->Units[size_t(i)]->Owner = this;
    DefenderGroup->Units = {};
    DefenderGroup->SplitMarks = {};
}

// Units are taken last slot first, the order SaveToStream writes them among the other units. The
// planner is not told, since the units stay in the city.
void TCity::MoveGateGroupToOtherUnits() {
    for (int i = GateGroup->UnitCount() - 1; i >= 0; --i) {
        TUnit* unit = GateGroup->Units[size_t(i)];
        GateGroup->RemoveUnitAt(i, false, false);
        AddOtherUnit(unit, false);
    }
}

void TCity::Deselect() {
    TMapObject::Deselect();
    if (GateGroup->UnitCount() > 0)
        MoveGateGroupToOtherUnits();
}

void TCity::NoteLevelUp() {
    if (Scenario)
        Scenario->LevelUpsToReport = true;
}

} // namespace GameData
