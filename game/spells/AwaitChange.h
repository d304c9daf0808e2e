// Where a decision's threads wait for each other. The waits are short, a few plans' work,
// so a thread put to sleep would take longer to wake than the wait lasted: the threads
// spin a while before they sleep.
#pragma once

#include "engine/core/SpinUntil.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace GameData {

using Base::SpinUntil;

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
