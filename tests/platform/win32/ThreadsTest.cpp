/*
 * Checks that UsableProcessorCount counts the processors in the calling thread's affinity mask,
 * first as set, then narrowed to one processor.
 */
#include "platform/win32/Threads.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace {

// The count follows the processors the thread may use, not the machine's.
TEST(UsableProcessorCountTest, FollowsTheCallingThreadsAffinity) {
    cpu_set_t original;
    CPU_ZERO(&original);
    ASSERT_EQ(::sched_getaffinity(0, sizeof original, &original), 0);
    const int allowed = CPU_COUNT(&original);
    EXPECT_EQ(Win32::UsableProcessorCount(), allowed);
    EXPECT_LE(Win32::UsableProcessorCount(), int(std::thread::hardware_concurrency()));

    int first = 0;
    // Finds the lowest allowed processor; the running thread's mask holds at least one.
    while (!CPU_ISSET(first, &original))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const int counted = Win32::UsableProcessorCount();
    // The original mask is restored before the count is checked, so a failed expectation does not
    // leave the thread pinned.
    ASSERT_EQ(::sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(counted, 1);
}

} // namespace
