// Waits on other threads' work that usually ends within microseconds: a thread put to
// sleep would take longer to wake than the wait lasts, so it spins a while first.
#pragma once

#include <chrono>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Base {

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

} // namespace Base
