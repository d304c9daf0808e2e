// The game with its screens and the session alone play the same game: on every campaign
// level and the skirmish, computer players started from the same seed execute the same
// stream of actions in both, through fights and conversation pages, and the shared state
// (with the game's random states) is the same after every action.
#include "game/world/scenario/StateDigest.h"
#include "tests/support/ComputerRounds.h"
#include "tests/support/GameDigest.h"
#include "tests/support/GeneratedData.h"
#include "tests/support/ScreenGames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t Seed = 3;
constexpr int LevelCount = 3;

struct TStep {
    int Player;
    GameData::TPlayerAction Action;
    uint64_t State;   // the shared state
    uint64_t Randoms; // the game's random states
};

// Every action executed in the first rounds, with the digest before it; the recording
// stops where a winner would end the level.
template <class TPlayed>
class TRecorder {
public:
    TRecorder(std::unique_ptr<TPlayed>& game, int rounds) : Rounds(rounds), FGame(game) {
        // Taken as the action is due: its poster waits for it, and no computer player
        // thinks meanwhile, so the state is what the actions before made of it.
        game->ActionDue = [this](const GameData::TPlayer& player,
                                 const GameData::TPlayerAction& action) {
            GameData::TScenario& scenario = *FGame->Scenario;
            if (scenario.Turn > Rounds || Decided)
                return;
            Steps.push_back({scenario.IndexOfPlayer(&player), action,
                             GameData::StateDigest(scenario), TestSupport::WithRandomStates(0)});
        };
        game->ActionExecuted = [this](const GameData::TPlayer&, const GameData::TPlayerAction&) {
            if (FGame->PendingWinner() >= 0) {
                Decided = true;
                FGame->RequestScenarioEnd(-1);
            }
        };
    }

    void Play() {
        while (FGame->Scenario && FGame->Scenario->Turn <= Rounds && !Decided) {
            if (TestSupport::ThreadsAtWork(*FGame->Scenario))
                std::this_thread::yield();
            else
                FGame->Update();
        }
        while (FGame->Scenario && TestSupport::ThreadsAtWork(*FGame->Scenario))
            std::this_thread::yield();
    }

    // Whether the steps hold one of the codes.
    bool Played(std::initializer_list<uint32_t> codes) const {
        return std::any_of(Steps.begin(), Steps.end(), [&](const TStep& step) {
            return std::find(codes.begin(), codes.end(), step.Action.Code) != codes.end();
        });
    }

    const int Rounds;
    std::vector<TStep> Steps;
    bool Decided = false;

private:
    std::unique_ptr<TPlayed>& FGame;
};

std::string Around(const std::vector<TStep>& steps, size_t at) {
    std::string text;
    for (size_t i = at > 4 ? at - 4 : 0; i < steps.size() && i < at + 4; ++i)
        text += " " + std::to_string(steps[i].Player) + ":" + std::to_string(steps[i].Action.Code) +
                "/" + std::to_string(steps[i].Action.P[0]);
    return text;
}

struct TLevel {
    std::string File; // empty: the campaign level
    int Level;
    // Enough to hold what the level brings early: a fight, a conversation page or both.
    // Level 3's first fight comes too late for the time a test may take.
    int Rounds;
    bool Fights;
    bool Talks;
};

class SessionAndScreens : public ::testing::TestWithParam<TLevel> {};

TEST_P(SessionAndScreens, PlayTheSameActionsToTheSameStates) {
    const TLevel& level = GetParam();
    TestSupport::TGeneratedData data(VRN_GAME_DATA, LevelCount);
    const ClassLib::AnsiString file =
        level.File.empty() ? Data2::GlobalData->LevelFiles[level.Level - 1] : level.File;

    auto headless = std::make_unique<TestSupport::THeadlessGame>();
    TRecorder<TestSupport::THeadlessGame> session(headless, level.Rounds);
    TestSupport::StartComputerGame(*headless, file, Seed);
    session.Play();
    headless.reset();

    // A game object of its own, not the program's: its pages play on all the same.
    std::unique_ptr<Main::TGame> game = TestSupport::MakeComputerGame(data.Windows);
    TRecorder<Main::TGame> screens(game, level.Rounds);
    TestSupport::StartComputerGame(*game, data.Clock, file, level.Level, Seed);
    {
        const TestSupport::TModalLoops loops(game);
        screens.Play();
    }
    game.reset();

    ASSERT_GT(session.Steps.size(), 20u);
    EXPECT_EQ(session.Played({GameData::acAttackGroup, GameData::acAttackCity}), level.Fights);
    EXPECT_EQ(session.Played({GameData::acConversationChoice}), level.Talks);
    const size_t common = std::min(session.Steps.size(), screens.Steps.size());
    for (size_t i = 0; i < common; ++i) {
        const TStep& alone = session.Steps[i];
        const TStep& shown = screens.Steps[i];
        ASSERT_TRUE(alone.Player == shown.Player && alone.Action.Code == shown.Action.Code &&
                    std::equal(std::begin(alone.Action.P), std::end(alone.Action.P),
                               std::begin(shown.Action.P)))
            << "action " << i << ": player " << alone.Player << " code " << alone.Action.Code
            << " alone, player " << shown.Player << " code " << shown.Action.Code
            << " with the screens" << Around(session.Steps, i) << " / " << Around(screens.Steps, i);
        ASSERT_EQ(TestSupport::DigestLiteral(shown.State), TestSupport::DigestLiteral(alone.State))
            << "before action " << i << " (code " << alone.Action.Code << ")";
        ASSERT_EQ(TestSupport::DigestLiteral(shown.Randoms),
                  TestSupport::DigestLiteral(alone.Randoms))
            << "random states before action " << i << " (code " << alone.Action.Code << ")";
    }
    EXPECT_EQ(screens.Steps.size(), session.Steps.size());
}

INSTANTIATE_TEST_SUITE_P(Levels, SessionAndScreens,
                         ::testing::Values(TLevel{"", 1, 6, true, true},
                                           TLevel{"", 2, 12, true, true},
                                           TLevel{"", 3, 2, false, true},
                                           TLevel{"skirmish.scn", 1, 5, true, false}),
                         [](const ::testing::TestParamInfo<TLevel>& info) {
                             return info.param.File.empty()
                                        ? "Level" + std::to_string(info.param.Level)
                                        : std::string("Skirmish");
                         });

} // namespace
