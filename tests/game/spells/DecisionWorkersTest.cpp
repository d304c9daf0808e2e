// The kept threads run every task of a round at once, round after round, whatever the
// count: the plan search's passes wait on each other, so a task left waiting for a
// thread would hang the decision.
#include "game/spells/DecisionWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <set>
#include <thread>
#include <vector>

namespace GameData {
namespace {

TEST(DecisionWorkers, EveryTaskOfARoundRunsAtOnceOnItsOwnThread) {
    TDecisionWorkers workers;
    for (const int count : {4, 1, 2, 6, 3, 6}) {
        std::barrier meeting(count);
        std::vector<std::thread::id> ran(static_cast<size_t>(count));
        std::atomic<int> runs{0};
        workers.Run(count, [&](int task) {
            ran[size_t(task)] = std::this_thread::get_id();
            ++runs;
            meeting.arrive_and_wait();
        });
        EXPECT_EQ(runs, count);
        EXPECT_EQ(ran[0], std::this_thread::get_id());
        EXPECT_EQ(std::set<std::thread::id>(ran.begin(), ran.end()).size(), size_t(count));
    }
}

} // namespace
} // namespace GameData
