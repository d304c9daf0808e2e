// Bringing a task's units together into one group: the set to join next, and the
// marks and moves that make it one group, which is then the selected one.
#include "game/ai/AIHandler.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <vector>

namespace AIHandler {

using namespace GameData;

namespace {

// A record without a game unit counts as no hero.
bool IsHero(const TAIUnit& unit) {
    const TUnit* game = unit.GetUnit();
    return game && game->IsHero;
}

bool InList(const TAIVirtualUnitList& list, const TUnit* unit) {
    for (const TAIUnit* listed : list)
        if (listed->GetUnit() == unit)
            return true;
    return false;
}

// Whether the group holds a unit that is not listed.
bool HoldsUnlisted(const TGroup& group, const TAIVirtualUnitList& list) {
    for (int slot = 0; slot < MaxGroupUnits; ++slot)
        if (const TUnit* unit = group.UnitAt(slot); unit && !InList(list, unit))
            return true;
    return false;
}

// The pool unit nearest to the anchor (the earlier one on equal distance), heroes
// skipped when asked; -1 when none qualifies.
int NearestInPool(const TAIVirtualUnitList& pool, const TAIUnit& anchor, bool skipHeroes) {
    // Strict less keeps the earlier of equal distances, and best < 0 takes the first candidate
    // whatever its distance. Example: distances 5, 3, 3 give index 1.
    int best = -1;
    int32_t bestDistance = 0;
    for (int i = 0; i < pool.Count(); ++i) {
        if (skipHeroes && IsHero(*pool[i]))
            continue;
        const int32_t distance = anchor.DistanceTo(*pool[i]);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool SetHasHero(const TAIVirtualUnitList& set) {
    for (const TAIUnit* unit : set)
        if (IsHero(*unit))
            return true;
    return false;
}

// Pool indices past index drop by one after the move.
void TakeFromPool(TAIVirtualUnitList& pool, int index, TAIVirtualUnitList& set) {
    set.Add(pool.Extract(index));
}

} // namespace

// False for an empty list or when the first unit has no group.
bool TAIHandler::AllInOneGroup(const TAIVirtualUnitList& units) const {
    if (units.Count() == 0)
        return false;
    const TGroup* first = units[0]->GetGroup();
    if (!first)
        return false;
    for (const TAIUnit* unit : units)
        if (unit->GetGroup() != first)
            return false;
    return true;
}

// Moves up to three pool units into set. It takes three that already share a group first, else a
// pair from one group plus the nearest other unit, else the first pool unit plus its two nearest.
// False only when the pool is empty.
bool TAIHandler::ChooseJoinSet(TAIVirtualUnitList& set, TAIVirtualUnitList& pool) const {
    set.Clear();
    // The later pool units standing in the same group as unit i, i first.
    auto sameGroup = [&pool](int i) {
        // Only later indices are looked at, and a unit without a group yields just itself.
        std::vector<int> members{i};
        const TGroup* group = pool[i]->GetGroup();
        for (int j = i + 1; group && j < pool.Count(); ++j)
            if (pool[j]->GetGroup() == group)
                members.push_back(j);
        return members;
    };
    for (int i = 0; i < pool.Count(); ++i) {
        const std::vector<int> members = sameGroup(i);
        // Example: pool A(g1), B(g2), C(g1), D(g1) gives members 0, 2, 3 at i = 0; set becomes A,
        // C, D and pool keeps B.
        if (members.size() < 3)
            continue;
        for (int k = 0; k < 3; ++k)
            set.Add(pool[members[size_t(k)]]);
        // Extracting from the highest index down keeps the lower ones valid.
        for (int k = 2; k >= 0; --k)
            pool.Extract(members[size_t(k)]);
        return true;
    }
    // Here no group has three pool members, so size 2 is a whole pair.
    for (int i = 0; i < pool.Count(); ++i) {
        const std::vector<int> members = sameGroup(i);
        if (members.size() != 2)
            continue;
        set.Add(pool[members[0]]);
        set.Add(pool[members[1]]);
        pool.Extract(members[1]);
        pool.Extract(members[0]);
        const TGroup* group = set[0]->GetGroup();
        // Heroes are skipped when the pair's group reports HasHero; with no candidate the set
        // stays a pair.
        const int third = NearestInPool(pool, *set[0], group && group->HasHero());
        if (third >= 0)
            TakeFromPool(pool, third, set);
        return true;
    }
    if (pool.Count() == 0)
        return false;
    // Every group now has a single pool member; heroes are skipped once the set holds one.
    TakeFromPool(pool, 0, set);
    for (int added = 0; added < 2 && pool.Count() > 0; ++added) {
        const int next = NearestInPool(pool, *set[0], SetHasHero(set));
        if (next < 0)
            break;
        TakeFromPool(pool, next, set);
    }
    return true;
}

// Makes the listed units one selected group, or returns null when any step fails. Units outside
// the first unit's group are brought in by JoinGroups, and the result is marked again.
TGroup* TAIHandler::GatherUnits(const TAIVirtualUnitList& units) {
    if (units.Count() == 0)
        return nullptr;
    TGroup* first = units[0]->GetGroup();
    if (!first)
        return nullptr;
    // The listed units stay together; the rest of their group is marked to split.
    auto markKept = [&](const TGroup& group) {
        if (PostSelect(&group) != arDone || !Player.GetSelectedGroup())
            return false;
        MarkUnit(group, *units[0]->GetUnit(), 0);
        MarkListed(group, units, 0);
        return true;
    };
    if (!markKept(*first))
        return nullptr;
    if (AllInOneGroup(units))
        return first;
    // AllInOneGroup was false with first set, so rest is never empty.
    TAIVirtualUnitList rest;
    for (TAIUnit* unit : units)
        if (unit->GetGroup() != first)
            rest.Add(unit);
    TGroup* other = rest[0]->GetGroup();
    if (!other)
        return nullptr;
    TGroup* result = nullptr;
    // When first holds unlisted units too, its marked part moves out: onto the other group when
    // that group holds only listed units, else to a free cell towards it.
    if (HoldsUnlisted(*first, units)) {
        const int fromX = first->TMapObject::CellX();
        const int fromY = first->TMapObject::CellY();
        if (HoldsUnlisted(*other, units)) {
            int x = other->TMapObject::CellX();
            int y = other->TMapObject::CellY();
            if (!FreeCellTowardsTarget(x, y))
                return nullptr;
            PostMove(x, y, 1, 10, nullptr, false, 0, false);
        } else {
            PostMove(other->TMapObject::CellX(), other->TMapObject::CellY(), 1, 10, other, false, 0,
                     true);
        }
        TGroup* selected = Player.GetSelectedGroup();
        // A selected group still on first's old cell has not moved, which counts as failure.
        if (!selected ||
            (selected->TMapObject::CellX() == fromX && selected->TMapObject::CellY() == fromY))
            return nullptr;
        result = JoinGroups(*selected, rest);
    } else {
        result = JoinGroups(*first, rest);
    }
    if (result && !markKept(*result))
        return nullptr;
    return result;
}

// Brings one or two units into target's group and returns the selected group that results, or
// null. Units are marked off their group and walk to the target, or the target comes to them; a
// pair in two groups is gathered first.
TGroup* TAIHandler::JoinGroups(TGroup& target, const TAIVirtualUnitList& units) {
    // Gathering a pair may call back here; a world in which the pair never ends up
    // together must not make that endless.
    if (FJoinDepth >= MaxJoinDepth || units.Count() == 0 || units.Count() > 2)
        return nullptr;
    // Raises FJoinDepth for this call and lowers it on every return. With MaxJoinDepth 3, nested
    // calls run at depths 1, 2 and 3, and a fourth nested call is refused.
    struct TDepth {
        int& Depth;
        explicit TDepth(int& depth) : Depth(depth) { ++Depth; }
        ~TDepth() { --Depth; }
    } depth(FJoinDepth);

    // Groups are found again by ID after posted actions, not through pointers taken before them.
    const uint32_t targetID = target.ID;
    auto selectedOnDone = [this](int32_t result) {
        return result == arDone ? Player.GetSelectedGroup() : nullptr;
    };
    // The target comes to the group instead, when the two may merge.
    auto targetComesTo = [&](uint32_t groupID) -> TGroup* {
        TGroup* goal = Scenario.FindGroupByID(groupID);
        TGroup* own = Scenario.FindGroupByID(targetID);
        if (!goal || !own || SelectAndKeepAll(*own) != arDone || own->CanMerge(*goal) != 0)
            return nullptr;
        if (own->CampState == csPitched)
            PostBreakCamp(*own);
        return selectedOnDone(RepeatWhileSpotted([&] {
            const TGroup* to = Scenario.FindGroupByID(groupID);
            return to ? MoveToGroup(*to, true, 1, 0) : int32_t(arCannotGoThere);
        }));
    };
    auto walkToTarget = [&] {
        return RepeatWhileSpotted([&] {
            const TGroup* to = Scenario.FindGroupByID(targetID);
            return to ? MoveToGroup(*to, true, 1, 0) : int32_t(arCannotGoThere);
        });
    };

    if (units.Count() == 1) {
        TGroup* group = units[0]->GetGroup();
        if (!group)
            return nullptr;
        if (group == &target)
            return &target;
        const uint32_t groupID = group->ID;
        if (PostSelect(group) != arDone || !Player.GetSelectedGroup())
            return nullptr;
        MarkUnit(*group, *units[0]->GetUnit(), 0);
        // The camp is broken only when the marked unit is alone in its group.
        if (group->UnitCount() == 1 && group->CampState == csPitched)
            PostBreakCamp(*group);
        if (TGroup* joined = selectedOnDone(walkToTarget()))
            return joined;
        // The target then comes to the unit's former group, found by its ID.
        return targetComesTo(groupID);
    }

    TGroup* first = units[0]->GetGroup();
    TGroup* second = units[1]->GetGroup();
    if (!first || !second)
        return nullptr;
    if (first == &target && second == &target)
        return &target;
    // With one unit already in the target, only the other joins, one level deeper.
    if (first == &target || second == &target) {
        TAIVirtualUnitList other;
        other.Add(first == &target ? units[1] : units[0]);
        return JoinGroups(target, other);
    }
    if (first == second) {
        const uint32_t groupID = first->ID;
        if (PostSelect(first) != arDone || !Player.GetSelectedGroup())
            return nullptr;
        MarkUnit(*first, *units[0]->GetUnit(), 0);
        MarkUnitKeepOthers(*first, *units[1]->GetUnit(), 0);
        if (TGroup* joined = selectedOnDone(walkToTarget()))
            return joined;
        return targetComesTo(groupID);
    }
    // The gathered pair shares a group, so the repeated call ends in an earlier branch.
    if (GatherUnits(units)) {
        TGroup* own = Scenario.FindGroupByID(targetID);
        return own ? JoinGroups(*own, units) : nullptr;
    }
    TGroup* own = Scenario.FindGroupByID(targetID);
    TGroup* goal = units[0]->GetGroup();
    // Gathering failed: the target moves towards units[0]'s group, onto it when that group is a
    // lone unit, else strictly to its cell. Null is returned whatever the move answers.
    if (own && goal && SelectAndKeepAll(*own) == arDone) {
        if (goal->UnitCount() == 1)
            RepeatWhileSpotted([&] {
                const TGroup* to = units[0]->GetGroup();
                return to ? MoveToGroup(*to, false, 1, 10) : int32_t(arCannotGoThere);
            });
        else
            RepeatWhileSpotted([&] {
                const TGroup* to = units[0]->GetGroup();
                return to ? MoveToCell(to->TMapObject::CellX(), to->TMapObject::CellY(), 1, 10,
                                       true)
                          : int32_t(arCannotGoThere);
            });
    }
    return nullptr;
}

} // namespace AIHandler
