// A log of a round's draws steps another state exactly as far as the same draws would
// take it, rolled values included, whose draws depend on the state.
#include "game/spells/DrawLog.h"
#include "game/world/data/Rolls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameData {
namespace {

// A draw of the round: a rolled value, or that many single draws.
struct TDraw {
    bool Roll;
    int Singles;
};

void Draw(Base::TRandomSeed& state, const TDraw& draw, TDrawLog* log) {
    if (draw.Roll) {
        if (log)
            log->Rolls(1);
        RollValue(state, 1000);
        return;
    }
    if (log)
        log->Fixed(draw.Singles);
    for (int i = 0; i < draw.Singles; ++i)
        Base::NextRandom(state);
}

bool Same(const Base::TRandomSeed& a, const Base::TRandomSeed& b) {
    return a.Low == b.Low && a.High == b.High;
}

TEST(DrawLog, StepsAnotherStateAsTheDrawsWould) {
    const std::vector<std::vector<TDraw>> rounds = {
        {},
        {{true, 0}},
        {{false, 1}, {true, 0}, {false, 3}, {true, 0}, {true, 0}},
        {{false, 200}, {false, 200}, {true, 0}, {false, 700}},
    };
    for (size_t r = 0; r < rounds.size(); ++r)
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            Base::TRandomSeed logged{7, 7};
            TDrawLog log;
            for (const TDraw& draw : rounds[r])
                Draw(logged, draw, &log);
            Base::TRandomSeed real{seed, seed * 3};
            Base::TRandomSeed stepped = real;
            for (const TDraw& draw : rounds[r])
                Draw(real, draw, nullptr);
            ASSERT_TRUE(log.StepOver(stepped));
            EXPECT_TRUE(Same(stepped, real)) << "round " << r << ", seed " << seed;
        }
}

TEST(DrawLog, FixedDrawsFoundBetweenTwoStates) {
    Base::TRandomSeed from{3, 9};
    Base::TRandomSeed to = from;
    for (int i = 0; i < 12; ++i)
        Base::NextRandom(to);
    TDrawLog log;
    log.FixedBetween(from, to);
    ASSERT_TRUE(log.StepOver(from));
    EXPECT_TRUE(Same(from, to));
}

// A log that lost track must say so rather than step a wrong distance.
TEST(DrawLog, LostTrackIsNoStep) {
    TDrawLog full;
    for (int i = 0; i < 100; ++i) {
        full.Rolls(1);
        full.Fixed(1);
    }
    TDrawLog unreachable;
    Base::TRandomSeed far{1, 1};
    for (int i = 0; i < 5000; ++i)
        Base::NextRandom(far);
    unreachable.FixedBetween({1, 1}, far);
    for (const TDrawLog* log : {&full, &unreachable}) {
        Base::TRandomSeed state{5, 5};
        EXPECT_FALSE(log->StepOver(state));
    }
}

} // namespace
} // namespace GameData
