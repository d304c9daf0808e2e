// The object registry: the draw-ordered list and the identifier index beside it.
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/objects/Drawings.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace GameData {

// Orders by layer, then by Y rising, then by X falling. With equal layer and Y, an object at X 5
// comes before one at X 3 and is drawn first.
int TScenario::CompareDrawOrder(const TMapObject* a, const TMapObject* b) {
    if (a->Layer != b->Layer)
        return a->Layer < b->Layer ? -1 : 1;
    if (a->Y != b->Y)
        return a->Y < b->Y ? -1 : 1;
    if (a->X != b->X)
        return a->X > b->X ? -1 : 1;
    return 0;
}

// Objects and FTicked stay index-aligned, with one tick flag per listed object, so every insert,
// swap and erase touches both. The ID is registered before the list insert, and FObjectChanges is
// bumped on each change to the ID map.
TMapObject* TScenario::InsertInDrawOrder(std::unique_ptr<TMapObject> object) {
    int index = 0;
    Objects.BinarySearch(object.get(), CompareDrawOrder, &index);
    // Equal keys go after the objects already there, so the earlier added is drawn first.
    while (index < Objects.Count() && CompareDrawOrder(Objects[index], object.get()) == 0)
        ++index;
    TMapObject* raw = object.get();
    // Room first: the flag goes in beside the object with nothing left to fail.
    if (FTicked.size() == FTicked.capacity())
        FTicked.reserve(FTicked.size() * 2 + 64);
    FObjectsByID.emplace(raw->ID, raw);
    ++FObjectChanges;
    try {
        FObjectIndex.Add(raw);
        Objects.Insert(index, object.release());
        FTicked.insert(FTicked.begin() + index, uint8_t(raw->NeedsTicks()));
    } catch (...) {
        // Undoes the ID map and spatial index entries, then rethrows.
        FObjectsByID.erase(raw->ID);
        ++FObjectChanges;
        FObjectIndex.Remove(raw);
        throw;
    }
    // Occupancy is updated with the object's final list index, once it is listed.
    UpdateOccupancyOf(raw, index);
    return raw;
}

TMapObject* TScenario::AddObject(std::unique_ptr<TMapObject> object) {
    object->ID = NewObjectID();
    // A city gets its merchant IDs after its own ID is set.
    if (object->Kind == okCity)
        static_cast<TCity*>(object.get())->GiveMerchantIDs();
    return InsertInDrawOrder(std::move(object));
}

TMapObject* TScenario::AddLoadedObject(std::unique_ptr<TMapObject> object) {
    // A loaded object must carry a non-zero ID not yet registered. NextObjectID is raised past it,
    // so loading ID 40 while the next is 12 makes it 41.
    Data::CheckData(object->ID != 0 && !FObjectsByID.contains(object->ID));
    if (object->ID >= NextObjectID)
        NextObjectID = object->ID + 1;
    return InsertInDrawOrder(std::move(object));
}

// Moves the object one slot at a time towards its new draw position, swapping its tick flag
// alongside. Adjacent swaps are enough because the rest of the list is already in order.
void TScenario::MoveObject(int index, int x, int y) {
    TMapObject* const object = Objects[index];
    object->X = static_cast<int16_t>(x);
    object->Y = static_cast<int16_t>(y);
    while (index > 0 && CompareDrawOrder(object, Objects[index - 1]) < 0) {
        Objects.Exchange(index, index - 1);
        std::swap(FTicked[size_t(index)], FTicked[size_t(index) - 1]);
        --index;
    }
    while (index + 1 < Objects.Count() && CompareDrawOrder(object, Objects[index + 1]) > 0) {
        Objects.Exchange(index, index + 1);
        std::swap(FTicked[size_t(index)], FTicked[size_t(index) + 1]);
        ++index;
    }
    FObjectIndex.Refile(object);
    UpdateOccupancyOf(object, index);
}

// The steps run in order: units and visibility while the object is still whole, then the
// selections and targets that point at it, then the registries, and the list last.
void TScenario::RemoveObjectAt(int index, int flag) {
    TMapObject* const object = Objects[index];
    // Groups and cities give up their units first, and their owner sees anew.
    if (object->Kind == okGroup) {
        static_cast<TGroup*>(object)->RemoveAll(flag != 0);
        static_cast<TGroup*>(object)->UpdateOwnerVisibility();
    } else if (object->Kind == okCity) {
        // Units at the gate would otherwise be left registered with no place.
        static_cast<TCity*>(object)->MoveGateGroupToOtherUnits();
        static_cast<TCity*>(object)->RemoveAllUnits(true);
        UpdateVisibilityOfIndex(static_cast<TCity*>(object)->Owner);
    }
    // No player keeps a selection that is about to go.
    const TMapObject* gate =
        object->Kind == okCity ? static_cast<TCity*>(object)->GateGroup.get() : nullptr;
    // A city's gate group is cleared from selections too, since it goes with the city.
    for (TPlayer* player : Players)
        if (player->Selection == object || (gate && player->Selection == gate))
            player->Selection = nullptr;
    ForgetTarget(object);
    PendingObjects.Remove(object);
    FObjectsByID.erase(object->ID);
    ++FObjectChanges;
    UnindexObject(object);
    // Passing -1 while the object is still listed lets the occupancy code drop it from the grid.
    // If that leaves no grid owner, the rebuild below runs only once the list no longer holds the
    // object.
    UpdateOccupancyOf(object, -1);
    Objects.Delete(index);
    FTicked.erase(FTicked.begin() + index);
    if (!FOccupancyPlayer)
        RebuildOccupancyGrid();
    InvalidateMapView();
}

// Acts only when the ID maps to this very object, so an object that is not the one registered
// under its ID changes nothing.
void TScenario::RefreshTicking(const TMapObject& object) {
    const auto found = FObjectsByID.find(object.ID);
    if (found == FObjectsByID.end() || found->second != &object)
        return;
    const int index = Objects.IndexOf(&object);
    if (index >= 0)
        FTicked[size_t(index)] = uint8_t(object.NeedsTicks());
}

void TScenario::UnindexObject(TMapObject* object) {
    FObjectIndex.Remove(object);
    ForgetDrawnObject(object);
}

void TScenario::CollectObjectsNear(const RECT& mapRect, std::vector<TMapObject*>& out) const {
    out.clear();
    FObjectIndex.Collect(mapRect, out);
    SortInDrawOrder(out);
}

// Replaces each object by its list index, drops those no longer listed, sorts by index and removes
// repeats. The output follows draw order with each object once.
void TScenario::SortInDrawOrder(std::vector<TMapObject*>& objects) const {
    std::vector<std::pair<int, TMapObject*>> placed;
    placed.reserve(objects.size());
    for (TMapObject* object : objects)
        if (const int index = IndexOfLiveObject(*object); index >= 0)
            placed.emplace_back(index, object);
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    placed.erase(std::unique(placed.begin(), placed.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 placed.end());
    objects.clear();
    for (const auto& [index, object] : placed)
        objects.push_back(object);
}

void TScenario::ForgetTarget(const TMapObject* object) {
    // A group walking to join or fight it would otherwise reach a freed object.
    for (auto* list : {&Objects, &PendingObjects})
        for (TMapObject* other : *list) {
            if (other->Kind != okGroup)
                continue;
            auto* group = static_cast<TGroup*>(other);
            if (group->TargetGroup == object)
                group->TargetGroup = nullptr;
            if (group->TargetLocation == object)
                group->TargetLocation = nullptr;
        }
}

// An object not in the list is ignored.
void TScenario::RemoveObject(TMapObject* object, int flag) {
    const int index = Objects.IndexOf(object);
    if (index >= 0)
        RemoveObjectAt(index, flag);
}

int TScenario::ObjectIndexAtPixel(int x, int y) const {
    return ObjectIndexAt(x, y, false);
}

int TScenario::ObjectIndexAtCell(int x, int y) const {
    const TPoint centre = CellToPixelCentre(x, y);
    return ObjectIndexAtPixel(centre.X, centre.Y);
}

int TScenario::ObjectIndexAtPoint(int x, int y) const {
    return ObjectIndexAt(x, y, true);
}

// Each pass walks back from the last object drawn, so the topmost candidate of that pass wins. The
// result is its list index, or -1.
int TScenario::ObjectIndexAt(int x, int y, bool shownOnly) const {
    // Nothing is hit where its picture does not reach.
    std::vector<TMapObject*> near;
    CollectObjectsNear({x, y, x + 1, y + 1}, near);
    // Groups stand in front of locations, and locations in front of everything else.
    for (int pass = 0; pass < 3; ++pass)
        for (auto it = near.rbegin(); it != near.rend(); ++it) {
            const TMapObject* object = *it;
            const bool candidate = pass == 0 ? object->Kind == okGroup
                                   : pass == 1
                                       ? object->Kind == okBuilding || object->Kind == okCity
                                       : true;
            if (candidate && object->HitTest(x, y) && (!shownOnly || IsShownOnScreen(*object)))
                return IndexOfLiveObject(*object);
        }
    return -1;
}

int TScenario::IndexOfLiveObject(const TMapObject& object) const {
    // Among the objects of equal place first; a walk when the object is not there
    // (off the list, or moved without the list knowing).
    int index = 0;
    if (Objects.BinarySearch(&object, CompareDrawOrder, &index))
        for (; index < Objects.Count() && CompareDrawOrder(Objects[index], &object) == 0; ++index)
            if (Objects[index] == &object)
                return index;
    // Returns -1 when the object is not listed at all.
    return Objects.IndexOf(&object);
}

TMapObject* TScenario::FindObjectByID(uint32_t id) const {
    const auto found = FObjectsByID.find(id);
    return found == FObjectsByID.end() ? nullptr : found->second;
}

// ID 0 means no object and gives null, while any other unknown ID throws.
TMapObject* TScenario::GetObjectByID(uint32_t id) const {
    if (id == 0)
        return nullptr;
    TMapObject* object = FindObjectByID(id);
    if (!object)
        throw ClassLib::Exception(
            ClassLib::Format("Object with given ID not found (%d).", static_cast<int>(id)));
    return object;
}

TMapObject* TScenario::FindObjectOfKind(uint32_t id, uint16_t kind) const {
    TMapObject* object = FindObjectByID(id);
    // A kind mismatch yields null, just as an unknown ID does.
    return object && object->Kind == kind ? object : nullptr;
}

TGroup* TScenario::FindGroupByID(uint32_t id) const {
    return static_cast<TGroup*>(FindObjectOfKind(id, okGroup));
}

TCity* TScenario::FindCityByID(uint32_t id) const {
    return static_cast<TCity*>(FindObjectOfKind(id, okCity));
}

TBuilding* TScenario::FindBuildingByID(uint32_t id) const {
    return static_cast<TBuilding*>(FindObjectOfKind(id, okBuilding));
}

TGroup* TScenario::GroupAtCell(int x, int y, const TGroup* ignore) const {
    // Walking from the end returns the last group in draw order on the cell.
    for (int i = Objects.Count() - 1; i >= 0; --i) {
        if (Objects[i]->Kind != okGroup || Objects[i] == ignore)
            continue;
        auto* group = static_cast<TGroup*>(Objects[i]);
        if (group->TMapObject::CellX() == x && group->TMapObject::CellY() == y)
            return group;
    }
    return nullptr;
}

TGroup* TScenario::GroupCoveringCell(int x, int y, const TGroup* ignore) const {
    for (int i = Objects.Count() - 1; i >= 0; --i) {
        if (Objects[i]->Kind != okGroup || Objects[i] == ignore)
            continue;
        auto* group = static_cast<TGroup*>(Objects[i]);
        // A camped group covers a 3 x 3 block: a camp at (10, 10) covers (11, 9), while an
        // ordinary group covers only its own cell.
        const int reach = group->CampState == csSettingUp || group->CampState == csPitched ? 1 : 0;
        if (std::abs(group->TMapObject::CellX() - x) <= reach &&
            std::abs(group->TMapObject::CellY() - y) <= reach)
            return group;
    }
    return nullptr;
}

void TScenario::AdvanceTurn() {
    ++Turn;
    // Walking backwards keeps the indices of unvisited objects valid when a corpse is removed.
    for (int i = Objects.Count() - 1; i >= 0; --i) {
        if (Objects[i]->Kind != okNaturalCorpse)
            continue;
        auto* corpse = static_cast<TNaturalCorpse*>(Objects[i]);
        // A corpse with 1 turn left drops to 0 and goes this turn, and one already at 0 goes
        // without a decrement.
        if (corpse->TurnsLeft > 0)
            --corpse->TurnsLeft;
        if (corpse->TurnsLeft == 0)
            RemoveObjectAt(i, 0);
    }
    InvalidateMapView();
}

} // namespace GameData
