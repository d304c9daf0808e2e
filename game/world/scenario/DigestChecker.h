// Compares this machine's state digests at the ends of turns with those its peers
// send. Either side may come first: a peer can be a few ends of turn ahead or behind,
// so each side's digests wait, a bounded number of them, until the other's arrives.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

namespace GameData {

class TDigestChecker {
public:
    // False when a digest of the same end of turn is known from the other side and
    // differs. Thread-safe: remote digests arrive on worker threads.
    bool AddLocal(uint32_t turn, uint32_t playerIndex, uint64_t digest);
    bool AddRemote(uint32_t turn, uint32_t playerIndex, uint64_t digest);
    void Clear();

    // This machine's ends of turn kept for peers behind it; peers' digests kept for
    // ends of turn this machine has yet to reach.
    static constexpr size_t LocalHistory = 32;
    static constexpr size_t PendingLimit = 64;

private:
    struct TEntry {
        uint32_t Turn = 0;
        uint32_t PlayerIndex = 0;
        uint64_t Digest = 0;
    };

    std::mutex FLock;
    std::deque<TEntry> FLocal;
    std::deque<TEntry> FPending; // several peers may send the same end of turn
};

} // namespace GameData
