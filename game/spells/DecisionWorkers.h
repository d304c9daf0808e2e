// Threads a battle keeps for its decisions from one to the next: starting and ending a
// thread per core at every decision cost more than a short search's own work. Between
// rounds the threads spin a while before they sleep, and the caller spins a while for
// them to finish: a background fight's decisions come a round apart, and waking a
// sleeping thread takes longer than a round.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace GameData {

class TDecisionWorkers {
public:
    TDecisionWorkers() = default;
    TDecisionWorkers(const TDecisionWorkers&) = delete;
    TDecisionWorkers& operator=(const TDecisionWorkers&) = delete;
    ~TDecisionWorkers();

    // Runs task(1) to task(count - 1) at once on kept threads, each on its own, and
    // task(0) on the calling thread; returns when every one has returned. One caller at
    // a time.
    void Run(int count, const std::function<void(int)>& task);

private:
    void Serve(int index, uint64_t seen);

    static constexpr std::chrono::milliseconds IdleSpin{2};
    static constexpr std::chrono::milliseconds FinishSpin{1};

    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FDone;
    const std::function<void(int)>* FTask = nullptr;
    int FCount = 0;                  // the tasks of the current round
    std::atomic<uint64_t> FRound{0}; // counts the rounds handed out
    std::atomic<int> FRunning{0};    // the kept threads still on the current round's tasks
    std::atomic<bool> FEnding{false};
    std::vector<std::thread> FThreads;
};

} // namespace GameData
