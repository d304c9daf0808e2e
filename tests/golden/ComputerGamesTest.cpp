// Golden runs of the computer players: each campaign level of the generated data played
// by computer players only, from a fixed seed, for 60 rounds or until the level is
// decided. The digest of the game there (its stored bytes and random states, the looks
// the frames move on set alike) must be the one stored here: any change to the rules,
// the computer players, the data or the levels that alters a game shows.
//
// When a change alters a digest on purpose, update it in the same commit and say why in
// the commit message; the failure prints the digest the run reached.
#include "tests/support/ComputerRounds.h"
#include "tests/support/GameDigest.h"
#include "tests/support/GeneratedData.h"

#include <gtest/gtest.h>

#include <string>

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
    {1, 17, 0x31f6cb10af43e9fcull}, // Varnholt Keep falls to the raiders
    {2, 0, 0x5a4f573218bec647ull},
    {3, 37, 0xab73987096042c55ull}, // Varnholt Keep falls
};

class ComputerGames : public ::testing::TestWithParam<TGolden> {};

TEST_P(ComputerGames, ReachTheStoredDigest) {
    const TGolden& golden = GetParam();
    TestSupport::TGeneratedData data(VRN_GAME_DATA, golden.Level);
    std::unique_ptr<Main::TGame> game = TestSupport::MakeComputerGame(data.Windows);
    TestSupport::StartComputerGame(*game, data.Clock, golden.Level, Seed);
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

INSTANTIATE_TEST_SUITE_P(CampaignLevels, ComputerGames, ::testing::ValuesIn(Goldens),
                         [](const ::testing::TestParamInfo<TGolden>& info) {
                             return "Level" + std::to_string(info.param.Level);
                         });

} // namespace
