#include "game/spells/DecisionWorkers.h"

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
        std::unique_lock lock(FMutex);
        while (int(FThreads.size()) < count - 1) {
            const int index = int(FThreads.size()) + 1;
            // A new thread starts in the current round, so it waits for the next.
            FThreads.emplace_back([this, index, round = FRound] { Serve(index, round); });
        }
        FTask = &task;
        FCount = count;
        FRunning = count - 1;
        ++FRound;
    }
    FWake.notify_all();
    task(0);
    std::unique_lock lock(FMutex);
    FDone.wait(lock, [this] { return FRunning == 0; });
    FTask = nullptr;
}

void TDecisionWorkers::Serve(int index, uint64_t seen) {
    std::unique_lock lock(FMutex);
    for (;;) {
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
        lock.lock();
        if (--FRunning == 0)
            FDone.notify_one();
    }
}

} // namespace GameData
