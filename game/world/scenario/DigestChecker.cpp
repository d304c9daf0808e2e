/*
 * Each end of turn is keyed by turn and player index. AddLocal checks its digest against remote
 * ones already waiting, removes them and keeps it in a short history; AddRemote checks against
 * that history or queues the digest, bounded, until the local one comes. A single mutex guards
 * both queues.
 */
#include "game/world/scenario/DigestChecker.h"

namespace GameData {

bool TDigestChecker::AddLocal(uint32_t turn, uint32_t playerIndex, uint64_t digest) {
    const std::lock_guard<std::mutex> guard(FLock);
    bool agree = true;
    for (auto it = FPending.begin(); it != FPending.end();) {
        if (it->Turn == turn && it->PlayerIndex == playerIndex) {
            // Several peers may have sent the same end of turn: all are compared and removed, and
            // one mismatch makes the result false.
            agree = agree && it->Digest == digest;
            it = FPending.erase(it);
        } else {
            ++it;
        }
    }
    FLocal.push_back({turn, playerIndex, digest});
    // Only the last LocalHistory local digests are kept; a remote digest for an older one is
    // queued as if still to come.
    if (FLocal.size() > LocalHistory)
        FLocal.pop_front();
    return agree;
}

bool TDigestChecker::AddRemote(uint32_t turn, uint32_t playerIndex, uint64_t digest) {
    const std::lock_guard<std::mutex> guard(FLock);
    for (const TEntry& entry : FLocal)
        if (entry.Turn == turn && entry.PlayerIndex == playerIndex)
            return entry.Digest == digest;
    // A peer that floods this side with digests of ends of turn never reached costs
    // only its oldest ones.
    FPending.push_back({turn, playerIndex, digest});
    if (FPending.size() > PendingLimit)
        FPending.pop_front();
    return true;
}

void TDigestChecker::Clear() {
    const std::lock_guard<std::mutex> guard(FLock);
    FLocal.clear();
    FPending.clear();
}

} // namespace GameData
