// The campaign levels' computer-player guards and the conversations that steer them:
// a guard's task is stored with its player, holding the guarding group, and the
// conversation that names it releases it once played. The standing orders are stored
// with their players likewise.
#include "game/ai/AIHandler.h"
#include "game/script/Conversation.h"
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "tests/tools/LevelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace LevelTests {
namespace {

using namespace GameData;

class LevelScripts : public testing::TestWithParam<int> {};

TEST_P(LevelScripts, GuardsHoldTheirCellsUntilTheirConversationsReleaseThem) {
    TLevelSet& set = TLevelSet::Get();
    const Tools::TLevelDescription& level = set.Description(GetParam());
    const auto scenario = LoadedScenario(set.ScenarioFile(GetParam()));
    EXPECT_EQ(scenario->Conversations.Count() > 0, !level.Scripts.empty());
    for (const Tools::TLevelGuard& guard : level.Guards) {
        SCOPED_TRACE(guard.Alias);
        ASSERT_EQ(scenario->GlobalAliasIndex(guard.Alias), guard.Global);
        const uint32_t taskID = uint32_t(scenario->Globals[size_t(guard.Global)]);
        TGroup* group = scenario->GroupAtCell(guard.X, guard.Y, nullptr);
        ASSERT_NE(group, nullptr);
        auto& handler =
            dynamic_cast<AIHandler::TAIHandler&>(*scenario->PlayerAt(group->OwnerIndex)->AI);
        const AIHandler::TAITask* task = handler.FindTaskByID(taskID);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->Type(), AIHandler::ttGuardCell);
        EXPECT_EQ(task->Name, guard.Alias);
        EXPECT_EQ(task->Target().Kind, AIHandler::tkCell);
        EXPECT_EQ(task->Target().X, guard.X);
        EXPECT_EQ(task->Target().Y, guard.Y);
        EXPECT_EQ(task->Target().Radius, guard.Radius);
        EXPECT_EQ(task->Units.Count(), group->UnitCount());
        for (int slot = 0; slot < group->UnitCount(); ++slot)
            EXPECT_TRUE(task->HasUnit(*group->UnitAt(slot))) << slot;

        // Every page that names the guard runs on the loaded level as the talk driver
        // would run it, and leaves the release on the guard's player.
        int pages = 0;
        for (TScenarioConversation* stored : scenario->Conversations) {
            auto& conversation = dynamic_cast<TConversation&>(*stored);
            for (size_t page = 0; page < conversation.Texts.size(); ++page)
                if (conversation.Texts[page].find(guard.Alias) != std::string::npos) {
                    ++pages;
                    conversation.GetText(int32_t(page));
                }
        }
        ASSERT_EQ(pages, 1);
        ASSERT_EQ(handler.ScriptStack.Count, 1);
        EXPECT_EQ(handler.ScriptStack.Lines[0], "DELETE_TASK " + std::to_string(taskID));
        EXPECT_TRUE(handler.ExecuteScriptCommands());
        EXPECT_EQ(handler.FindTaskByID(taskID), nullptr);
        for (int slot = 0; slot < group->UnitCount(); ++slot)
            EXPECT_FALSE(handler.FindAIUnit(group->UnitAt(slot))->Assigned) << slot;
    }
}

// Each standing order is a task of its player, the person's side's too, in the order
// given: a town's task on the town, holding the defenders of the player's own town and
// nobody else; a walk's task on the cell and its radius, holding nobody until the
// planner recruits.
TEST_P(LevelScripts, StandingOrdersAreTasksOfTheirPlayers) {
    TLevelSet& set = TLevelSet::Get();
    const Tools::TLevelDescription& level = set.Description(GetParam());
    const auto scenario = LoadedScenario(set.ScenarioFile(GetParam()));
    std::vector<int> next(level.Players.size(), 0);
    // A player's first order on its own town holds its defenders; a later one on the same
    // town finds them held.
    std::vector<const TCity*> held;
    for (const Tools::TLevelGuard& guard : level.Guards)
        ++next[size_t(scenario->GroupAtCell(guard.X, guard.Y, nullptr)->OwnerIndex)];
    for (const Tools::TLevelOrder& order : level.Orders) {
        SCOPED_TRACE(testing::Message()
                     << "player " << order.Player << " at " << order.X << "," << order.Y);
        TPlayer& player = *scenario->PlayerAt(order.Player);
        auto& handler = dynamic_cast<AIHandler::TAIHandler&>(*player.AI);
        ASSERT_LT(next[size_t(order.Player)], handler.Tasks.Count());
        const AIHandler::TAITask& task = *handler.Tasks[next[size_t(order.Player)]++];
        EXPECT_EQ(task.Priority, order.Priority);
        EXPECT_TRUE(task.Active);
        if (!order.Alias.empty()) {
            EXPECT_EQ(scenario->Globals[size_t(order.Global)], int32_t(task.ID));
            EXPECT_EQ(scenario->GlobalAliasIndex(order.Alias), order.Global);
        }
        if (!order.Town) {
            EXPECT_EQ(task.Type(), AIHandler::ttGoToCell);
            EXPECT_EQ(task.Target().X, order.X);
            EXPECT_EQ(task.Target().Y, order.Y);
            EXPECT_EQ(task.Target().Radius, order.Radius);
            EXPECT_EQ(task.Units.Count(), 0);
            continue;
        }
        ASSERT_EQ(task.Type(), AIHandler::ttCity);
        const TCity* town = task.Target().GetCity();
        ASSERT_NE(town, nullptr);
        EXPECT_TRUE(town->Footprint.ContainsCell(order.X, order.Y));
        const bool own = town->GetOwner() == &player;
        const bool holds = own && std::find(held.begin(), held.end(), town) == held.end();
        if (own)
            held.push_back(town);
        int defenders = 0;
        for (const TUnit* unit : town->DefenderSlots)
            if (unit && holds) {
                ++defenders;
                EXPECT_TRUE(task.HasUnit(*unit));
            }
        EXPECT_EQ(task.Units.Count(), defenders);
    }
}

// The skirmish's sides, both computer-played: at the start of either side's turn, the
// order to win a side's town back runs while another player holds the town and waits
// while its side does, from the first turn on.
TEST(SkirmishScripts, ASideWhoseTownIsTakenIsOrderedToWinItBack) {
    TLevelSet& set = TLevelSet::Get();
    const Tools::TLevelDescription& level = set.Description(TLevelSet::SkirmishLevel);
    const auto scenario = LoadedScenario(set.ScenarioFile(TLevelSet::SkirmishLevel));
    std::vector<const AIHandler::TAITask*> retake(level.Players.size(), nullptr);
    for (const Tools::TLevelOrder& order : level.Orders)
        if (!order.Alias.empty()) {
            scenario->PlayerAt(order.Player)->Type = ptComputer;
            const auto& handler =
                dynamic_cast<AIHandler::TAIHandler&>(*scenario->PlayerAt(order.Player)->AI);
            retake[size_t(order.Player)] =
                handler.FindTaskByID(uint32_t(scenario->Globals[size_t(order.Global)]));
        }
    ASSERT_NE(retake[1], nullptr);
    ASSERT_NE(retake[2], nullptr);
    const auto startTurn = [&](int side) {
        scenario->CurrentPlayerIndex = int16_t(side);
        scenario->TriggerConversations(side, ceEveryTurn, 0);
        while (TScenarioConversation* queued = scenario->PopQueuedConversation())
            dynamic_cast<TConversation&>(*queued).GetText(0);
        for (const int each : {1, 2})
            dynamic_cast<AIHandler::TAIHandler&>(*scenario->PlayerAt(each)->AI)
                .ExecuteScriptCommands();
    };
    TCity* westwatch = nullptr;
    for (TMapObject* object : scenario->Objects)
        if (object->Kind == okCity && static_cast<TCity*>(object)->Caption == "Westwatch")
            westwatch = static_cast<TCity*>(object);
    ASSERT_NE(westwatch, nullptr);

    startTurn(1);
    EXPECT_FALSE(retake[1]->Active) << "Westmark holds its town";
    EXPECT_FALSE(retake[2]->Active) << "Eastmark holds its town";
    westwatch->ChangeOwner(2, 0);
    for (const int side : {2, 1}) {
        startTurn(side);
        EXPECT_TRUE(retake[1]->Active)
            << "Westmark wins Westwatch back, on player " << side << "'s turn";
        EXPECT_FALSE(retake[2]->Active);
    }
    westwatch->ChangeOwner(1, 0);
    startTurn(2);
    EXPECT_FALSE(retake[1]->Active) << "won back, the order waits";
}

INSTANTIATE_TEST_SUITE_P(Campaign, LevelScripts, testing::Range(1, TLevelSet::LevelCount + 1));
INSTANTIATE_TEST_SUITE_P(Network, LevelScripts, testing::Values(TLevelSet::SkirmishLevel));

} // namespace
} // namespace LevelTests
