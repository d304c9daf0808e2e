/*
 * Holds what a computer-player task aims at: a kind, plus the ID of a unit, group or city or just
 * a cell, and a second ID for another unit or group. Objects are looked up through the handler's
 * scenario on every call, so a destroyed object resolves to null, and Valid keeps the answer of
 * the last IsValid. X and Y hold the target's cell; UpdatePosition refreshes them from the object,
 * and the travel-distance queries start from them. Assign, LoadFromStream and SaveToStream copy
 * and store the same set of fields.
 */
#include "game/ai/AITarget.h"

#include "game/ai/AIHandler.h"
#include "game/world/cities/City.h"
#include "game/world/fog/Fog.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/players/PlayerAction.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

namespace AIHandler {

using namespace GameData;

namespace {

// Cells of objects are their pixel positions over the cell size; a group's own
// CellX/CellY fields are its walk's bookkeeping, not its place.
int CellOf(int pixel) {
    // A pixel position of 85 gives cell 2.
    return pixel / 40;
}

} // namespace

// The group is preferred over the city. On false, x and y are left unchanged.
bool GetUnitCell(const TUnit& unit, int& x, int& y) {
    const TMapObject* holder = unit.GetGroup();
    if (!holder)
        holder = unit.GetCity();
    if (!holder)
        return false;
    x = CellOf(holder->X);
    y = CellOf(holder->Y);
    return true;
}

void TAITarget::Assign(const Data::TDataObject* source) {
    // Any other kind of source is copied by the base class alone.
    const auto* other = dynamic_cast<const TAITarget*>(source);
    if (!other) {
        TDataObject::Assign(source);
        return;
    }
    // Handler is not copied, so the copy keeps its own.
    ID = other->ID;
    TargetID = other->TargetID;
    SecondID = other->SecondID;
    Valid = other->Valid;
    Kind = other->Kind;
    SecondKind = other->SecondKind;
    X = other->X;
    Y = other->Y;
    Radius = other->Radius;
}

void TAITarget::LoadFromStream(Data::TStream* stream) {
    TDataObject::LoadFromStream(stream);
    // Fields are read in exactly the order SaveToStream writes them; changing one method means
    // changing the other.
    TargetID = stream->ReadValue<uint32_t>();
    Kind = stream->ReadValue<int32_t>();
    X = stream->ReadValue<int32_t>();
    Y = stream->ReadValue<int32_t>();
    Radius = stream->ReadValue<int32_t>();
    SecondID = stream->ReadValue<uint32_t>();
    SecondKind = stream->ReadValue<int32_t>();
    Valid = stream->ReadValue<uint8_t>();
}

void TAITarget::SaveToStream(Data::TStream* stream) const {
    TDataObject::SaveToStream(stream);
    stream->WriteValue(TargetID);
    stream->WriteValue(Kind);
    stream->WriteValue(X);
    stream->WriteValue(Y);
    stream->WriteValue(Radius);
    stream->WriteValue(SecondID);
    stream->WriteValue(SecondKind);
    stream->WriteValue(Valid);
}

void TAITarget::Clear() {
    TargetID = 0;
    SecondID = 0;
    Valid = 0;
    Kind = tkNone;
    SecondKind = 0;
    // X and Y of -1 stand for no cell.
    X = -1;
    Y = -1;
    Radius = 0;
}

// Without a handler, nothing resolves. Kinds other than unit, group and city resolve to null.
Data::TDataObject* TAITarget::Resolve() const {
    if (!Handler)
        return nullptr;
    switch (Kind) {
    case tkUnit:
        return Handler->Scenario.Units.FindByID(TargetID);
    case tkGroup:
        return Handler->Scenario.FindGroupByID(TargetID);
    case tkCity:
        // Cities are searched among all objects, so GetCity's cast rejects a non-city that has
        // this ID.
        return Handler->Scenario.FindObjectByID(TargetID);
    default:
        return nullptr;
    }
}

TUnit* TAITarget::GetUnit() const {
    return dynamic_cast<TUnit*>(Resolve());
}

TGroup* TAITarget::GetGroup() const {
    return dynamic_cast<TGroup*>(Resolve());
}

TCity* TAITarget::GetCity() const {
    return dynamic_cast<TCity*>(Resolve());
}

void TAITarget::SetTarget(const Data::TDataObject* object) {
    if (object) {
        TargetID = object->ID;
        // Resolve reads Kind and the TargetID just stored, so Kind must be set before this call.
        Valid = Resolve() != nullptr;
    } else {
        TargetID = 0;
        // With no object, only a cell target counts as valid.
        Valid = Kind == tkCell;
    }
}

void TAITarget::SetSecond(const TUnit* unit) {
    SecondID = unit ? unit->ID : 0;
}

Data::TDataObject* TAITarget::ResolveSecond() const {
    if (!Handler)
        return nullptr;
    switch (SecondKind) {
    // A SecondKind of 1 looks up a unit and 2 a group; any other value gives null.
    case 1:
        return Handler->Scenario.Units.FindByID(SecondID);
    case 2:
        return Handler->Scenario.FindGroupByID(SecondID);
    default:
        return nullptr;
    }
}

bool TAITarget::IsValid() {
    // Cell and always targets need no object to be valid.
    bool valid = Kind == tkCell || Kind == tkAlways;
    if (!valid) {
        const Data::TDataObject* object = Resolve();
        valid = object != nullptr;
        if (valid && Kind == tkUnit) {
            // A civilian cannot be fought, nor can a unit that stands nowhere.
            const auto* unit = static_cast<const TUnit*>(object);
            valid = (unit->GetGroup() || unit->GetCity()) && !unit->IsCivilian();
        }
    }
    Valid = valid;
    return valid;
}

bool TAITarget::IsVisible() const {
    if (!Handler)
        return false;
    const TPlayer& player = Handler->Player;
    switch (Kind) {
    case tkCell:
        return player.IsCellVisible(X, Y);
    case tkUnit: {
        const TUnit* unit = GetUnit();
        // A unit counts as visible only through its group, so a unit inside a city is never
        // visible here.
        const TGroup* group = unit ? unit->GetGroup() : nullptr;
        return group && player.IsObjectVisible(*group);
    }
    case tkGroup: {
        const TGroup* group = GetGroup();
        return group && player.IsObjectVisible(*group);
    }
    case tkCity: {
        const TCity* city = GetCity();
        // A city is seen when any cell of its footprint is visible; a player without fog data sees
        // none.
        return city && player.Fog && player.Fog->IsAnyCellVisible(&city->Footprint);
    }
    default:
        return false;
    }
}

bool TAITarget::IsHostile() const {
    if (!Handler)
        return false;
    const TPlayer* owner = nullptr;
    switch (Kind) {
    case tkUnit: {
        const TUnit* unit = GetUnit();
        const TGroup* group = unit ? unit->GetGroup() : nullptr;
        owner = group ? group->GetOwner() : nullptr;
        break;
    }
    case tkGroup: {
        const TGroup* group = GetGroup();
        owner = group ? group->GetOwner() : nullptr;
        break;
    }
    case tkCity: {
        const TCity* city = GetCity();
        owner = city ? city->GetOwner() : nullptr;
        break;
    }
    default:
        break;
    }
    // Cells and objects without an owner are never hostile.
    return owner && owner->GetRelation(&Handler->Player) == reEnemy;
}

void TAITarget::UpdatePosition() {
    // An invalid target keeps its last cell.
    if (!IsValid())
        return;
    if (Kind == tkUnit) {
        int x = -1;
        int y = -1;
        // IsValid has already required a group or a city for a unit, so the lookup finds a cell.
        GetUnitCell(*GetUnit(), x, y);
        X = x;
        Y = y;
    } else if (Kind == tkGroup) {
        const TGroup* group = GetGroup();
        X = CellOf(group->X);
        Y = CellOf(group->Y);
    }
}

void TAITarget::SetPosition(const TSighting& sighting) {
    X = sighting.CellX;
    Y = sighting.CellY;
}

int32_t TAITarget::TravelDistanceFrom(int x, int y) const {
    // Without a handler the distance is TravelLimit, the same as for a unit that stands nowhere.
    if (!Handler)
        return TravelLimit;
    return Handler->TravelDistance(X, Y, x, y);
}

int32_t TAITarget::DistanceToUnit(const TUnit& unit) const {
    int x = 0;
    int y = 0;
    // A unit in neither a group nor a city counts as TravelLimit away.
    if (!GetUnitCell(unit, x, y))
        return TravelLimit;
    return TravelDistanceFrom(x, y);
}

int32_t TAITarget::DistanceToTarget(const TAITarget& other) const {
    return TravelDistanceFrom(other.X, other.Y);
}

} // namespace AIHandler
