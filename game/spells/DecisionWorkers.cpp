#include "game/spells/DecisionWorkers.h"

#include "game/spells/AwaitChange.h"

namespace GameData {

TDecisionWorkers::~TDecisionWorkers() {
    {
        const std::lock_guard lock(FMutex);
        FEnding = true;
    }
    FWake.notify_all();
    for (std::thread& thread : FThreads)
        thread.join();
}

void TDecisionWorkers::Run(int count, const std::function<void(int)>& task) {
    {
        const std::lock_guard lock(FMutex);
        while (int(FThreads.size()) < count - 1) {
            const int index = int(FThreads.size()) + 1;
            // A new thread starts in the current round, so it waits for the next.
            FThreads.emplace_back([this, index, round = FRound.load()] { Serve(index, round); });
        }
        FTask = &task;
        FCount = count;
        FRunning.store(count - 1, std::memory_order_relaxed);
        FRound.fetch_add(1, std::memory_order_release);
    }
    FWake.notify_all();
    task(0);
    const auto finished = [this] { return FRunning.load(std::memory_order_acquire) == 0; };
    SpinUntil(finished, FinishSpin);
    // Returns at once when the spin saw them finish.
    std::unique_lock lock(FMutex);
    FDone.wait(lock, finished);
    FTask = nullptr;
}

void TDecisionWorkers::Serve(int index, uint64_t seen) {
    for (;;) {
        SpinUntil(
            [&] {
                return FEnding.load(std::memory_order_acquire) ||
                       FRound.load(std::memory_order_acquire) != seen;
            },
            IdleSpin);
        std::unique_lock lock(FMutex);
        FWake.wait(lock, [&] { return FEnding || FRound != seen; });
        if (FEnding)
            return;
        // A thread that slept through a round it had no task in joins the latest.
        seen = FRound;
        if (index >= FCount)
            continue;
        const std::function<void(int)>& task = *FTask;
        lock.unlock();
        task(index);
        // The last one out tells the caller, under the lock, so that a caller about to
        // sleep cannot miss it.
        if (FRunning.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            lock.lock();
            FDone.notify_one();
        }
    }
}

} // namespace GameData
