// The computer player acts only by posting player actions and waiting for each
// result; the main thread executes them meanwhile, so the world lock is let go for
// the wait.
#include "game/ai/AIHandler.h"
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/players/ThreadTermination.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <atomic>

namespace AIHandler {

using namespace GameData;

void TAIHandler::CheckStop() const {
    if (Player.StopRequested())
        throw EThreadTermination();
}

void TAIHandler::TakeWorld() {
    struct TAnnounced {
        std::atomic<int>& Waiting;
        explicit TAnnounced(std::atomic<int>& waiting) : Waiting(waiting) { ++Waiting; }
        ~TAnnounced() { --Waiting; }
        TAnnounced(const TAnnounced&) = delete;
        TAnnounced& operator=(const TAnnounced&) = delete;
    } announced(Scenario.PlannersWaiting);
    FWorld.lock();
    // The world may have changed while it was let go.
    FDistancesChecked = false;
}

int32_t TAIHandler::PostAndWait(const TPlayerAction& action) {
    const bool held = FWorld.owns_lock();
    if (held)
        FWorld.unlock();
    // Sent: the peers replay a computer player's turn from its actions.
    Player.PostAction(true, action);
    const int32_t result = Player.WaitForAction();
    if (held)
        TakeWorld();
    return result;
}

int32_t TAIHandler::PostReport() {
    return PostAndWait(TReportAction{arDone}.Encode());
}

int32_t TAIHandler::PostSelect(const TMapObject* object) {
    return PostAndWait(TSelectObjectAction{object ? object->ID : 0}.Encode());
}

int32_t TAIHandler::PostMove(int x, int y, uint8_t p7, int32_t p5, const TMapObject* object,
                             bool intoLocation, uint32_t p3, bool toGroup) {
    TMoveGroupAction move;
    move.CellX = uint32_t(x);
    move.CellY = uint32_t(y);
    move.Approach = p3;
    move.ToGroup = toGroup;
    move.IntoLocation = intoLocation;
    // Keeping back more than the group has walks no step, as keeping back all of it does.
    const TGroup* group = Player.GetActiveGroup();
    move.Reserve = group ? std::max(0, std::min(p5, std::max(0, group->LowestActionPoints()))) : p5;
    move.TargetID = object ? object->ID : 0;
    move.Refill = p7;
    // Read before the move: a fight at its end may free the object.
    const int goalX = toGroup && object ? object->CellX() : x;
    const int goalY = toGroup && object ? object->CellY() : y;
    const int32_t result = PostAndWait(move.Encode());
    if (result != arSpotted && result != arStoppedByConversation)
        return result;
    // Stopped on the goal itself: the walk is done whatever came into view or began
    // to talk. Elsewhere a conversation's stop keeps its own answer, so that no
    // caller walks on into it again.
    const TGroup* selected = Player.GetSelectedGroup();
    if (!selected ||
        (selected->TMapObject::CellX() == goalX && selected->TMapObject::CellY() == goalY))
        return arDone;
    return result;
}

int32_t TAIHandler::PostCastSpell(int slot, int spell, int x, int y) {
    const TGroup* active = Player.GetActiveGroup();
    const TUnit* caster =
        active && slot >= 0 && slot < MaxGroupUnits ? active->UnitAt(slot) : nullptr;
    return PostAndWait(
        TCastSpellAction{caster ? caster->ID : 0, uint32_t(spell), uint32_t(x), uint32_t(y)}
            .Encode());
}

int32_t TAIHandler::PostPitchCamp(const TGroup& group) {
    return PostAndWait(TPitchCampAction{group.ID}.Encode());
}

int32_t TAIHandler::PostMarkSplit(const std::array<uint8_t, 3>& marks) {
    return PostAndWait(TMarkSplitAction{marks}.Encode());
}

int32_t TAIHandler::PostEnterCity(const TCity& city) {
    return PostAndWait(TEnterCityAction{city.ID}.Encode());
}

int32_t TAIHandler::PostLeaveCity() {
    return PostAndWait(TLeaveCityAction{}.Encode());
}

int32_t TAIHandler::PostMoveCityUnit(int32_t from, const TUnit& unit, int32_t to, int32_t row) {
    return PostAndWait(TMoveCityUnitAction{uint32_t(from), unit.ID, uint32_t(to), row}.Encode());
}

int32_t TAIHandler::MarkUnit(const TGroup& group, const TUnit& unit, uint8_t mark) {
    std::array<uint8_t, 3> marks{1, 1, 1};
    for (int slot = 0; slot < MaxGroupUnits; ++slot)
        if (const TUnit* held = group.UnitAt(slot))
            marks[size_t(slot)] = held == &unit ? mark : uint8_t(mark ? 0 : 1);
    return PostMarkSplit(marks);
}

int32_t TAIHandler::MarkUnitKeepOthers(const TGroup& group, const TUnit& unit, uint8_t mark) {
    std::array<uint8_t, 3> marks{1, 1, 1};
    for (int slot = 0; slot < MaxGroupUnits; ++slot)
        if (const TUnit* held = group.UnitAt(slot))
            marks[size_t(slot)] = held == &unit ? mark : group.SplitMarks[size_t(slot)];
    return PostMarkSplit(marks);
}

int32_t TAIHandler::MarkListed(const TGroup& group, const TAIVirtualUnitList& units, uint8_t mark) {
    std::array<uint8_t, 3> marks{1, 1, 1};
    for (int slot = 0; slot < MaxGroupUnits; ++slot) {
        const TUnit* held = group.UnitAt(slot);
        if (!held)
            continue;
        marks[size_t(slot)] = group.SplitMarks[size_t(slot)];
        for (const TAIUnit* listed : units)
            if (listed->GetUnit() == held)
                marks[size_t(slot)] = mark;
    }
    return PostMarkSplit(marks);
}

int32_t TAIHandler::SelectAndKeepAll(const TGroup& group) {
    const int32_t selected = PostSelect(&group);
    if (selected != arDone)
        return selected;
    std::array<uint8_t, 3> marks{};
    for (int slot = 0; slot < MaxGroupUnits; ++slot)
        marks[size_t(slot)] = group.UnitAt(slot) ? 0 : 1;
    return PostMarkSplit(marks);
}

int32_t TAIHandler::PostBreakCamp(const TGroup& group) {
    return PostAndWait(TBreakCampAction{group.ID}.Encode());
}

void TAIHandler::PostEndTurn() {
    if (FWorld.owns_lock())
        FWorld.unlock();
    Player.PostAction(true, TEndTurnAction{}.Encode());
    Player.WaitUntilActionTaken();
}

} // namespace AIHandler
