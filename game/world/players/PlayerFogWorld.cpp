/*
 * Supplies the player's fog with the map's size and heights, the sight sources and areas it sees
 * from, and the marks of groups on the map. CollectSight and CollectGroupMarks only append to the
 * containers the caller passes in, so the caller decides when to empty them.
 */
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

namespace GameData {

int32_t TPlayer::MapWidth() const {
    return Scenario->Width;
}

int32_t TPlayer::MapHeight() const {
    return Scenario->Height;
}

const std::vector<int16_t>& TPlayer::MapHeights() const {
    return Scenario->Heights;
}

void TPlayer::CollectSight(std::vector<TSightSource>& sources,
                           Data::TObjectList<TArea>& areas) const {
    for (int i = 0; i < Scenario->Objects.Count(); ++i) {
        const TMapObject* object = Scenario->Objects[i];
        if (object->Kind != okGroup)
            continue;
        const auto* group = static_cast<const TGroup*>(object);
        const int8_t relation = GetRelationToGroup(group);
        // Only groups on the map that belong to this player or a friend give sight; a group off
        // the map gives none.
        if (group->IsOnMap() && (relation == RelationSelf || relation == reFriendly))
            sources.push_back({group->X, group->Y, group->GroupSight()});
    }
    for (int i = 0; i < RevealedAreas.Count(); ++i)
        areas.Add(RevealedAreas[i]);
    for (int i = 0; i < Scenario->Objects.Count(); ++i) {
        TMapObject* object = Scenario->Objects[i];
        if (object->Kind != okCity)
            continue;
        auto* city = static_cast<TCity*>(object);
        if (HasAccessToCity(*city))
            areas.Add(city->SightArea.Cells.Count() > 0 ? &city->SightArea : &city->Footprint);
    }
}

void TPlayer::CollectGroupMarks(std::vector<TGroupMark>& marks) const {
    for (int i = 0; i < Scenario->Objects.Count(); ++i) {
        const TMapObject* object = Scenario->Objects[i];
        if (object->Kind != okGroup)
            continue;
        const TPlayer* owner = static_cast<const TGroup*>(object)->GetOwner();
        // Every owned group on the map is marked, whatever its relation to this player, in its
        // owner's color.
        if (owner && object->IsOnMap())
            marks.push_back({object->CellX(), object->CellY(), owner->Color});
    }
}

} // namespace GameData
