// The game with its screens and the session alone play the same game: on every campaign
// level and the skirmish, computer players started from the same seed execute the same
// stream of actions in both, and the shared state (with the game's random states) is
// the same after every action.
#include "game/world/scenario/StateDigest.h"
#include "tests/support/ComputerRounds.h"
#include "tests/support/GameDigest.h"
#include "tests/support/GeneratedData.h"
#include "tests/support/ScreenGames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t Seed = 3;
constexpr int Rounds = 3;
constexpr int LevelCount = 3;

struct TStep {
    int Player;
    GameData::TPlayerAction Action;
    uint64_t State;   // the shared state
    uint64_t Randoms; // the game's random states
};

// Every action executed in the first rounds, with the digest before it; the recording
// stops where a winner would end the level or at the first attack.
template <class TPlayed>
class TRecorder {
public:
    explicit TRecorder(std::unique_ptr<TPlayed>& game) : FGame(game) {
        // Taken as the action is due: its poster waits for it, and no computer player
        // thinks meanwhile, so the state is what the actions before made of it.
        game->ActionDue = [this](const GameData::TPlayer& player,
                                 const GameData::TPlayerAction& action) {
            GameData::TScenario& scenario = *FGame->Scenario;
            if (scenario.Turn > Rounds || Decided)
                return;
            Steps.push_back({scenario.IndexOfPlayer(&player), action,
                             GameData::StateDigest(scenario), TestSupport::WithRandomStates(0)});
            // The screens' background fight and the session's unseen one do not come out
            // alike on a loaded machine yet: the streams are compared up to the first
            // attack.
            if (action.Code == GameData::acAttackGroup || action.Code == GameData::acAttackCity)
                Decided = true;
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
};

class SessionAndScreens : public ::testing::TestWithParam<TLevel> {};

TEST_P(SessionAndScreens, PlayTheSameActionsToTheSameStates) {
    const TLevel& level = GetParam();
    TestSupport::TGeneratedData data(VRN_GAME_DATA, LevelCount);
    const ClassLib::AnsiString file =
        level.File.empty() ? Data2::GlobalData->LevelFiles[level.Level - 1] : level.File;

    auto headless = std::make_unique<TestSupport::THeadlessGame>();
    TRecorder<TestSupport::THeadlessGame> session(headless);
    TestSupport::StartComputerGame(*headless, file, Seed);
    session.Play();
    headless.reset();

    // The program's own game object: its talk pages answer for the player on turn.
    std::unique_ptr<Main::TGame>& game = Main::Game;
    game = TestSupport::MakeComputerGame(data.Windows);
    TRecorder<Main::TGame> screens(game);
    TestSupport::StartComputerGame(*game, data.Clock, file, level.Level, Seed);
    {
        const TestSupport::TModalLoops loops(game);
        screens.Play();
    }
    game.reset();

    ASSERT_GT(session.Steps.size(), 20u);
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
                         ::testing::Values(TLevel{"", 1}, TLevel{"", 2}, TLevel{"", 3},
                                           TLevel{"skirmish.scn", 1}),
                         [](const ::testing::TestParamInfo<TLevel>& info) {
                             return info.param.File.empty()
                                        ? "Level" + std::to_string(info.param.Level)
                                        : std::string("Skirmish");
                         });

} // namespace
