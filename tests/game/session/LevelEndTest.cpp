// How a finished scenario ends: the mode, the winner and the level decide it; a won
// level's campaign player carries its units, gold and met creatures.
#include "game/session/LevelEnd.h"

#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/Transfer.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using namespace GameSession;

struct TEndingCase {
    const char* What;
    TGameMode Mode;
    int32_t Winner;
    int32_t Level;
    uint32_t KeptValue;
    TEndingKind Kind;
    int32_t DefeatVideo;
    int32_t EndingVideo;
};

const TEndingCase EndingCases[] = {
    {"a network game won", gmNetwork, CampaignPlayer, 1, 0, TEndingKind::Menu, 0, -1},
    {"a network game lost", gmNetwork, 0, 2, 0x0200, TEndingKind::Menu, 0, -1},
    {"lost, the kept value's video", gmSingle, 0, 2, 0x0200, TEndingKind::Defeat, 2, -1},
    {"lost, a video past the last", gmSingle, 2, 2, 0x0900, TEndingKind::Defeat, 3, -1},
    {"lost by a game nobody plays", gmNoLocalPlayer, 0, 1, 0, TEndingKind::Defeat, 0, -1},
    {"the first level won", gmSingle, CampaignPlayer, 1, 0, TEndingKind::NextLevel, 0, 0},
    {"a middle level won", gmSingle, CampaignPlayer, 2, 0, TEndingKind::NextLevel, 0, -1},
    {"the last level won", gmSingle, CampaignPlayer, 3, 0, TEndingKind::CampaignDone, 0, 1},
};

class ScenarioEndings : public ::testing::TestWithParam<TEndingCase> {
protected:
    ScenarioEndings() {
        TestSupport::AddBrawlerPrototype(Data, 1);
        GameData::TGroup* group = World.AddGroup(CampaignPlayer, 3, 3);
        group->AddUnit(TestSupport::MakeUnit(1), true, false);
        group->AddUnit(TestSupport::MakeUnit(1), true, false);
        World.Player(CampaignPlayer).Gold = 750;
        World.Player(CampaignPlayer).MetPrototypes.Add(1);
    }
    TestSupport::TTestGameData Data;
    TestSupport::TTinyWorld World;
};

TEST_P(ScenarioEndings, FollowTheModeTheWinnerAndTheLevel) {
    const TEndingCase& c = GetParam();
    World.Scenario->KeptValue = c.KeptValue;
    GameData::TTransfer transfer;
    const TScenarioEnding ending =
        EndScenario(*World.Scenario, c.Mode, c.Winner, c.Level, 3, transfer);
    EXPECT_EQ(ending.Kind, c.Kind);
    EXPECT_EQ(ending.DefeatVideo, c.DefeatVideo);
    EXPECT_EQ(ending.EndingVideo, c.EndingVideo);
    const bool won = c.Kind == TEndingKind::NextLevel || c.Kind == TEndingKind::CampaignDone;
    // Only a won level gives its units up; the first level's gold stays behind.
    EXPECT_EQ(transfer.Available.Count(), won ? 2 : 0);
    EXPECT_EQ(ending.Carry.Gold, won && c.Level > 1 ? 750 : 0);
    EXPECT_EQ(ending.Carry.MetPrototypes.Count(), won ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScenarioEndings, ::testing::ValuesIn(EndingCases),
                         [](const ::testing::TestParamInfo<TEndingCase>& info) {
                             std::string name = info.param.What;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
