// A round taken one step at a time, as the fight screen takes it, ends as the round
// played at once: however its driver asks for the steps (each in its turn, a later one
// early, one twice), the world and the game's random state come out alike.
#include "game/session/fight/FightRound.h"
#include "tests/support/RandomBattles.h"
#include "tests/support/SampleBestiary.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace GameData;
using GameSession::TFightRound;

struct TOutcome {
    uint64_t Digest = 0;
    Base::TRandomSeed Random{};
    int Casts = 0;
    // The world and the random state; the casts are counted only by the drivers
    // that take them one at a time.
    bool operator==(const TOutcome& other) const {
        return Digest == other.Digest && Random.Low == other.Random.Low &&
               Random.High == other.Random.High;
    }
};

using TDriver = std::function<void(TFightRound&, TOutcome&)>;

// One battle of sample creatures made from the seed, the computer choosing both sides,
// each round driven by the driver.
TOutcome PlayBattle(uint32_t seed, const TDriver& drive) {
    TOutcome outcome;
    TestSupport::TRandomBattleOptions options;
    options.Seed = seed;
    options.PlanLimit = 500;
    options.MaxRounds = 12;
    options.Workers = 1;
    const TestSupport::TRandomBattleResult result =
        TestSupport::PlayRandomBattle(options, [&](TBattle& battle) {
            TFightRound round(battle);
            drive(round, outcome);
            EXPECT_EQ(round.Stage(), TFightRound::TStage::Over);
        });
    EXPECT_EQ(result.Fault, "");
    outcome.Digest = result.Digest;
    outcome.Random = result.RandomState;
    return outcome;
}

// Every cast counted, whichever way the round is driven.
void CountCasts(TFightRound& round, TOutcome& outcome, int caster) {
    if (caster >= 0) {
        EXPECT_EQ(round.Caster(), caster);
        EXPECT_NE(round.CastSpell(), nullptr);
        ++outcome.Casts;
    }
}

void AtOnce(TFightRound& round, TOutcome&) {
    round.Play();
}

// As the screen takes them: each step once, in its turn, the reads between them.
void InTurn(TFightRound& round, TOutcome& outcome) {
    round.Start();
    for (int caster = round.NextCaster(); caster >= 0; caster = round.NextCaster()) {
        CountCasts(round, outcome, caster);
        // A failed spell is left as it is, as the screen leaves it: the next caster
        // closes its cast.
        if (round.PayCast()) {
            EXPECT_TRUE(round.CastAwaitsEffect());
            round.ApplyCast();
            EXPECT_EQ(round.Caster(), -1);
        }
        EXPECT_FALSE(round.CastAwaitsEffect());
    }
    round.MoveTargets();
    round.Strikers(true);
    round.ApplyStrikes(true);
    round.Strikers(false);
    round.ApplyStrikes(false);
}

// A driver that asks twice, and asks for later steps before earlier ones.
void Eagerly(TFightRound& round, TOutcome& outcome) {
    round.Start();
    for (int caster = round.NextCaster(); caster >= 0; caster = round.NextCaster()) {
        CountCasts(round, outcome, caster);
        round.PayCast();
        EXPECT_FALSE(round.PayCast()) << "paid twice";
        round.ApplyCast();
        round.ApplyCast();
    }
    round.ApplyStrikes(true);
    round.ApplyStrikes(true);
    round.ApplyStrikes(false);
    round.ApplyStrikes(false);
    round.PlayRest();
}

// Only the last step asked for: every step before it runs first.
void OnlyTheLast(TFightRound& round, TOutcome&) {
    round.Start();
    round.ApplyStrikes(false);
}

class FightRound : public ::testing::Test {
protected:
    FightRound() { TestSupport::AddSampleBestiary(Data); }
    TestSupport::TTestGameData Data;
};

TEST_F(FightRound, HoweverTheStepsAreAskedForTheRoundsEndAlike) {
    int casts = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const TOutcome atOnce = PlayBattle(seed, AtOnce);
        const TOutcome inTurn = PlayBattle(seed, InTurn);
        const TOutcome eagerly = PlayBattle(seed, Eagerly);
        casts += inTurn.Casts;
        EXPECT_EQ(inTurn, atOnce);
        EXPECT_EQ(eagerly, atOnce);
        EXPECT_EQ(eagerly.Casts, inTurn.Casts);
        EXPECT_EQ(PlayBattle(seed, OnlyTheLast), atOnce);
    }
    // Spells were cast at all, or the steps of a cast went untried.
    EXPECT_GT(casts, 0);
}

} // namespace
