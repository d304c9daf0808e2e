// The network skirmish with computer players in both seats, as a network game plays the
// seats nobody takes: each side follows its standing orders and marches on the other's
// town, so the two meet, fight and take a town early instead of waiting for the other.
#include "game/world/cities/City.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "tests/support/ComputerRounds.h"
#include "tests/support/GeneratedData.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace GameData;

constexpr int Rounds = 12;

// The living units of Westmark and Eastmark, the wild side's left out.
int SidesUnits(const TScenario& scenario) {
    int count = 0;
    for (const TUnit* unit : scenario.Units) {
        const auto* player = dynamic_cast<const TPlayer*>(unit->GetPlayer());
        count +=
            player && scenario.IndexOfPlayer(player) > 0 && unit->Effective.Value(HITPOINTS) > 0;
    }
    return count;
}

std::map<uint32_t, uint8_t> TownOwners(const TScenario& scenario) {
    std::map<uint32_t, uint8_t> owners;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okCity)
            owners[object->ID] = static_cast<const TCity*>(object)->Owner;
    return owners;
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
        // Taking the other's town ends the game.
        play.OnLevelEnd = [&](TScenario& scenario, int) { look(scenario); };
        const TestSupport::TRoundsPlayed played = play.Play(game, Rounds);
        game.reset();
        ASSERT_FALSE(played.Hang) << "player " << played.HangingPlayer << " hangs";
        EXPECT_TRUE(unitsFell) << "no unit of either side fell in " << Rounds << " rounds";
        EXPECT_TRUE(townTaken) << "no town changed hands in " << Rounds << " rounds";
    }
}

} // namespace
