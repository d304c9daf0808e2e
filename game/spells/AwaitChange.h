// Where a decision's threads wait for each other. The waits are short, a few plans' work,
// so a thread put to sleep would take longer to wake than the wait lasted: the threads
// spin a while before they sleep.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace GameData {

// Spins until done() holds, for the given time at most, offering the core to anything else
// that wants it now and then; returns done(). For waits on other threads' few
// microseconds of work, which may have been put aside meanwhile.
template <class TDone>
bool SpinUntil(TDone done, std::chrono::nanoseconds limit) {
    constexpr int ClockCheckInterval = 8;
    constexpr int YieldInterval = 64;
    if (done())
        return true;
    const auto until = std::chrono::steady_clock::now() + limit;
    for (int turn = 1; !done(); ++turn) {
#if defined(__SSE2__)
        _mm_pause();
#endif
        if (turn % YieldInterval == 0)
            std::this_thread::yield();
        if (turn % ClockCheckInterval == 0 && std::chrono::steady_clock::now() > until)
            return done();
    }
    return true;
}

// Spins while the word holds the value, for the given time at most: returns what it holds
// then.
inline uint32_t AwaitOtherThan(const std::atomic<uint32_t>& word, uint32_t value,
                               std::chrono::nanoseconds limit) {
    uint32_t now = value;
    SpinUntil([&] { return (now = word.load(std::memory_order_acquire)) != value; }, limit);
    return now;
}

// Returns once the word no longer holds seen. A short wait spins; a long one sleeps.
inline void AwaitChange(const std::atomic<uint32_t>& word, uint32_t seen) {
    constexpr std::chrono::microseconds SpinTime{500};
    if (!SpinUntil([&] { return word.load(std::memory_order_acquire) != seen; }, SpinTime))
        word.wait(seen, std::memory_order_acquire);
}

} // namespace GameData
