/*
 * Reads the owner of an object standing on a cell; only a group has one, so anything else yields
 * null.
 */
#include "game/world/scenario/Occupant.h"

#include "game/world/groups/Group.h"

namespace GameData {

const TPlayer* OccupantOwner(const TMapObject* occupant) {
    if (!occupant || occupant->Kind != okGroup)
        return nullptr;
    return static_cast<const TGroup*>(occupant)->GetOwner();
}

} // namespace GameData
