// Where a decision's threads wait for one another: all of them at the end of the first
// scoring pass, the cores for the next foretelling. The waits are short, a few dozen
// plans' work, so a thread put to sleep would take longer to wake than the wait lasted:
// the threads spin a while before they sleep.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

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

template <class TCompletion>
class TPassBarrier {
public:
    // completion runs on the last thread to arrive, before any of them goes on.
    TPassBarrier(int count, TCompletion completion)
        : FCount(count), FCompletion(std::move(completion)) {}
    TPassBarrier(const TPassBarrier&) = delete;
    TPassBarrier& operator=(const TPassBarrier&) = delete;

    void ArriveAndWait() {
        const uint32_t phase = FPhase.load(std::memory_order_acquire);
        if (FArrived.fetch_add(1, std::memory_order_acq_rel) + 1 == FCount) {
            FCompletion();
            FArrived.store(0, std::memory_order_relaxed);
            FPhase.store(phase + 1, std::memory_order_release);
            FPhase.notify_all();
            return;
        }
        AwaitChange(FPhase, phase);
    }

private:
    const int FCount;
    TCompletion FCompletion;
    std::atomic<int> FArrived{0};
    std::atomic<uint32_t> FPhase{0};
};

} // namespace GameData
