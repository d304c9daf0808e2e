// The meeting point between a decision's scoring passes. Passes after a wrong
// foretelling are short, a few dozen plans per core, so a thread put to sleep at the
// barrier would take longer to wake than the pass took: the threads spin a while before
// they sleep.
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
        const auto spinUntil = std::chrono::steady_clock::now() + SpinTime;
        for (int turn = 1; FPhase.load(std::memory_order_acquire) == phase; ++turn) {
            Relax();
            if (turn % ClockCheckInterval != 0)
                continue;
            // A busy machine may have put the straggler aside: the core is offered to it.
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() > spinUntil) {
                FPhase.wait(phase, std::memory_order_acquire);
                return;
            }
        }
    }

private:
    static void Relax() {
#if defined(__SSE2__)
        _mm_pause();
#endif
    }

    static constexpr std::chrono::microseconds SpinTime{500};
    static constexpr int ClockCheckInterval = 64;

    const int FCount;
    TCompletion FCompletion;
    std::atomic<int> FArrived{0};
    std::atomic<uint32_t> FPhase{0};
};

} // namespace GameData
