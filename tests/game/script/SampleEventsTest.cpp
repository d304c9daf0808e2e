// The sample campaign's first level with the commands that change the world: the
// ferryman's report rewards the hero, and the farms pay for the war on Ashford once the
// ford has been seen.
#include "game/script/Conversation.h"
#include "game/script/QuestObjective.h"
#include "game/script/TalkSession.h"
#include "game/world/cities/City.h"
#include "game/world/players/Player.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"
#include "tools/ConversationSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace GameData;

namespace {

// Prototype ID for the hero's unit.
constexpr int Human = 1;
// The person's side on the campaign's levels and the side holding Ashford.
constexpr uint8_t Side = 1, Raiders = 2;
// FordNews is the event conversation that pays out of the farms; FordQuest is given to the hero in
// the constructor.
constexpr uint32_t FordReport = 503, FordNews = 504, FordQuest = 40;

// Reads the whole file as text; the open is not checked, so a missing file reaches the reader as
// an empty string.
std::string SourceFile(const std::string& name) {
    std::ifstream file(VRN_SOURCE_DIR "/data/scripts/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class SampleEvents : public ::testing::Test {
protected:
    SampleEvents() {
        // Experience base 100 and delta 50; the report test expects the hero's experience to be 50
        // afterwards.
        TUnitStats& stats = data.AddUnitPrototype(Human, "Human").Stats;
        stats.ExperienceBase() = 100;
        stats.ExperienceDelta() = 50;
        TestSupport::SetStat(stats, HITPOINTS, 20);
        InstallQuestObjectives(scenario);
        InstallConversations(scenario);
        group = world.AddGroup(Side, 1, 1);
        hero = group->AddUnit(TestSupport::MakeUnit(Human, 10), true, false);
        hero->IsHero = 1;
        ashford = world.AddCity(Raiders, 9, 9, "Ashford");
        auto quest = std::make_unique<TQuestObjective>();
        quest->ID = FordQuest;
        quest->SetScenario(&scenario);
        quest->GiveQuest(int32_t(hero->ID));
        scenario.Quests.Add(std::move(quest));
        // Conversations from both files go into the one list, so IDs from either are found through
        // FindByID.
        for (const char* file : {"level1-conversations.txt", "level1-events.txt"})
            for (std::unique_ptr<TConversation>& c :
                 Tools::ReadConversationSource(SourceFile(file))) {
                c->SetScenario(&scenario);
                scenario.Conversations.Add(std::move(c));
            }
        // As the level builder binds them.
        scenario.Globals[11] = int32_t(ashford->ID);
        // The fixture starts inside the person's turn.
        scenario.BeginTurnOf(Side);
    }

    // Plays the conversation through to its end; the talk's error, empty when none.
    std::string Play(uint32_t id) {
        // Dereferences the found conversation without a check, and takes every page without
        // choosing any answer.
        TTalkSession talk(*static_cast<TConversation*>(scenario.Conversations.FindByID(id)), group);
        for (TTalkPage page; talk.NextPage(page);) {
        }
        return talk.Error();
    }

    TestSupport::TTestGameData data;
    TestSupport::TTinyWorld world;
    TScenario& scenario = *world.Scenario;
    TGroup* group;
    TCity* ashford;
    TUnit* hero;
};

TEST_F(SampleEvents, TheFordReportRewardsTheHero) {
    // Globals[10] is the count of ford sightings that the quest script raises; here it is set
    // directly.
    scenario.Globals[10] = 1;
    const int16_t morale = hero->Effective.Morale();
    EXPECT_EQ(Play(FordReport), "");
    EXPECT_EQ(hero->Own.Experiences(), 50);
    ASSERT_EQ(hero->Effects.Count(), 1);
    EXPECT_EQ(hero->Effects[0]->Duration, 3);
    // Morale is capped at 100, so the rise can be less than 10.
    EXPECT_EQ(hero->Effective.Morale(), std::min(morale + 10, 100));
}

TEST_F(SampleEvents, TheFarmsPayOnceTheFordIsSeenWhileTheRaidersHoldAshford) {
    // The every-turn event queues FordNews first.
    scenario.TriggerConversations(Side, ceEveryTurn, 0);
    auto* news = static_cast<TConversation*>(scenario.PopQueuedConversation());
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->ID, FordNews);
    const int32_t gold = scenario.PlayerAt(Side)->Gold;
    EXPECT_EQ(Play(FordNews), "");
    EXPECT_EQ(scenario.PlayerAt(Side)->Gold, gold) << "nobody has seen the ford yet";
    // Not deleted while unpaid, so it can pay on a later play.
    EXPECT_FALSE(news->DeleteRequested);

    scenario.Globals[10] = 1;
    EXPECT_EQ(Play(FordNews), "");
    // With a sighting and Ashford still held by the raiders, one play pays 300 and marks the news
    // for deletion.
    EXPECT_EQ(scenario.PlayerAt(Side)->Gold, gold + 300);
    EXPECT_EQ(ashford->Owner, Raiders) << "the town is still to be taken";
    EXPECT_TRUE(news->DeleteRequested);
}

TEST_F(SampleEvents, NoGoldOnceAshfordIsTaken) {
    // Ashford passes to the person's side, so the news pays nothing even after a sighting.
    ashford->ChangeOwner(Side, 0);
    scenario.Globals[10] = 1;
    const int32_t gold = scenario.PlayerAt(Side)->Gold;
    EXPECT_EQ(Play(FordNews), "");
    EXPECT_EQ(scenario.PlayerAt(Side)->Gold, gold);
}

} // namespace
