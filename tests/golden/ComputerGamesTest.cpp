// Golden runs of the computer players: each campaign level of the generated data played
// by computer players only, from a fixed seed, for 60 rounds or until the level is
// decided. The digest of the game there (its shared state and random states, as
// GameDigest.h takes them) must be the one stored here: any change to the rules,
// the computer players, the data or the levels that alters a game shows.
//
// When a change alters a digest on purpose, update it in the same commit and say why in
// the commit message; the failure prints the digest the run reached.
#include "tests/support/ComputerRounds.h"
#include "tests/support/GameDigest.h"
#include "tests/support/GeneratedData.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t Seed = 7;
constexpr int Rounds = 60;

struct TGolden {
    int Level;
    // The round in which a winner ended the level; 0 when it went on past the last round.
    int EndedInRound;
    uint64_t Digest;
};

const TGolden Goldens[] = {
    {1, 16, 0xae3ea8cb487fb7ffull}, // Varnholt Keep falls to the raiders
    {2, 21, 0x8e48a6340b255b72ull}, // Varnholt takes Tarnford
    {3, 17, 0x7504f9e6071b70e4ull}, // Varnholt takes Crownhold
};

class ComputerGames : public ::testing::TestWithParam<TGolden> {};

TEST_P(ComputerGames, ReachTheStoredDigest) {
    const TGolden& golden = GetParam();
    TestSupport::TGeneratedData data(VRN_GAME_DATA, golden.Level);
    auto game = std::make_unique<TestSupport::THeadlessGame>();
    TestSupport::StartComputerGame(*game, golden.Level, Seed);
    uint64_t digest = 0;
    const auto measure = [&digest](GameData::TScenario& scenario) {
        TestSupport::SettleLooks(scenario);
        digest = TestSupport::GameDigest(scenario);
    };
    TestSupport::TComputerRounds play;
    play.OnRoundEnd = [&](GameData::TScenario& scenario, int round) {
        if (round == Rounds)
            measure(scenario);
    };
    play.OnLevelEnd = [&](GameData::TScenario& scenario, int) { measure(scenario); };
    const TestSupport::TRoundsPlayed played = play.Play(game, Rounds);
    game.reset();

    ASSERT_FALSE(played.Hang) << "player " << played.HangingPlayer << " hangs in round "
                              << played.Rounds + 1;
    EXPECT_EQ(played.EndedInRound, golden.EndedInRound)
        << "winner " << played.Winner << ", " << played.Rounds << " rounds ended";
    EXPECT_EQ(TestSupport::DigestLiteral(digest), TestSupport::DigestLiteral(golden.Digest))
        << "level " << golden.Level << (played.EndedInRound ? ", ended in round " : ", ")
        << (played.EndedInRound ? played.EndedInRound : played.Rounds)
        << (played.EndedInRound ? "" : " rounds");
}

// A loop that runs frames whenever the game lets it, as the program's does, not only
// while an action waits or runs: the computer players still play the busiest level alike from
// the same seed, as each takes the world back only once its action's consequences
// have run and no frame falls between.
TEST(ComputerGamesInTheProgramsLoop, PlayTheSameActionsFromTheSameSeed) {
    constexpr int Level = 3;
    constexpr int Runs = 3;
    constexpr int RoundsPlayed = 6;
    std::vector<uint64_t> traces;
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE(run);
        TestSupport::TGeneratedData data(VRN_GAME_DATA, Level);
        auto game = std::make_unique<TestSupport::THeadlessGame>();
        uint64_t trace = 0xCBF29CE484222325ull;
        int actions = 0;
        game->ActionExecuted = [&](const GameData::TPlayer& player,
                                   const GameData::TPlayerAction& action) {
            // The round after the last may have begun within the frame that ended it.
            if (game->Scenario->Turn > RoundsPlayed)
                return;
            ++actions;
            TestSupport::MixDigest(trace, uint32_t(game->Scenario->IndexOfPlayer(&player)));
            TestSupport::MixDigest(trace, action.Code);
            for (const uint32_t p : action.P)
                TestSupport::MixDigest(trace, p);
        };
        TestSupport::StartComputerGame(*game, Level, Seed);
        while (game->Scenario && game->Scenario->Turn <= RoundsPlayed && game->PendingWinner() < 0)
            game->Update();
        while (game->Scenario && TestSupport::ThreadsAtWork(*game->Scenario))
            std::this_thread::yield();
        game.reset();
        EXPECT_GT(actions, 20);
        traces.push_back(trace);
    }
    for (int run = 1; run < Runs; ++run)
        EXPECT_EQ(TestSupport::DigestLiteral(traces[size_t(run)]),
                  TestSupport::DigestLiteral(traces[0]))
            << "run " << run;
}

INSTANTIATE_TEST_SUITE_P(CampaignLevels, ComputerGames, ::testing::ValuesIn(Goldens),
                         [](const ::testing::TestParamInfo<TGolden>& info) {
                             return "Level" + std::to_string(info.param.Level);
                         });

} // namespace
