// The network skirmish with computer players in both seats, as a network game plays the
// seats nobody takes: each side follows its standing orders and marches on the other's
// town, so the two meet, fight and take a town early instead of waiting for the other;
// a side that holds no town and has no unit left is beaten and the other wins, in
// either seat order (the level's seats exchanged, built in memory).
#include "game/world/cities/City.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "tests/support/ComputerRounds.h"
#include "tests/support/GeneratedData.h"
#include "tools/levels/ExchangeSeats.h"
#include "tools/levels/LevelBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace GameData;

constexpr int Rounds = 12;
// The sides in the order of play.
constexpr int FirstSeat = 1, SecondSeat = 2;

// The living units of the player on the map or in its towns.
int LivingUnits(const TScenario& scenario, int player) {
    int count = 0;
    for (const TUnit* unit : scenario.Units) {
        const auto* owner = dynamic_cast<const TPlayer*>(unit->GetPlayer());
        count += owner && scenario.IndexOfPlayer(owner) == player &&
                 (unit->GetGroup() || unit->GetCity()) && !unit->IsDead();
    }
    return count;
}

// The living units of Westmark and Eastmark, the wild side's left out.
int SidesUnits(const TScenario& scenario) {
    return LivingUnits(scenario, FirstSeat) + LivingUnits(scenario, SecondSeat);
}

std::map<uint32_t, uint8_t> TownOwners(const TScenario& scenario) {
    std::map<uint32_t, uint8_t> owners;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okCity)
            owners[object->ID] = static_cast<const TCity*>(object)->Owner;
    return owners;
}

int Towns(const TScenario& scenario, int player) {
    int count = 0;
    for (const auto& [id, owner] : TownOwners(scenario))
        count += owner == player;
    return count;
}

// The skirmish's stored bytes with Westmark and Eastmark in each other's seats.
std::vector<uint8_t> ExchangedSkirmish() {
    Tools::TLevelDescription level =
        Tools::ReadLevelDescriptionFile(VRN_SOURCE_DIR "/data/levels/skirmish.txt");
    Tools::ExchangeSeats(level, FirstSeat, SecondSeat);
    Tools::TBuiltLevel built = Tools::BuildLevel(level);
    return built.Files.at(level.Stem + ".scn");
}

struct TEnding {
    TestSupport::TRoundsPlayed Played;
    std::string Winner;       // the winning side's name
    bool LoserBeaten = false; // the other side has no town and no living unit
};

// The skirmish of the archive, or the one given, played until it ends or the rounds run
// out.
TEnding PlayToTheEnd(const std::vector<uint8_t>* scenario, uint32_t seed, int rounds) {
    auto game = std::make_unique<TestSupport::THeadlessGame>();
    if (scenario)
        game->Load(*scenario);
    else
        game->Load("skirmish.scn");
    // A started game names its players from the game's parameters.
    std::vector<std::string> sides;
    for (const TPlayer* player : game->Scenario->Players)
        sides.push_back(player->Name);
    game->Start(TestSupport::ComputerPlayersParams(), TestSupport::ComputerGameClockSeed(seed));
    TEnding ending;
    TestSupport::TComputerRounds play;
    play.OnLevelEnd = [&](TScenario& scenario, int winner) {
        ending.Winner = sides[size_t(winner)];
        const int loser = winner == FirstSeat ? SecondSeat : FirstSeat;
        ending.LoserBeaten = Towns(scenario, loser) == 0 && LivingUnits(scenario, loser) == 0;
    };
    ending.Played = play.Play(game, rounds);
    return ending;
}

TEST(SkirmishComputers, TheSidesFightAndATownChangesHandsWithinTheFirstRounds) {
    for (const uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        TestSupport::TGeneratedData data(VRN_GAME_DATA, 1);
        auto game = std::make_unique<TestSupport::THeadlessGame>();
        TestSupport::StartComputerGame(*game, "skirmish.scn", seed);
        const int unitsBefore = SidesUnits(*game->Scenario);
        const std::map<uint32_t, uint8_t> ownersBefore = TownOwners(*game->Scenario);
        bool unitsFell = false, townTaken = false;
        const auto look = [&](const TScenario& scenario) {
            unitsFell = unitsFell || SidesUnits(scenario) < unitsBefore;
            townTaken = townTaken || TownOwners(scenario) != ownersBefore;
        };
        TestSupport::TComputerRounds play;
        play.OnRoundEnd = [&](TScenario& scenario, int) { look(scenario); };
        // A side beaten early ends the game.
        play.OnLevelEnd = [&](TScenario& scenario, int) { look(scenario); };
        const TestSupport::TRoundsPlayed played = play.Play(game, Rounds);
        game.reset();
        ASSERT_FALSE(played.Hang) << "player " << played.HangingPlayer << " hangs";
        EXPECT_TRUE(unitsFell) << "no unit of either side fell in " << Rounds << " rounds";
        EXPECT_TRUE(townTaken) << "no town changed hands in " << Rounds << " rounds";
    }
}

// A game that ends names a side as the winner, and the other side is beaten as the
// rule says: no town and no living unit; in both seat orders.
TEST(SkirmishComputers, AGameEndsWithTheOtherSideBeaten) {
    TestSupport::TGeneratedData data(VRN_GAME_DATA, 1);
    const std::vector<uint8_t> exchanged = ExchangedSkirmish();
    for (const std::vector<uint8_t>* scenario :
         {static_cast<const std::vector<uint8_t>*>(nullptr), &exchanged}) {
        SCOPED_TRACE(scenario ? "seats exchanged" : "as shipped");
        const TEnding ending = PlayToTheEnd(scenario, 1, 40);
        ASSERT_FALSE(ending.Played.Hang) << "player " << ending.Played.HangingPlayer << " hangs";
        ASSERT_GE(ending.Played.Winner, FirstSeat) << "no ending in 40 rounds";
        EXPECT_TRUE(ending.Winner == "Westmark" || ending.Winner == "Eastmark") << ending.Winner;
        EXPECT_TRUE(ending.LoserBeaten)
            << ending.Winner << " won in round " << ending.Played.EndedInRound;
    }
}

// Every game of seeds 1 to 20 ends with a winner, in either seat order, and neither seat
// wins most of them: a seat that moves first (or second) must not decide the game. The
// games end by round 23; the limit leaves room for a longer fight.
TEST(SkirmishComputers, EveryGameEndsAndNeitherSeatWinsMostGames) {
    constexpr int Seeds = 20, RoundLimit = 60, MostWins = 12;
    TestSupport::TGeneratedData data(VRN_GAME_DATA, 1);
    const std::vector<uint8_t> exchanged = ExchangedSkirmish();
    for (const std::vector<uint8_t>* scenario :
         {static_cast<const std::vector<uint8_t>*>(nullptr), &exchanged}) {
        SCOPED_TRACE(scenario ? "seats exchanged" : "as shipped");
        int wins[3] = {};
        for (uint32_t seed = 1; seed <= Seeds; ++seed) {
            const TEnding ending = PlayToTheEnd(scenario, seed, RoundLimit);
            EXPECT_GE(ending.Played.Winner, FirstSeat)
                << "seed " << seed << ": no ending in " << RoundLimit << " rounds";
            if (ending.Played.Winner >= FirstSeat)
                ++wins[ending.Played.Winner];
        }
        EXPECT_LE(wins[FirstSeat], MostWins) << "the first seat wins " << wins[FirstSeat];
        EXPECT_LE(wins[SecondSeat], MostWins) << "the second seat wins " << wins[SecondSeat];
    }
}

} // namespace
