// What the computer player's units do for a task: walk to a cell, attack a group,
// guard an area, escort or follow a unit. Every change is a posted action, and the
// selected group is looked for again after each, since a fight may have ended it.
#include "game/ai/AISubtask.h"
#include "game/world/cities/City.h"
#include "game/world/fog/Fog.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>

namespace AIHandler {

using namespace GameData;

namespace {

// Moves a walk makes at most; each either gets further or stops it, so this only
// guards against a world that keeps answering "spotted".
constexpr int MaxWalkSteps = TAIHandler::MaxSpottedRetries;
// Weak neighbours fought in one go before the walk goes on.
constexpr int MaxSideFights = 8;

int CellXOf(const TGroup& group) {
    return group.TMapObject::CellX();
}
int CellYOf(const TGroup& group) {
    return group.TMapObject::CellY();
}

// Only cells the fog reports as visible count; a player without fog sees nothing.
bool InSight(const TPlayer& player, int x, int y) {
    return player.Fog && player.Fog->GetCell(x, y, fsUnexplored) == fsVisible;
}

// The unit's health against its prototype's, before any level scaling.
bool BadlyHurt(const TUnit& unit) {
    // The unit counts as badly hurt below half the base: with a base of 40, effective hit points
    // of 19 qualify and 20 do not.
    const int32_t base =
        unit.Prototype ? unit.Prototype->Stats.Value(HITPOINTS) : unit.Own.Value(HITPOINTS);
    return unit.Effective.Value(HITPOINTS) < base / 2;
}

// A goal cell around the target: a radius of 0 or less is the target cell itself.
int GoalCoordinate(TAIHandler& handler, int centre, int radius, int size) {
    // With centre 10 and radius 3 the value falls in 7..12, since the offset takes 2×radius
    // values. Results are clamped to the map, so centre 1 gives 0..3.
    int value = centre;
    if (radius > 0)
        value = centre - radius + int(handler.RandomValue() % uint32_t(2 * radius));
    return std::clamp(value, 0, std::max(0, size - 1));
}

} // namespace

// Each round picks a join set from the pool, gathers it into one group and processes sightings,
// then runs the body on the selected group. Rounds that leave no group are skipped. A false from
// the body ends the loop early; otherwise the loop runs until ChooseJoinSet finds no more sets.
void TAIHandler::ForEachRunGroup(TAIVirtualUnitList& pool,
                                 const std::function<bool(TGroup&, TAIVirtualUnitList&)>& body) {
    TAIVirtualUnitList set;
    while (ChooseJoinSet(set, pool)) {
        CheckStop();
        TGroup* group = GatherUnits(set);
        ProcessSightings();
        if (!group || !Player.GetSelectedGroup())
            continue;
        if (!body(*Player.GetSelectedGroup(), set))
            return;
    }
}

// The pool is rebuilt from scratch: only living units that stand in a group, each once.
void TAIHandler::LiveUnitsInGroups(const TAITask& task, TAIVirtualUnitList& pool) {
    pool.Clear();
    for (TAIUnit* unit : task.Units)
        if (unit->IsAlive() && unit->GetGroup() && pool.IndexOf(unit) < 0)
            pool.Add(unit);
}

// Only tasks that pass Decide at 75 fight on the side, and at most 8 times. Each fight needs more
// than twice the counter damage: damage 25 against counter 12 fights, while counter 13 stops. A
// foe left standing or a lost group ends the series.
void TAIHandler::EngageWeakNeighbours(TAITask& task) {
    if (!Decide(task.Priority, 75))
        return;
    for (int fights = 0; fights < MaxSideFights; ++fights) {
        const TGroup* own = Player.GetSelectedGroup();
        if (!own)
            return;
        const TUnit* enemy = FindWeakestEnemyNear(CellXOf(*own), CellYOf(*own), 2);
        TGroup* foe = enemy ? enemy->GetGroup() : nullptr;
        if (!foe ||
            own->ExpectedDamageToByActive(*foe) <= 2 * foe->ExpectedCounterDamageToByActive(*own))
            return;
        if (!EngageGroup(task.Units, *foe, task) || !Player.GetSelectedGroup())
            return;
    }
}

// Acts only when the parent guards a unit. The escorted group is looked up by ID after every cast.
// Buffs follow only if a hostile stands within 3 cells of it.
void TAIHandler::SupportEscorted(const TAITask* parent) {
    if (!parent || parent->Type() != ttGuardUnit || !parent->Target().IsValid())
        return;
    const TUnit* escorted = parent->Target().GetUnit();
    TGroup* group = escorted ? escorted->GetGroup() : nullptr;
    if (!group)
        return;
    const uint32_t groupID = group->ID;
    if (BadlyHurt(*escorted) && Player.GetSelectedGroup())
        CastHealing(*Player.GetSelectedGroup(), *group);
    group = Scenario.FindGroupByID(groupID);
    if (!Player.GetSelectedGroup() || !group || !HostileNear(CellXOf(*group), CellYOf(*group), 3))
        return;
    CastCombatBuffs(*Player.GetSelectedGroup(), *group);
    group = Scenario.FindGroupByID(groupID);
    if (Player.GetSelectedGroup() && group)
        CastGroupBuffsB(*Player.GetSelectedGroup(), *group);
}

// Always returns 0. Units in cities are gathered towards the target first. Then each run group
// fights weak neighbours, picks its goal, may scout, camp or summon, supports an escort, and
// walks.
int32_t TAIHandler::ExecuteGoToCell(TAITask& task, TAITask* parent) {
    if (task.Units.Count() == 0)
        return 0;
    const TAITarget& target = task.Target();
    GatherUnitsFromCities(task.Units, nullptr, target.X, target.Y);
    TAIVirtualUnitList pool;
    LiveUnitsInGroups(task, pool);
    ForEachRunGroup(pool, [&](TGroup&, TAIVirtualUnitList&) {
        EngageWeakNeighbours(task);
        TGroup* own = Player.GetSelectedGroup();
        if (!own)
            return true;
        // The goal is drawn afresh for each run group, so groups spread over the target area.
        const int goalX = GoalCoordinate(*this, target.X, target.Radius, Scenario.Width);
        const int goalY = GoalCoordinate(*this, target.Y, target.Radius, Scenario.Height);
        const bool goalInSight = InSight(Player, goalX, goalY);

        // Scouting: a goal out of sight about a day's walk away is worth a look.
        if (own->TotalMana() > 0 && !goalInSight) {
            const int32_t distance = TravelDistance(CellXOf(*own), CellYOf(*own), goalX, goalY);
            const int32_t points = own->LowestActionPoints();
            // With 40 action points, distances from 20 to 79 qualify. CastSpell33 is tried only
            // when the radius is positive and there is no parent, and its success skips
            // CastPair38, which otherwise follows at 50%.
            if (distance >= points / 2 && distance < 2 * points &&
                (target.Radius == 0 || parent || !CastSpell33(*own, goalX, goalY)) && Chance(0.5) &&
                Player.GetSelectedGroup())
                CastPair38(*Player.GetSelectedGroup(), *Player.GetSelectedGroup());
        }
        if (!(own = Player.GetSelectedGroup()))
            return true;

        // Inside a guarded cell's area, a group at or below a third of its health camps, but only
        // when its own cell has zero danger. It camps in place if there is room, or else on a camp
        // cell near the goal.
        if (parent && parent->Type() == ttGuardCell &&
            IsWithinRadius(CellXOf(*own), CellYOf(*own), target.X, target.Y, target.Radius)) {
            if (goalInSight && own->CampState != csPitched &&
                own->LowestHitPoints() <= own->WeakestUnitMaxHitPoints() / 3) {
                BuildDangerGrid();
                if (DangerAt(CellXOf(*own), CellYOf(*own)) == 0 &&
                    (own->HasRoomForCampAt(CellXOf(*own), CellYOf(*own)) ||
                     MoveToCampCell(goalX, goalY, target.Radius)) &&
                    Player.GetSelectedGroup())
                    PostPitchCamp(*Player.GetSelectedGroup());
            }
            if (!(own = Player.GetSelectedGroup()))
                return true;
            if (own->TotalMana() > 0 && own->CampState != csPitched && RandomFraction() <= 0.4)
                SummonForTask(*own, goalX, goalY);
            if (!(own = Player.GetSelectedGroup()))
                return true;
        }
        SupportEscorted(parent);
        if (!(own = Player.GetSelectedGroup()))
            return true;
        // The body always returns true, so every run group gets its turn.
        WalkToGoal(task, parent, goalX, goalY);
        return true;
    });
    return 0;
}

// After a successful cell spell, the group occupying the cell is taken as the summoned one. Its
// first unit joins the caster leader's army if there is one, or else the leader's task.
void TAIHandler::SummonForTask(TGroup& caster, int goalX, int goalY) {
    const TUnit* casterUnit = caster.UnitAt(0);
    int x = goalX;
    int y = goalY;
    if (!casterUnit || !CastCellSpells(caster, x, y))
        return;
    const TMapObject* object =
        Scenario.IsCellOnMap(x, y) ? Scenario.Occupancy[size_t(Scenario.CellIndex(x, y))] : nullptr;
    if (!object || object->Kind != okGroup)
        return;
    const TUnit* summoned = static_cast<const TGroup*>(object)->UnitAt(0);
    TAIUnit* leader = FindAIUnit(casterUnit);
    if (!summoned || !leader)
        return;
    if (const TAIArmy* army = FindArmyOfAIUnit(*leader))
        QueueAddUnitArmy(summoned->ID, army->ID);
    else if (const TAITask* owning = FindTaskOfAIUnit(*leader))
        QueueAssignUnitTask(summoned->ID, owning->ID);
}

// Callers ensure a group is selected. The first player in the scenario walks straight to the goal.
// Other players re-flood each step, fall back to a free cell when the goal can't be reached, and
// pass 10 instead of 0 as p5 when today's reachable cell is unknown or dangerous.
void TAIHandler::WalkToGoal(TAITask& task, TAITask* parent, int goalX, int goalY) {
    TGroup* own = Player.GetSelectedGroup();
    const TAITarget& target = task.Target();
    const bool firstPlayer = Scenario.Players.Count() > 0 && Scenario.Players[0] == &Player;
    const bool onGoal = CellXOf(*own) == goalX && CellYOf(*own) == goalY;
    // No walk is needed when the group is already inside the area and the goal is in sight. The
    // first player still insists on standing on the goal cell itself.
    const bool wanted =
        !IsWithinRadius(CellXOf(*own), CellYOf(*own), target.X, target.Y, target.Radius) ||
        !InSight(Player, goalX, goalY) || (firstPlayer && !onGoal);
    if (!wanted)
        return;
    int freeX = goalX;
    int freeY = goalY;
    // An occupied goal with no free cell towards it cancels the walk.
    const bool occupied = Scenario.Occupancy[size_t(Scenario.CellIndex(goalX, goalY))] != nullptr;
    if (occupied && !FreeCellTowardsTarget(freeX, freeY))
        return;
    // Built once here; DangerAt in the loop reads this grid.
    BuildDangerGrid();
    if (own->CampState == csPitched)
        PostBreakCamp(*own);
    bool triedSpell4 = false;
    for (int step = 0; step < MaxWalkSteps; ++step) {
        CheckStop();
        if (!(own = Player.GetSelectedGroup()))
            return;
        const int fromX = CellXOf(*own);
        const int fromY = CellYOf(*own);
        int32_t result = 0;
        if (firstPlayer) {
            result = MoveToCell(goalX, goalY, 1, 0, false);
        } else {
            int walkX = goalX;
            int walkY = goalY;
            Scenario.FloodFillCosts(fromX, fromY, *own);
            if (!Scenario.IsCellReachable(walkX, walkY))
                FreeCellTowardsTarget(walkX, walkY);
            int todayX = walkX;
            int todayY = walkY;
            const int32_t p5 =
                ReachableCellTowards(*own, todayX, todayY) && DangerAt(todayX, todayY) == 0 ? 0
                                                                                            : 10;
            result = MoveToCell(walkX, walkY, 1, p5, false);
        }
        if (!(own = Player.GetSelectedGroup()))
            return;
        // A walk without a parent gets one CastSpell4 retry after running out of action points.
        if (!parent && !triedSpell4 && result == arNoActionPoints) {
            triedSpell4 = true;
            if (CastSpell4(*own, *own))
                continue;
        }
        // Only a sighting continues the walk. Any other result ends it.
        if (result != arSpotted)
            return;
        if (!AnswerSightings(task, parent))
            return;
        ProcessSightings();
        if (!(own = Player.GetSelectedGroup()))
            return;
        // Seeing something again from the same place: the walk gets no further today.
        if (CellXOf(*own) == fromX && CellYOf(*own) == fromY)
            return;
    }
}

// The count is fixed at the start, and the loop also stops if the list shrinks. Only spotted units
// of groups with relation 1 are answered. Returns whether a group is still selected.
bool TAIHandler::AnswerSightings(TAITask& task, TAITask* parent) {
    const int count = Player.SightingCount();
    for (int i = 0; i < count && i < Player.SightingCount(); ++i) {
        const TSighting sighting = Player.GetSighting(i);
        if (sighting.Kind != skUnitSpotted)
            continue;
        const TUnit* unit = Scenario.Units.FindByID(sighting.UnitID);
        const TGroup* group = unit ? unit->GetGroup() : nullptr;
        if (!group || Player.GetRelation(group->GetOwner()) != 1)
            continue;
        const uint32_t foeID = group->ID;
        TGroup* own = Player.GetSelectedGroup();
        // Below 15 action points, CastSpell4 is tried before deciding.
        if (own && own->LowestActionPoints() < 15)
            CastSpell4(*own, *own);
        if (!(own = Player.GetSelectedGroup()))
            return false;
        TGroup* foe = Scenario.FindGroupByID(foeID);
        // Engagement needs the damage to exceed 1.2 times the counter damage: a counter of 20
        // needs more than 24. The foe must also be within 2 cells, and the task must have a parent
        // or pass Decide at 75.
        if (foe && (parent || Decide(task.Priority, 75)) &&
            own->ExpectedDamageToByActive(*foe) >
                1.2 * foe->ExpectedCounterDamageToByActive(*own) &&
            IsWithinRadius(CellXOf(*own), CellYOf(*own), CellXOf(*foe), CellYOf(*foe), 2)) {
            EngageGroup(task.Units, *foe, task);
            continue;
        }
        // Otherwise, a task without a parent casts CastPair16 on the foe, but only while fewer
        // than 4 sightings arrived.
        if (foe && !parent && count < 4)
            CastPair16(*own, *foe);
    }
    return Player.GetSelectedGroup() != nullptr;
}

// Returns 1 when the target is invalid or an engagement ends the prey, and 0 otherwise.
int32_t TAIHandler::ExecuteAttackGroup(TAITask& task, TAITask* parent) {
    if (task.Units.Count() == 0)
        return 0;
    TAITarget& target = task.Target();
    if (!target.IsValid())
        return 1;
    GatherUnitsFromCities(task.Units, nullptr, target.X, target.Y);
    TAIVirtualUnitList pool;
    LiveUnitsInGroups(task, pool);
    // An unseen target is searched for first with a go-to-cell subtask of radius 2 around its last
    // known cell. If the target is still unseen afterwards, the task waits with 0. Otherwise the
    // pool is rebuilt, since the walk may have lost units.
    if (!target.IsVisible()) {
        TTemporarySubtask search(*this, ttGoToCell, task);
        search.Target().Kind = tkCell;
        search.Target().X = target.X;
        search.Target().Y = target.Y;
        search.Target().Radius = 2;
        ExecuteGoToCell(*search.Task, &task);
        if (!target.IsValid())
            return 1;
        if (!target.IsVisible())
            return 0;
        LiveUnitsInGroups(task, pool);
    }
    // Stable sort by distance to the task's target, so the nearest units come first and equal
    // distances keep their pool order.
    auto byDistance = [&](TAIVirtualUnitList& units) {
        std::vector<std::pair<int32_t, TAIUnit*>> measured;
        for (TAIUnit* unit : units)
            measured.emplace_back(unit->TargetDistance(*task.Header), unit);
        std::stable_sort(measured.begin(), measured.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        units.Clear();
        for (const auto& [distance, unit] : measured)
            units.Add(unit);
    };
    byDistance(pool);
    int32_t result = 0;
    ForEachRunGroup(pool, [&](TGroup&, TAIVirtualUnitList& set) {
        if (!target.IsValid()) {
            result = 1;
            return false;
        }
        SupportEscorted(parent);
        TGroup* own = Player.GetSelectedGroup();
        TGroup* prey = target.GetGroup();
        if (!own || !prey)
            return true;
        const int32_t damage = own->ExpectedDamageToByActive(*prey);
        const int32_t health = prey->TotalHitPoints();
        auto preyGroup = [](const TUnit* unit) { return unit ? unit->GetGroup() : nullptr; };
        // Example: prey with 160 health and an expected damage of 19 (under 20) counts as a poor
        // match. The group then switches to a better prey within 4 cells of its first unit, if
        // that prey takes more damage and can be reached.
        if (damage < health / 8 && own->TotalMana() < 20 && task.Priority < 100) {
            TGroup* better = set.Count() > 0 ? preyGroup(FindBestPreyNear(*set[0], 4)) : nullptr;
            if (better && own->ExpectedDamageToByActive(*better) > damage &&
                CanApproachGroup(*better))
                prey = better;
        } else if ((Decide(task.Priority, 75) &&
                    !IsWithinRadius(CellXOf(*own), CellYOf(*own), CellXOf(*prey), CellYOf(*prey),
                                    2)) ||
                   (task.Priority < 20 && Chance(0.1))) {
            // A low-priority group not yet within 2 cells, or one with priority under 20 on a 10%
            // roll, may turn on a reachable prey within 2 cells. It needs to deal an eighth of
            // that prey's health or have more than 19 mana.
            TGroup* other = set.Count() > 0 ? preyGroup(FindBestPreyNear(*set[0], 2)) : nullptr;
            if (other &&
                (own->ExpectedDamageToByActive(*other) >= other->TotalHitPoints() / 8 ||
                 own->TotalMana() > 19) &&
                CanApproachGroup(*other))
                prey = other;
        }
        // The parent's priority drives the engagement when there is a parent.
        if (EngageGroup(task.Units, *prey, parent ? *parent : task)) {
            result = 1;
            return false;
        }
        return true;
    });
    return result;
}

// The remembered enemy is kept while it still exists, is still hostile and stands within reach.
// Otherwise the weakest enemy near the point replaces it, with SecondKind 1 when one is found and
// 0 when none is.
TUnit* TAIHandler::RememberedEnemy(TAITarget& target, int x, int y, int reach) {
    TUnit* enemy = dynamic_cast<TUnit*>(target.ResolveSecond());
    const TGroup* group = enemy ? enemy->GetGroup() : nullptr;
    // Kept only while it stands near and is still an enemy: peace or a long way
    // off ends the watch on it.
    if (!group || Scenario.FindGroupByID(group->ID) != group ||
        Player.GetRelation(group->GetOwner()) != 1 ||
        !IsWithinRadius(x, y, CellXOf(*group), CellYOf(*group), reach)) {
        target.SecondKind = 0;
        target.SetSecond(nullptr);
        enemy = FindWeakestEnemyNear(x, y, reach);
        if (enemy) {
            target.SetSecond(enemy);
            target.SecondKind = 1;
        }
    }
    return enemy;
}

// An enemy with a group is attacked at its current cell. Otherwise the units walk to the point,
// which always yields 0.
int32_t TAIHandler::RunAttackOrWalk(TAITask& task, TUnit* enemy, int x, int y, int radius) {
    if (enemy && enemy->GetGroup()) {
        TTemporarySubtask attack(*this, ttAttackGroup, task);
        TGroup* group = enemy->GetGroup();
        attack.Target().Kind = tkGroup;
        attack.Target().SetTarget(group);
        attack.Target().X = CellXOf(*group);
        attack.Target().Y = CellYOf(*group);
        return ExecuteAttackGroup(*attack.Task, &task);
    }
    TTemporarySubtask walk(*this, ttGoToCell, task);
    walk.Target().Kind = tkCell;
    walk.Target().X = x;
    walk.Target().Y = y;
    walk.Target().Radius = radius;
    return ExecuteGoToCell(*walk.Task, &task);
}

int32_t TAIHandler::ExecuteGuardArea(TAITask& task) {
    if (task.Units.Count() == 0)
        return 0;
    TAITarget& target = task.Target();
    // The watch reaches past the guarded area: a radius of 5 gives a reach of 7.
    const int reach = int(target.Radius * 1.5);
    TUnit* enemy = RememberedEnemy(target, target.X, target.Y, reach);
    return RunAttackOrWalk(task, enemy, target.X, target.Y, target.Radius);
}

// The watch is centred on the escorted group's cell with the plain radius. An escorted unit
// outside any group is followed into its town.
int32_t TAIHandler::ExecuteEscortUnit(TAITask& task) {
    if (task.Units.Count() == 0 || !task.Target().IsValid())
        return 0;
    TAITarget& target = task.Target();
    TUnit* escorted = target.GetUnit();
    if (!escorted)
        return 0;
    if (const TGroup* group = escorted->GetGroup()) {
        const int x = CellXOf(*group);
        const int y = CellYOf(*group);
        TUnit* enemy = RememberedEnemy(target, x, y, target.Radius);
        return RunAttackOrWalk(task, enemy, x, y, target.Radius);
    }
    return FollowIntoTown(task, *escorted);
}

// Following never attacks: the units only walk to the followed group's cell.
int32_t TAIHandler::ExecuteGoToUnit(TAITask& task) {
    if (task.Units.Count() == 0 || !task.Target().IsValid())
        return 0;
    TAITarget& target = task.Target();
    TUnit* followed = target.GetUnit();
    if (!followed)
        return 0;
    const TGroup* group = followed->GetGroup();
    if (!group)
        return FollowIntoTown(task, *followed);
    return RunAttackOrWalk(task, nullptr, CellXOf(*group), CellYOf(*group), target.Radius);
}

int32_t TAIHandler::FollowIntoTown(TAITask& task, const TUnit& unit) {
    TCity* city = unit.GetCity();
    const int8_t relation = Player.GetRelation(dynamic_cast<const TPlayer*>(unit.GetPlayer()));
    // Only a unit inside a city, with a relation of 2 or -2, is followed. Anything else returns 0.
    if (!city || (relation != -2 && relation != 2))
        return 0;
    TTemporarySubtask visit(*this, ttCity, task);
    visit.Target().Kind = tkCity;
    visit.Target().SetTarget(city);
    visit.Target().X = city->CellX();
    visit.Target().Y = city->CellY();
    return ExecuteCity(*visit.Task);
}

} // namespace AIHandler
