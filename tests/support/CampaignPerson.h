// A scripted person playing a campaign level through the actions the screens post:
// conversations answered with their first answer, each fight's commands left to the
// computer (the space bar), a town opened by a walk left again at once. On its turn it
// first opens each of its towns from the map, hires at the inn whatever its gold pays
// for, fills the first row of defenders and sends its other units there out through
// the gate. Then it orders every group that can still act, one at a time: the level's
// hero first to the ford while the ferryman's quest runs, a small group to join an own
// group near it, any enemy group in sight near a group attacked, else the march on the
// town the level's task names (global 11). Then it ends the turn with the command bar's
// button. A line of play (TCampaignLine) may hold the march back. It reaches the game
// through a seat: the game object's screens
// (CampaignPersonScreens.h) or the session alone (TSessionPersonSeat).
#pragma once

#include "game/script/QuestObjective.h"
#include "game/session/FightScreen.h"
#include "game/session/Session.h"
#include "game/session/TalkPages.h"
#include "game/session/town/TownRules.h"
#include "game/world/cities/City.h"
#include "game/world/cities/Merchants.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/players/PlayerAction.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace TestSupport {

// What the person sees of the game and how it acts beyond posting its actions.
class TPersonSeat {
public:
    virtual ~TPersonSeat() = default;
    // The scenario in play; null between games.
    virtual GameData::TScenario* Scenario() const = 0;
    // A fight runs that the person may take part in.
    virtual bool Fighting() const = 0;
    // The person's side of the running fight gets the computer's commands.
    virtual void AssignFightCommands() = 0;
    // A conversation's page waits for its answer, and which answers it offers
    // (TalkPages.h).
    virtual bool PageWaiting() const = 0;
    virtual bool PageOffers(int32_t answer) const = 0;
    // The map takes the person's orders: the game runs and no conversation plays.
    virtual bool TakesOrders() const = 0;
    // The town whose gate group stands in it now; null between visits.
    virtual const GameData::TCity* OpenTown() const = 0;
    // The person ends its turn as the map's command bar does.
    virtual void EndTurn(GameData::TPlayer& player) = 0;
};

// The person at a session without screens: the fight it takes part in plays unseen, its
// pages wait unshown; the session's owner lets the person step while they wait.
class TSessionPersonSeat : public TPersonSeat {
public:
    explicit TSessionPersonSeat(const std::unique_ptr<GameSession::TSession>& session)
        : FSession(session) {}

    GameData::TScenario* Scenario() const override {
        return FSession ? &FSession->Scenario() : nullptr;
    }
    bool Fighting() const override { return FSession && FSession->FightRunner().Fighting(); }
    void AssignFightCommands() override { FSession->FightRunner().AssignAutomatically(); }
    bool PageWaiting() const override { return FSession && FSession->PageWaiting(); }
    bool PageOffers(int32_t answer) const override {
        return FSession && FSession->PageOffers(answer);
    }
    bool TakesOrders() const override { return FSession && !FSession->Talking(); }
    const GameData::TCity* OpenTown() const override {
        const GameData::TScenario* scenario = Scenario();
        return scenario && scenario->InCity ? GameSession::VisitedTown(*scenario) : nullptr;
    }
    void EndTurn(GameData::TPlayer& player) override {
        player.PostAction(true, GameData::TEndTurnAction{}.Encode());
    }

private:
    const std::unique_ptr<GameSession::TSession>& FSession;
};

// A line of play: the choices by which a plan differs from the person's default.
struct TCampaignLine {
    // Before this turn the groups that would march on the target town gather at the home
    // town (global 12) instead, meeting there whatever comes at it; 0 marches at once.
    int MarchFromTurn = 0;
    // The groups wait for the march inside the home town rather than before it: its first
    // row of defenders filled, the others within, where the herbalist can reach them.
    bool WaitInside = false;
    // The wounded in the person's towns are healed at the herbalist while gold pays.
    bool Heal = false;
    // The units in the person's towns learn the spells and skills the mage and the trainer
    // teach them while gold pays.
    bool Train = false;
    // The defenders the first row of a town gets before any unit leaves it.
    int RowDefenders = GameData::DefenderRowSize;
};

class TCampaignPerson {
public:
    // The ford of level 1 (inside its area 1) and the quest that sends the hero there.
    static constexpr int FordX = 15, FordY = 18;
    static constexpr uint32_t FordQuest = 40;
    static constexpr int TargetTownGlobal = 11;
    static constexpr int HomeTownGlobal = 12;
    // How near the home town, in cells, a group waiting for the march stands.
    static constexpr int HomeReach = 2;
    // How near an enemy group must be, in cells, to be attacked rather than passed.
    static constexpr int AttackReach = 6;
    // How near an own group must be, in cells, for a small group to join it first.
    static constexpr int GatherReach = 8;
    // From this turn on a level still undecided is played with one defender in each of
    // the person's towns: the computer sides may be down to their towns' defenders, and
    // then nobody but the person would move.
    static constexpr int SortieTurn = 30;
    // Orders per group and turn: a walk stopped by a sighting is ordered once more.
    static constexpr int OrdersPerGroup = 2;

    explicit TCampaignPerson(TPersonSeat& seat, const TCampaignLine& line = {})
        : FSeat(seat), FLine(line) {}

    // The plan for the level about to start.
    void Follow(const TCampaignLine& line) { FLine = line; }

    void Step() {
        if (!FSeat.Scenario())
            return;
        // In any side's turn: the person's side of a fight it is drawn into.
        if (FSeat.Fighting()) {
            FSeat.AssignFightCommands();
            return;
        }
        GameData::TScenario& scenario = *FSeat.Scenario();
        GameData::TPlayer* player = scenario.PlayerAt(scenario.CurrentPlayerIndex);
        if (!player || player->Type != GameData::ptLocal || player->HasPendingAction())
            return;
        if (FSeat.PageWaiting()) {
            Answer(*player);
            return;
        }
        if (!FSeat.TakesOrders() || scenario.IsBusy() || !scenario.AnimationsFinished())
            return;
        if (FPlannedTurn != scenario.Turn || FPlannedPlayer != scenario.CurrentPlayerIndex ||
            FPlannedScenario != &scenario) {
            FPlannedTurn = scenario.Turn;
            FPlannedPlayer = scenario.CurrentPlayerIndex;
            FPlannedScenario = &scenario;
            FOrders.clear();
            FSelected = 0;
            FTownsVisited.clear();
            FTried.clear();
            FHealed.clear();
            FLessons.clear();
            FEntering = 0;
            FLeadOut = false;
        }
        if (FLeadOut) {
            FLeadOut = false;
            Order(scenario, *player);
            return;
        }
        if (VisitTown(scenario, *player))
            return;
        if (FSeat.OpenTown()) {
            Post(*player, GameData::TLeaveCityAction{}.Encode());
            return;
        }
        if (FSelected != 0) {
            const GameData::TGroup* selected = player->GetSelectedGroup();
            if (selected && selected->ID == FSelected)
                Order(scenario, *player);
            FSelected = 0;
            return;
        }
        if (const GameData::TGroup* next = NextGroup(scenario, *player)) {
            FOrders.push_back(next->ID);
            FSelected = next->ID;
            Post(*player, GameData::TSelectObjectAction{next->ID}.Encode());
            return;
        }
        FSeat.EndTurn(*player);
    }

private:
    static void Post(GameData::TPlayer& player, const GameData::TPlayerAction& action) {
        player.PostAction(true, action);
    }

    // The first answer where a page offers answers, else on to the next page.
    void Answer(GameData::TPlayer& player) const {
        for (const int32_t result : {GameSession::FirstChoiceAnswer, GameSession::ContinueAnswer})
            if (FSeat.PageOffers(result)) {
                player.PostAction(true,
                                  GameData::TConversationChoiceAction{uint32_t(result)}.Encode());
                return;
            }
    }

    // One step of the visit to the next own town not visited this turn; false once
    // every town has been visited.
    bool VisitTown(const GameData::TScenario& scenario, GameData::TPlayer& player) {
        const GameData::TCity* open = FSeat.OpenTown();
        if (open && FEntering == open->ID) {
            if (const GameData::TUnit* hire = Affordable(*open, player)) {
                FTried.push_back(hire->ID);
                Post(player,
                     GameData::TMerchantPurchaseAction{GameData::pkHireUnit, hire->ID,
                                                       uint32_t(scenario.CurrentPlayerIndex), 0}
                         .Encode());
                return true;
            }
            if (const GameData::TUnit* wounded = Wounded(*open, player)) {
                FHealed.push_back(wounded->ID);
                Post(player,
                     GameData::TMerchantPurchaseAction{GameData::pkHealWounds, wounded->ID,
                                                       uint32_t(scenario.CurrentPlayerIndex), 0}
                         .Encode());
                return true;
            }
            if (const TLesson lesson = Lesson(*open, player); lesson.Unit) {
                FLessons.push_back({lesson.Unit->ID, lesson.Kind, lesson.Item});
                Post(player,
                     GameData::TMerchantPurchaseAction{uint32_t(lesson.Kind), lesson.Unit->ID,
                                                       uint32_t(scenario.CurrentPlayerIndex),
                                                       uint32_t(lesson.Item)}
                         .Encode());
                return true;
            }
            if (const GameData::TUnit* unit = Sortie(*open, player)) {
                FTried.push_back(unit->ID);
                Post(player, GameData::TMoveCityUnitAction{GameData::cpDefenders, unit->ID,
                                                           GameData::cpGateGroup, 0}
                                 .Encode());
                return true;
            }
            if (const GameData::TUnit* unit = WaitingInside(*open, player)) {
                FTried.push_back(unit->ID);
                // The first row of defenders is filled before any unit leaves.
                const bool defend =
                    (open->DefenderCountInRow(0) < RowDefenders() || HoldsInside(*open)) &&
                    open->CanAddDefender(0, *unit) == GameData::djAllowed;
                Post(player, GameData::TMoveCityUnitAction{GameData::cpOtherUnits, unit->ID,
                                                           defend ? GameData::cpDefenders
                                                                  : GameData::cpGateGroup,
                                                           0}
                                 .Encode());
                return true;
            }
            FTownsVisited.push_back(open->ID);
            FEntering = 0;
            // The town stays selected with its gate group, which is ordered out next.
            FLeadOut = open->GateGroup && open->GateGroup->UnitCount() > 0;
            Post(player, GameData::TLeaveCityAction{}.Encode());
            return true;
        }
        if (FEntering != 0) {
            // The town did not open: on with the next.
            FTownsVisited.push_back(FEntering);
            FEntering = 0;
        }
        for (const GameData::TMapObject* object : scenario.Objects) {
            if (object->Kind != GameData::okCity)
                continue;
            const auto* town = static_cast<const GameData::TCity*>(object);
            if (town->GetOwner() != &player || std::find(FTownsVisited.begin(), FTownsVisited.end(),
                                                         town->ID) != FTownsVisited.end())
                continue;
            if (!Affordable(*town, player) && !WaitingInside(*town, player) &&
                !Sortie(*town, player) && !Wounded(*town, player) && !Lesson(*town, player).Unit) {
                FTownsVisited.push_back(town->ID);
                continue;
            }
            // A town opens from the map with nothing selected.
            if (player.Selection) {
                Post(player, GameData::TSelectObjectAction{0}.Encode());
                return true;
            }
            FEntering = town->ID;
            Post(player, GameData::TEnterCityAction{town->ID}.Encode());
            return true;
        }
        return false;
    }

    // The first unit for hire in the town that the player's gold pays for.
    const GameData::TUnit* Affordable(const GameData::TCity& town,
                                      const GameData::TPlayer& player) const {
        const auto index = uint32_t(FSeat.Scenario()->IndexOfPlayer(&player));
        for (const GameData::TUnit* unit : town.Civilians) {
            const int64_t price = town.PurchasePrice(GameData::pkHireUnit, unit->ID, index, 0);
            if (price >= 0 && price <= player.Gold && !Tried(unit->ID))
                return unit;
        }
        return nullptr;
    }

    // The first of the player's units in the town that defends no row, while the gate
    // or the first row has room; while the line holds the groups in the home town, only
    // while the first row has room.
    const GameData::TUnit* WaitingInside(const GameData::TCity& town,
                                         const GameData::TPlayer& player) const {
        const bool holds = HoldsInside(town);
        if ((holds || (town.GateGroup && town.GateGroup->UnitCount() >= GameData::MaxGroupUnits)) &&
            town.DefenderCountInRow(0) >= std::min(RowDefenders(), GameData::DefenderRowSize))
            return nullptr;
        for (const GameData::TUnit* unit : town.OtherUnits)
            if (unit->GetPlayer() == &player && !Tried(unit->ID) &&
                (!holds || town.CanAddDefender(0, *unit) == GameData::djAllowed))
                return unit;
        return nullptr;
    }

    // The defenders the first row of a town keeps now: from the sortie turn on, one at
    // most, the others led out with the groups.
    int RowDefenders() const {
        return FSeat.Scenario()->Turn >= std::max(SortieTurn, FLine.MarchFromTurn)
                   ? std::min(FLine.RowDefenders, 1)
                   : FLine.RowDefenders;
    }

    // A defender of the town's first row beyond those it keeps now, led out while the
    // gate has room.
    const GameData::TUnit* Sortie(const GameData::TCity& town,
                                  const GameData::TPlayer& player) const {
        if (town.DefenderCountInRow(0) <= RowDefenders() || HoldsInside(town) ||
            (town.GateGroup && town.GateGroup->UnitCount() >= GameData::MaxGroupUnits))
            return nullptr;
        for (int place = GameData::DefenderRowSize - 1; place >= 0; --place)
            if (const GameData::TUnit* unit = town.DefenderSlots[size_t(place)];
                unit && unit->GetPlayer() == &player && !Tried(unit->ID))
                return unit;
        return nullptr;
    }

    bool HoldsInside(const GameData::TCity& town) const {
        const GameData::TScenario& scenario = *FSeat.Scenario();
        return FLine.WaitInside && scenario.Turn < FLine.MarchFromTurn &&
               int32_t(town.ID) == scenario.Globals[HomeTownGlobal];
    }

    // The first of the player's units in the town, defending or within, whose wounds the
    // herbalist heals for the gold the player has, when the line heals.
    const GameData::TUnit* Wounded(const GameData::TCity& town,
                                   const GameData::TPlayer& player) const {
        if (!FLine.Heal)
            return nullptr;
        const auto index = uint32_t(FSeat.Scenario()->IndexOfPlayer(&player));
        const auto heals = [&](const GameData::TUnit* unit) {
            if (!unit || unit->GetPlayer() != &player ||
                std::find(FHealed.begin(), FHealed.end(), unit->ID) != FHealed.end())
                return false;
            const int64_t price = town.PurchasePrice(GameData::pkHealWounds, unit->ID, index, 0);
            return price > 0 && price <= player.Gold;
        };
        for (const GameData::TUnit* unit : town.DefenderSlots)
            if (heals(unit))
                return unit;
        for (const GameData::TUnit* unit : town.OtherUnits)
            if (heals(unit))
                return unit;
        return nullptr;
    }

    struct TLesson {
        const GameData::TUnit* Unit = nullptr;
        uint32_t Kind = 0;
        uint32_t Item = 0;
    };

    // The first spell or skill the town teaches one of the player's units in it for the
    // gold the player has, when the line trains.
    TLesson Lesson(const GameData::TCity& town, const GameData::TPlayer& player) const {
        if (!FLine.Train)
            return {};
        const auto index = uint32_t(FSeat.Scenario()->IndexOfPlayer(&player));
        const auto teach = [&](const GameData::TUnit* unit) -> TLesson {
            if (!unit || unit->GetPlayer() != &player)
                return {};
            for (const uint32_t kind : {GameData::pkBuySpell, GameData::pkTrainSkill})
                for (uint32_t item = 1; item <= uint32_t(GameData::PriceTableSize); ++item) {
                    const int64_t price = town.PurchasePrice(kind, unit->ID, index, item);
                    if (price >= 0 && price <= player.Gold &&
                        std::find(FLessons.begin(), FLessons.end(),
                                  std::array<uint32_t, 3>{unit->ID, kind, item}) == FLessons.end())
                        return {unit, kind, item};
                }
            return {};
        };
        for (const GameData::TUnit* unit : town.DefenderSlots)
            if (const TLesson lesson = teach(unit); lesson.Unit)
                return lesson;
        for (const GameData::TUnit* unit : town.OtherUnits)
            if (const TLesson lesson = teach(unit); lesson.Unit)
                return lesson;
        return {};
    }

    bool Tried(uint32_t unitID) const {
        return std::find(FTried.begin(), FTried.end(), unitID) != FTried.end();
    }

    // The next of the player's groups that can act and has orders left this turn, in
    // the order of the map's objects.
    const GameData::TGroup* NextGroup(const GameData::TScenario& scenario,
                                      const GameData::TPlayer& player) const {
        for (const GameData::TMapObject* object : scenario.Objects) {
            if (object->Kind != GameData::okGroup)
                continue;
            const auto* group = static_cast<const GameData::TGroup*>(object);
            if (group->GetOwner() != &player || !group->AnyUnitCanAct())
                continue;
            if (std::count(FOrders.begin(), FOrders.end(), group->ID) < OrdersPerGroup)
                return group;
        }
        return nullptr;
    }

    // Orders the group the map's next click would move: the selected one, or the gate
    // group of the selected town.
    void Order(const GameData::TScenario& scenario, GameData::TPlayer& player) {
        const GameData::TGroup* group = player.GetActiveGroup();
        if (!group || group->UnitCount() == 0)
            return;
        const int x = group->TMapObject::CellX(), y = group->TMapObject::CellY();
        if (LeadsTheFordQuest(scenario, *group) && (x != FordX || y != FordY)) {
            GameData::TMoveGroupAction walk;
            walk.CellX = uint32_t(FordX);
            walk.CellY = uint32_t(FordY);
            walk.Refill = 1; // the path's costs refilled
            Post(player, walk.Encode());
            return;
        }
        if (const GameData::TGroup* partner = MergePartner(scenario, *group)) {
            GameData::TMoveGroupAction join;
            join.CellX = uint32_t(partner->TMapObject::CellX());
            join.CellY = uint32_t(partner->TMapObject::CellY());
            join.ToGroup = true;
            join.TargetID = partner->ID;
            join.Refill = 1;
            Post(player, join.Encode());
            return;
        }
        if (FLine.Heal && Hurt(*group)) {
            const GameData::TCity* home =
                scenario.FindCityByID(uint32_t(scenario.Globals[HomeTownGlobal]));
            if (home && home->GetOwner() == &player && scenario.CanReachLocation(*home, *group)) {
                Enter(scenario, player, *home, *group, x, y);
                return;
            }
        }
        if (const GameData::TGroup* enemy = NearestEnemy(scenario, player, x, y)) {
            GameData::TMoveGroupAction attack;
            attack.CellX = uint32_t(enemy->TMapObject::CellX());
            attack.CellY = uint32_t(enemy->TMapObject::CellY());
            attack.Approach = GameData::TMoveGroupAction::AttackMode;
            attack.TargetID = enemy->ID;
            attack.Refill = 1;
            Post(player, attack.Encode());
            return;
        }
        const GameData::TCity* town =
            scenario.FindCityByID(uint32_t(scenario.Globals[TargetTownGlobal]));
        if (!town || town->GetOwner() == &player)
            return;
        if (scenario.Turn < FLine.MarchFromTurn) {
            const GameData::TCity* home =
                scenario.FindCityByID(uint32_t(scenario.Globals[HomeTownGlobal]));
            if (!home || home->GetOwner() != &player)
                return;
            if (FLine.WaitInside)
                Enter(scenario, player, *home, *group, x, y);
            else if (std::max(std::abs(home->TMapObject::CellX() - x),
                              std::abs(home->TMapObject::CellY() - y)) > HomeReach)
                WalkTowards(scenario, player, *home, x, y);
            return;
        }
        Enter(scenario, player, *town, *group, x, y);
    }

    // The selected group at x, y walks into the town, or a stage towards it when the town
    // lies beyond the costs the selection filled.
    static void Enter(const GameData::TScenario& scenario, GameData::TPlayer& player,
                      const GameData::TCity& town, const GameData::TGroup& group, int x, int y) {
        if (!scenario.CanReachLocation(town, group)) {
            WalkTowards(scenario, player, town, x, y);
            return;
        }
        GameData::TMoveGroupAction march;
        march.IntoLocation = true;
        march.TargetID = town.ID;
        march.Refill = 1;
        Post(player, march.Encode());
    }

    // The selected group standing at x, y walks to the cell its filled costs reach that
    // lies nearest the town.
    static void WalkTowards(const GameData::TScenario& scenario, GameData::TPlayer& player,
                            const GameData::TCity& town, int x, int y) {
        int stageX = -1, stageY = -1;
        if (NearestReachedCell(scenario, town.TMapObject::CellX(), town.TMapObject::CellY(), stageX,
                               stageY) &&
            (stageX != x || stageY != y)) {
            GameData::TMoveGroupAction stage;
            stage.CellX = uint32_t(stageX);
            stage.CellY = uint32_t(stageY);
            stage.Refill = 1;
            Post(player, stage.Encode());
        }
    }

    // The cell the selected group's filled costs reach that lies nearest the given one.
    static bool NearestReachedCell(const GameData::TScenario& scenario, int x, int y, int& outX,
                                   int& outY) {
        int64_t best = INT64_MAX;
        for (int cy = 0; cy < scenario.Height; ++cy)
            for (int cx = 0; cx < scenario.Width; ++cx) {
                if (scenario.MoveCosts[size_t(scenario.CellIndex(cx, cy))] >=
                        GameData::Impassable ||
                    scenario.IsCellInAnyCity(cx, cy))
                    continue;
                const int64_t dx = cx - x, dy = cy - y;
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    outX = cx;
                    outY = cy;
                }
            }
        return best < INT64_MAX;
    }

    // Under two thirds of its hit points left: a group the herbalist should see first.
    static bool Hurt(const GameData::TGroup& group) {
        int64_t left = 0, whole = 0;
        for (int slot = 0; slot < group.UnitCount(); ++slot)
            if (const GameData::TUnit* unit = group.UnitAt(slot)) {
                left += unit->Effective.Value(GameData::HITPOINTS);
                whole += unit->Effective.AtLevel(GameData::HITPOINTS);
            }
        return 3 * left < 2 * whole;
    }

    static bool LeadsTheFordQuest(const GameData::TScenario& scenario,
                                  const GameData::TGroup& group) {
        const auto* quest =
            dynamic_cast<const GameData::TQuestObjective*>(scenario.Quests.FindByID(FordQuest));
        if (!quest || quest->State != GameData::qsActive)
            return false;
        for (int slot = 0; slot < group.UnitCount(); ++slot)
            if (const GameData::TUnit* unit = group.UnitAt(slot);
                unit && int32_t(unit->ID) == quest->GivenID)
                return true;
        return false;
    }

    // The nearest own group within reach that this one can join: small bands are picked
    // off one by one. Only the smaller group walks (the later one on a tie), so two
    // groups never walk towards each other.
    static const GameData::TGroup* MergePartner(const GameData::TScenario& scenario,
                                                const GameData::TGroup& group) {
        if (group.UnitCount() >= GameData::MaxGroupUnits)
            return nullptr;
        bool later = false;
        return NearestGroup(scenario, group.TMapObject::CellX(), group.TMapObject::CellY(),
                            GatherReach, [&](const GameData::TGroup& other) {
                                if (&other == &group) {
                                    later = true;
                                    return false;
                                }
                                return other.OwnerIndex == group.OwnerIndex &&
                                       group.CanMerge(other) == GameData::gjAllowed &&
                                       (other.UnitCount() > group.UnitCount() ||
                                        (other.UnitCount() == group.UnitCount() && !later));
                            });
    }

    static const GameData::TGroup* NearestEnemy(const GameData::TScenario& scenario,
                                                const GameData::TPlayer& player, int x, int y) {
        return NearestGroup(scenario, x, y, AttackReach, [&](const GameData::TGroup& group) {
            return player.IsObjectVisible(group) &&
                   player.GetRelationToGroup(&group) == GameData::reEnemy;
        });
    }

    // The group nearest the cell, at most reach cells away, that the test accepts; the
    // test sees every group in the order of the map's objects.
    template <typename TAccept>
    static const GameData::TGroup* NearestGroup(const GameData::TScenario& scenario, int x, int y,
                                                int reach, TAccept accept) {
        const GameData::TGroup* nearest = nullptr;
        int nearestDistance = reach + 1;
        for (const GameData::TMapObject* object : scenario.Objects) {
            if (object->Kind != GameData::okGroup)
                continue;
            const auto& group = static_cast<const GameData::TGroup&>(*object);
            if (!accept(group))
                continue;
            const int distance = std::max(std::abs(group.TMapObject::CellX() - x),
                                          std::abs(group.TMapObject::CellY() - y));
            if (distance < nearestDistance) {
                nearest = &group;
                nearestDistance = distance;
            }
        }
        return nearest;
    }

    TPersonSeat& FSeat;
    TCampaignLine FLine;
    int FPlannedTurn = 0;
    int FPlannedPlayer = -1;
    const GameData::TScenario* FPlannedScenario = nullptr;
    std::vector<uint32_t> FOrders;
    uint32_t FSelected = 0;
    // This turn's towns: those visited, the one being opened, the units tried there.
    std::vector<uint32_t> FTownsVisited;
    uint32_t FEntering = 0;
    std::vector<uint32_t> FTried;
    std::vector<uint32_t> FHealed;
    // The unit, purchase kind and item of each lesson bought this turn.
    std::vector<std::array<uint32_t, 3>> FLessons;
    bool FLeadOut = false;
};

} // namespace TestSupport
