// A scripted person playing a campaign level through the actions the screens post:
// conversations answered with their first answer, each fight's commands left to the
// computer (the space bar), a town opened by a walk left again at once. On its turn it
// orders every group that can still act, one at a time: the level's hero first to the
// ford while the ferryman's quest runs, any enemy group in sight near a group attacked,
// else the march on the town the level's task names (global 11). Then it ends the turn
// with the command bar's button.
#pragma once

#include "game/script/QuestObjective.h"
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/players/PlayerAction.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "ui/game/ButtonWindow.h"
#include "ui/game/Game.h"
#include "ui/game/TalkDialog.h"
#include "ui/game/TownScreen.h"
#include "ui/screens/FightDialog.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace TestSupport {

class TCampaignPerson {
public:
    // The ford of level 1 (inside its area 1) and the quest that sends the hero there.
    static constexpr int FordX = 15, FordY = 18;
    static constexpr uint32_t FordQuest = 40;
    static constexpr int TargetTownGlobal = 11;
    // How near an enemy group must be, in cells, to be attacked rather than passed.
    static constexpr int AttackReach = 6;
    // Orders per group and turn: a walk stopped by a sighting is ordered once more.
    static constexpr int OrdersPerGroup = 2;

    explicit TCampaignPerson(Main::TGame& game) : FGame(game) {}

    void Step() {
        if (!FGame.Scenario)
            return;
        GameData::TScenario& scenario = *FGame.Scenario;
        GameData::TPlayer* player = scenario.PlayerAt(scenario.CurrentPlayerIndex);
        if (!player || player->Type != GameData::ptLocal || player->HasPendingAction())
            return;
        if (FGame.TalkDialog) {
            Answer(*FGame.TalkDialog, *player);
            return;
        }
        if (FGame.FightDialog && FGame.FightDialog->Fighting()) {
            if (auto* dialog = dynamic_cast<Main::TFightDialog*>(FGame.FightDialog.get()))
                dialog->AssignAutomatically();
            return;
        }
        if (!FGame.Active || FGame.Talking() || scenario.IsBusy() || !scenario.AnimationsFinished())
            return;
        if (FGame.TownWindow && FGame.TownWindow->Town()) {
            player->PostAction(true, GameData::MakeAction(GameData::acLeaveCity));
            return;
        }
        if (FPlannedTurn != scenario.Turn || FPlannedPlayer != scenario.CurrentPlayerIndex ||
            FPlannedScenario != &scenario) {
            FPlannedTurn = scenario.Turn;
            FPlannedPlayer = scenario.CurrentPlayerIndex;
            FPlannedScenario = &scenario;
            FOrders.clear();
            FSelected = 0;
        }
        if (FSelected != 0) {
            Order(scenario, *player, FSelected);
            FSelected = 0;
            return;
        }
        if (const GameData::TGroup* next = NextGroup(scenario, *player)) {
            FOrders.push_back(next->ID);
            FSelected = next->ID;
            player->PostAction(true, GameData::MakeAction(GameData::acSelectObject, next->ID));
            return;
        }
        FGame.CommandBar()->EndTurnClick();
    }

private:
    // The first answer where a page offers answers, else on to the next page.
    static void Answer(const Main::TTalkDialog& dialog, GameData::TPlayer& player) {
        for (const int32_t result :
             {Main::TTalkDialog::FirstAnswer, Main::TTalkDialog::ContinueResult})
            if (dialog.Offers(result)) {
                player.PostAction(
                    true, GameData::MakeAction(GameData::acConversationChoice, uint32_t(result)));
                return;
            }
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

    void Order(const GameData::TScenario& scenario, GameData::TPlayer& player, uint32_t groupID) {
        const GameData::TGroup* group = player.GetSelectedGroup();
        if (!group || group->ID != groupID)
            return;
        const int x = group->TMapObject::CellX(), y = group->TMapObject::CellY();
        if (LeadsTheFordQuest(scenario, *group) && (x != FordX || y != FordY)) {
            GameData::TPlayerAction walk =
                GameData::MakeAction(GameData::acMoveGroup, uint32_t(FordX), uint32_t(FordY));
            walk.P[6] = 1; // the path's costs refilled
            player.PostAction(true, walk);
            return;
        }
        if (const GameData::TGroup* enemy = NearestEnemy(scenario, player, x, y)) {
            GameData::TPlayerAction attack =
                GameData::MakeAction(GameData::acMoveGroup, uint32_t(enemy->TMapObject::CellX()),
                                     uint32_t(enemy->TMapObject::CellY()), 1);
            attack.P[5] = enemy->ID;
            attack.P[6] = 1;
            player.PostAction(true, attack);
            return;
        }
        const GameData::TCity* town =
            scenario.FindCityByID(uint32_t(scenario.Globals[TargetTownGlobal]));
        if (!town || town->GetOwner() == &player)
            return;
        GameData::TPlayerAction march = GameData::MakeAction(GameData::acMoveGroup, 0, 0);
        march.P[3] = 0x100; // into the location
        march.P[5] = town->ID;
        march.P[6] = 1;
        player.PostAction(true, march);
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

    static const GameData::TGroup* NearestEnemy(const GameData::TScenario& scenario,
                                                const GameData::TPlayer& player, int x, int y) {
        const GameData::TGroup* nearest = nullptr;
        int nearestDistance = AttackReach + 1;
        for (const GameData::TMapObject* object : scenario.Objects) {
            if (object->Kind != GameData::okGroup || !player.IsObjectVisible(*object))
                continue;
            const auto* group = static_cast<const GameData::TGroup*>(object);
            if (player.GetRelationToGroup(group) != GameData::reEnemy)
                continue;
            const int distance = std::max(std::abs(group->TMapObject::CellX() - x),
                                          std::abs(group->TMapObject::CellY() - y));
            if (distance < nearestDistance) {
                nearest = group;
                nearestDistance = distance;
            }
        }
        return nearest;
    }

    Main::TGame& FGame;
    int FPlannedTurn = 0;
    int FPlannedPlayer = -1;
    const GameData::TScenario* FPlannedScenario = nullptr;
    std::vector<uint32_t> FOrders;
    uint32_t FSelected = 0;
};

} // namespace TestSupport
