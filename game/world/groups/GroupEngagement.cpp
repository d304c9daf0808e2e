// Orders that end at another group or a location: walking next to a group to fight
// or meet it, walking into a city or building, and the start of the fight or the
// meeting once both sides face each other.
#include "game/world/cities/City.h"
#include "game/world/cities/Location.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

namespace GameData {

namespace {
// These values are stored in OrderMode, Engagement and EngagedBy, and the movement code compares
// OrderMode with the bare numbers 1 and 2, so the numbers must not change.
enum TOrderMode : uint8_t { omWalk = 0, omAttack = 1, omMeetOrEnter = 2 };

// A group with no owner posts nothing, so the order quietly has no effect.
void PostLocal(TPlayer* owner, const TPlayerAction& action) {
    if (owner)
        owner->TryPostLocalAction(action);
}
} // namespace

// Any mode other than omAttack leads to a meeting. Once both sides face each other,
// CheckEngagement finishes the start; a group that has to walk first is handed to StopsAtCell on
// arrival.
void TGroup::MoveAgainstGroup(TGroup* other, int mode, bool refill, int32_t reserve) {
    TCity* city = nullptr;
    if (!other || !BeginOrder(refill, city))
        return;
    int x = 0;
    int y = 0;
    // The scenario writes the approach cell in y, x order; if no cell is found, the order ends
    // before any target field changes.
    if (!Scenario->FindApproachCell(*other, *this, y, x)) {
        Report(arCannotGoThere);
        return;
    }
    // TargetGroup must be set before the immediate StartFight or StartMeeting below, because
    // CheckEngagement reads it on later ticks to finish the engagement.
    MergeOnArrival = 0;
    OrderMode = uint8_t(mode);
    TargetGroup = other;
    TargetLocation = nullptr;
    // A group leaving a city has no cell of its own yet, so it always walks out, even when the
    // approach cell matches its stored position.
    if (!city && IsOwnCell(x, y)) {
        if (mode == omAttack)
            StartFight(other);
        else
            StartMeeting(other);
        return;
    }
    PlanMove(x, y, reserve, city);
}

void TGroup::MoveIntoLocation(TMapObject* location, int32_t reserve, bool refill) {
    TCity* fromCity = nullptr;
    if (!location || (location->Kind != okCity && location->Kind != okBuilding) ||
        !BeginOrder(refill, fromCity))
        return;
    int x = 0;
    int y = 0;
    // The cast to TLocation depends on the kind check above, which lets only cities and buildings
    // through.
    if (!Scenario->FindLocationEntryCell(*static_cast<TLocation*>(location), *this, y, x)) {
        Report(arCannotGoThere);
        return;
    }
    const TPlayer* owner = GetOwner();
    const auto* city = location->Kind == okCity ? static_cast<const TCity*>(location) : nullptr;
    // An enemy city counts as an attack only while it has defenders. For example, an undefended
    // enemy city gets omMeetOrEnter and is entered, and a building is never attacked.
    const bool attack =
        city && owner && owner->GetRelationToCity(city) == reEnemy && city->HasDefenders();
    MergeOnArrival = 0;
    OrderMode = attack ? omAttack : omMeetOrEnter;
    TargetGroup = nullptr;
    TargetLocation = location;
    if (!fromCity && IsOwnCell(x, y)) {
        if (attack)
            StartCityAttack(location);
        else
            EnterLocation(location);
        return;
    }
    PlanMove(x, y, reserve, fromCity);
}

// Only turns both groups and marks the engagement; the battle itself is posted by CheckEngagement
// once the turns are done.
void TGroup::StartFight(TGroup* target) {
    if (!AnyUnitCanAct()) {
        OutOfPoints(true);
        return;
    }
    FaceCell(target->X / CellSize, target->Y / CellSize);
    target->FaceCell(X / CellSize, Y / CellSize);
    Engagement = omAttack;
    target->EngagedBy = omAttack;
}

void TGroup::StartMeeting(TGroup* target) {
    FaceCell(target->X / CellSize, target->Y / CellSize);
    target->FaceCell(X / CellSize, Y / CellSize);
    Engagement = omMeetOrEnter;
    target->EngagedBy = omMeetOrEnter;
}

// The group enters only if every unit can enter; otherwise the whole order ends as out of points,
// with costs refilled.
void TGroup::EnterLocation(TMapObject* location) {
    if (!AllUnitsCanEnter(*location)) {
        OutOfPoints(true);
        return;
    }
    PostLocal(GetOwner(), location->Kind == okCity ? TEnterCityAction{location->ID}.Encode()
                                                   : TEnterBuildingAction{location->ID}.Encode());
}

void TGroup::StartCityAttack(TMapObject* city) {
    if (!AnyUnitCanAct()) {
        OutOfPoints(true);
        return;
    }
    // A building given as an attack target only reports done; only a city gets an attack action.
    if (city->Kind == okCity)
        PostLocal(GetOwner(), TAttackCityAction{city->ID}.Encode());
    else
        Report(arDone);
}

// Runs every tick and waits until this group faces the target's cell and is idle with no activity.
// The target must face back or be camped, since a camp counts as facing. An attack then puts both
// groups in battle, and a meeting clears all engagement state on both sides.
void TGroup::CheckEngagement() {
    TGroup* const target = TargetGroup;
    if (!Engagement || !target)
        return;
    const int ownX = X / CellSize;
    const int ownY = Y / CellSize;
    const int targetX = target->X / CellSize;
    const int targetY = target->Y / CellSize;
    const bool facing = Facing == DirectionToCell(ownX, ownY, targetX, targetY);
    const bool facedBack = target->CampState != csNone ||
                           target->Facing == DirectionToCell(targetX, targetY, ownX, ownY);
    if (!facing || !facedBack || Activity != gaNone || AnimState != asIdle)
        return;
    if (Engagement == omAttack) {
        Engagement = 0;
        target->EngagedBy = 0;
        InBattle = 1;
        target->InBattle = 1;
        PostLocal(GetOwner(), TAttackGroupAction{target->ID}.Encode());
        return;
    }
    // The target's Engagement and InBattle are cleared too, so neither side stays marked after the
    // meeting.
    Engagement = EngagedBy = InBattle = 0;
    target->Engagement = target->EngagedBy = target->InBattle = 0;
    // The met group's units speak to the player who came to them, the leader first.
    const int owner = Scenario->IndexOfPlayer(GetOwner());
    if (const TUnit* leader = target->GetLeader())
        Scenario->TriggerConversations(owner, ceUnitMet, int32_t(leader->ID));
    // The leader was handled above and is skipped here, so each unit triggers its conversations
    // once.
    for (const TUnit* unit : target->Units)
        if (unit && unit != target->GetLeader())
            Scenario->TriggerConversations(owner, ceUnitMet, int32_t(unit->ID));
    Report(arDone);
}

} // namespace GameData
