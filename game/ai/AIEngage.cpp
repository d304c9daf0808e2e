// A hostile group at hand: cast first, attack it, merely weaken it, or run to the
// safest cell in reach. The acting group is the selected one; both groups are
// looked up again after every action, since a fight or a spell may end either.
#include "game/ai/AIHandler.h"
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>

namespace AIHandler {

using namespace GameData;

namespace {

// Passed to MoveAgainst as its mode argument when the selected group closes on the foe.
constexpr int AttackMode = 1;
// Starting bound for the safest-cell search in Flee: only a cell whose danger is below 1000 can be
// chosen, and if none is, the group stays where it is.
constexpr int32_t FleeLimit = 1000;

} // namespace

// Worked example: if gcLeastActionPoints is 6, the reserve is 6; if it is 15, the reserve is
// capped at 10. The reserve goes to MoveAgainst as its last argument.
int32_t TAIHandler::FightReserve() const {
    // What the attack itself costs, and never more than the ten points kept back
    // before: groups with few points to spend would otherwise never come to blows.
    return std::min<int32_t>(10, Data2::GlobalData->GameConstants[Data2::gcLeastActionPoints]);
}

// True below the threshold, a coin flip at exactly the threshold, false above it. With a threshold
// of 75, priority 60 always passes, 75 passes half the time and 80 never does.
bool TAIHandler::Decide(int32_t priority, int32_t threshold) {
    return priority < threshold || (priority == threshold && Chance(0.5));
}

// Returns true when the hostile group can no longer be found afterwards, or as soon as a
// CastSpell36 succeeds. Returns false when the foe still stands, or when Flee loses the selected
// group.
bool TAIHandler::EngageGroup(const TAIVirtualUnitList& units, TGroup& hostile, TAITask& task) {
    // The hostile group is tracked by ID rather than by reference. foe() reads this variable by
    // reference, so switching it to a weaker prey redirects every later lookup.
    uint32_t hostileID = hostile.ID;
    auto own = [this] { return Player.GetSelectedGroup(); };
    auto foe = [this, &hostileID] { return Scenario.FindGroupByID(hostileID); };
    TGroup* acting = own();
    if (!acting)
        return !foe();

    // The leader is the AI record of the first unit in the group whose SplitMarks entry is zero.
    // It is used only to measure the walking distance to the enemy.
    TAIUnit* leader = nullptr;
    for (int slot = 0; slot < MaxGroupUnits && !leader; ++slot)
        if (const TUnit* unit = acting->UnitAt(slot); unit && acting->SplitMarks[size_t(slot)] == 0)
            leader = FindAIUnit(unit);
    // Damage and power are measured once, against the original hostile and before any cast. The
    // branches below compare these pre-cast numbers. A power below 1 means the group has neither
    // mana nor spells.
    const int32_t damage = acting->ExpectedDamageToByActive(hostile);
    const int32_t power = acting->TotalMana() + acting->TotalSpellCount();
    bool attack = CanApproachGroup(hostile);
    bool flee = false;
    // The radius grows with the group's highest level: a highest level of 3 gives a radius of 5.
    const bool near = IsWithinRadius(acting->TMapObject::CellX(), acting->TMapObject::CellY(),
                                     hostile.TMapObject::CellX(), hostile.TMapObject::CellY(),
                                     acting->HighestLevel() + 2);

    // Heals only when the lowest hit points fall strictly below half of the weakest unit's
    // maximum, for example below 20 when that maximum is 40. CloseEngagement also heals at exactly
    // half.
    if (acting->LowestHitPoints() < acting->WeakestUnitMaxHitPoints() / 2)
        CastHealing(*acting, *acting);
    // The heal may have ended the group, so it is fetched again before morale is read.
    if ((acting = own())) {
        const int32_t morale = acting->LowestMorale();
        // Morale under 30 always triggers the morale spells. Morale under 50 triggers them with a
        // 60% chance, and only when the foe is near.
        if (morale < 30 || (morale < 50 && Chance(0.6) && near))
            CastMoraleSpells(*acting, *acting);
    }
    // When the target can't be approached and isn't near, the weakest visible enemy within 4 cells
    // becomes the foe instead, and an attack on it is planned.
    if (!attack && !near && (acting = own())) {
        if (const TUnit* prey =
                FindWeakestEnemyNear(acting->TMapObject::CellX(), acting->TMapObject::CellY(), 4)) {
            hostileID = prey->GetGroup()->ID;
            attack = true;
        }
    }

    // A cast may end either group (CastSpell36 casts others on its way): neither is
    // held across one, both are looked up again.
    if (near && own() && foe()) {
        const int32_t counter = foe()->ExpectedCounterDamageToByActive(*own());
        // First case: the expected damage is at least a third of the foe's total health (30 of 90
        // qualifies), something can be cast, and an attack is planned.
        if (damage >= foe()->TotalHitPoints() / 3 && power >= 1 && attack) {
            if (Chance(0.5) && CastSpell36(*own(), *foe()))
                return true;
            const TGroup* enemy = foe();
            // Far needs a 40% roll as well as a leader standing more than 2 cells away by walking
            // distance.
            const bool far = Chance(0.4) && leader && enemy &&
                             leader->TravelDistanceTo(enemy->TMapObject::CellX(),
                                                      enemy->TMapObject::CellY()) > 2;
            // Ranged spells are tried only from afar or from a pitched camp. A coin decides which
            // spell goes first, and the other is tried only if the first fails while both groups
            // still exist.
            if ((far || (own() && own()->CampState == csPitched)) && own() && foe()) {
                if (Chance(0.5)) {
                    if (!CastRatedDamage(*own(), *foe()) && own() && foe())
                        CastAttackB(*own(), *foe());
                } else if (!CastAttackB(*own(), *foe()) && own() && foe()) {
                    CastRatedDamage(*own(), *foe());
                }
            }
        } else if (damage > counter && power >= 1 && attack) {
            // Here CastSpell36 is always tried first. On failure, 70% of the time the group
            // attacks before helping a friend, and otherwise it helps before attacking; the second
            // action runs only if the first fails.
            if (CastSpell36(*own(), *foe()))
                return true;
            if (own() && foe()) {
                if (Chance(0.7)) {
                    if (!AttackGroup(*own(), *foe()) && own() && foe())
                        HelpFriend(*own(), *own(), *foe());
                } else if (!HelpFriend(*own(), *own(), *foe()) && own() && foe()) {
                    AttackGroup(*own(), *foe());
                }
            }
        } else if (power < 1) {
            // No power and out-damaged: at priority 60 the attack is dropped, at 40 the group
            // flees as well, and at 80 it keeps attacking.
            if (damage < counter && attack) {
                if (Decide(task.Priority, 75))
                    attack = false;
                if (Decide(task.Priority, 50)) {
                    flee = true;
                    attack = false;
                }
            }
        } else {
            // Where the enemy stands before the cast, should the cast end it.
            int cellX = foe()->TMapObject::CellX();
            int cellY = foe()->TMapObject::CellY();
            if (CastSpell36(*own(), *foe()))
                return true;
            // If the enemy survived the cast, the cell spells aim at where it stands now.
            if (const TGroup* enemy = foe()) {
                cellX = enemy->TMapObject::CellX();
                cellY = enemy->TMapObject::CellY();
            }
            if (Chance(0.5)) {
                if (own() && foe())
                    AttackGroup(*own(), *foe());
                if (own())
                    CastCellSpells(*own(), cellX, cellY);
                if (own() && foe() && !HelpAttackedFriend(*own(), *foe(), units) && own())
                    SupportFriend(*own(), units);
            } else {
                if (own() && foe())
                    HelpAttackedFriend(*own(), *foe(), units);
                if (own() && foe())
                    AttackGroup(*own(), *foe());
                if (own() && foe())
                    SupportFriend(*own(), units);
                if (own())
                    CastCellSpells(*own(), cellX, cellY);
            }
            // After all the casting, a task with priority under 75 keeps attacking only while its
            // fresh expected damage still exceeds the foe's counter damage.
            if (attack && task.Priority < 75)
                attack = own() && foe() &&
                         own()->ExpectedDamageToByActive(*foe()) >
                             foe()->ExpectedCounterDamageToByActive(*own());
        }
    }

    if (attack && (acting = own())) {
        // The foe was ended by the casts, so the engagement closes with no foe standing and counts
        // as won.
        if (!foe()) {
            CloseEngagement(false, false);
            return true;
        }
        if (acting->CampState == csPitched)
            PostBreakCamp(*acting);
        bool triedSpell4 = false;
        // At most MaxSpottedRetries moves. A sighting after real progress retries; running out of
        // points allows one CastSpell4 and a retry; any other result stops the loop.
        for (int attempt = 0; attempt < MaxSpottedRetries && foe(); ++attempt) {
            CheckStop();
            const TGroup* before = own();
            if (!before)
                break;
            const int fromX = before->TMapObject::CellX();
            const int fromY = before->TMapObject::CellY();
            const int32_t result = MoveAgainst(*foe(), AttackMode, 1, FightReserve());
            const TGroup* after = own();
            if (!after)
                break;
            if (result == arSpotted) {
                UpdateTaskTargets();
                // Seeing the same again from where it stands would never end.
                if (after->TMapObject::CellX() == fromX && after->TMapObject::CellY() == fromY)
                    break;
                continue;
            }
            if (result == arNoActionPoints && !triedSpell4) {
                triedSpell4 = true;
                if (CastSpell4(*own(), *own()))
                    continue;
            }
            break;
        }
    } else if (flee && own()) {
        // Flee fails only when the selected group is gone after a move. EngageGroup then returns
        // without CloseEngagement.
        if (!Flee())
            return false;
    }
    const bool gone = !foe();
    CloseEngagement(!gone, near);
    return gone;
}

// Callers check that a group is selected before calling; acting is used without a check. The cell
// picked is the least dangerous one whose flood-fill cost is below 255 and within the lowest
// action points. The scan runs row by row, and with strict comparison the first such cell wins
// ties.
bool TAIHandler::Flee() {
    TGroup* acting = Player.GetSelectedGroup();
    BuildDangerGrid();
    Scenario.FloodFillCosts(acting->TMapObject::CellX(), acting->TMapObject::CellY(), *acting);
    const int32_t points = acting->LowestActionPoints();
    int bestX = -1;
    int bestY = -1;
    int32_t bestDanger = FleeLimit;
    for (int y = 0; y < Scenario.Height; ++y)
        for (int x = 0; x < Scenario.Width; ++x) {
            const int32_t danger = DangerAt(x, y);
            const int32_t cost = Scenario.MoveCosts[size_t(Scenario.CellIndex(x, y))];
            if (danger < bestDanger && cost < 255 && cost <= points) {
                bestDanger = danger;
                bestX = x;
                bestY = y;
            }
        }
    if (bestX < 0)
        return true;
    if (acting->CampState == csPitched)
        PostBreakCamp(*acting);
    bool triedSpell4 = false;
    // At most two moves: the second happens only after a successful CastSpell4 following a lack of
    // action points.
    for (;;) {
        CheckStop();
        const int32_t result = MoveToCell(bestX, bestY, 1, 0, false);
        TGroup* own = Player.GetSelectedGroup();
        if (!own)
            return false;
        if (result == arSpotted)
            UpdateTaskTargets();
        if (result != arNoActionPoints || triedSpell4)
            return true;
        triedSpell4 = true;
        if (!CastSpell4(*own, *own))
            return true;
    }
}

// Each step fetches the selected group again, since every cast may end it. Buffs are cast only
// when the foe still stands and was near.
void TAIHandler::CloseEngagement(bool foeStands, bool near) {
    TGroup* acting = Player.GetSelectedGroup();
    if (!acting)
        return;
    if (acting->LowestHitPoints() <= acting->WeakestUnitMaxHitPoints() / 2)
        CastHealing(*acting, *acting);
    if (foeStands && near && (acting = Player.GetSelectedGroup()))
        CastCombatBuffs(*acting, *acting);
    if ((acting = Player.GetSelectedGroup()) && acting->LowestMorale() < 30)
        CastMoraleSpells(*acting, *acting);
}

} // namespace AIHandler
