// Where a decision's cores wait for the next foretelling. The waits are short, a few dozen
// plans' work, so a thread put to sleep would take longer to wake than the wait lasted:
// the threads spin a while before they sleep.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace GameData {

// Returns once the word no longer holds seen. A short wait spins, offering the core to
// anything else that wants it now and then; a long one sleeps.
inline void AwaitChange(const std::atomic<uint32_t>& word, uint32_t seen) {
    constexpr std::chrono::microseconds SpinTime{500};
    constexpr int ClockCheckInterval = 64;
    const auto spinUntil = std::chrono::steady_clock::now() + SpinTime;
    for (int turn = 1; word.load(std::memory_order_acquire) == seen; ++turn) {
#if defined(__SSE2__)
        _mm_pause();
#endif
        if (turn % ClockCheckInterval != 0)
            continue;
        // A busy machine may have put the thread waited for aside: the core is offered to it.
        std::this_thread::yield();
        if (std::chrono::steady_clock::now() > spinUntil) {
            word.wait(seen, std::memory_order_acquire);
            return;
        }
    }
}

} // namespace GameData
