// The pending-action slot and the waits of the worker threads. Workers wake when the
// slot changes, and at least every 10 ms to check for a stop.
#include "engine/core/SpinUntil.h"
#include "game/world/players/Player.h"
#include "game/world/players/ThreadTermination.h"
#include "game/world/scenario/Scenario.h"
#include "platform/win32/Clock.h"

#include <chrono>

namespace GameData {

namespace {

constexpr uint32_t PollMs = 10;
constexpr std::chrono::milliseconds Poll{PollMs};
constexpr std::chrono::microseconds SlotSpin{100};

// Spins a while for the slot to be ready (read under the lock) before the caller sleeps on
// it: a game played without a screen answers most actions within its next frame, sooner
// than a sleeping worker wakes, and a worker that does not sleep costs the main thread no
// call into the system to wake it. The slot is read again at each of its changes only.
template <class TReady>
bool SpinForSlot(std::mutex& lock, const std::atomic<uint32_t>& changes, TReady ready) {
    const auto until = std::chrono::steady_clock::now() + SlotSpin;
    for (;;) {
        const uint32_t seen = changes.load(std::memory_order_acquire);
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (ready())
                return true;
        }
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= left.zero() ||
            !Base::SpinUntil([&] { return changes.load(std::memory_order_acquire) != seen; }, left))
            return false;
    }
}

} // namespace

void TPlayer::NotifySlotChanged() {
    FSlotChanges.fetch_add(1, std::memory_order_release);
    FSlotChanged.notify_all();
}

void TPlayer::CheckStop() const {
    if (StopRequested())
        throw EThreadTermination();
}

bool TPlayer::RefuseEmptyAction(const TPlayerAction& action) {
    if (action.Code != acNone)
        return false;
    // An empty slot reads as "nothing pending": posted, it would leave the poster
    // waiting for an answer that never comes.
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FActionResult = arCannotGoThere;
    }
    NotifySlotChanged();
    return true;
}

void TPlayer::PostAction(bool send, const TPlayerAction& action, uint32_t sender) {
    if (RefuseEmptyAction(action))
        return;
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(FLock);
            if (FPendingAction.Code == acNone) {
                TPeerLink& link = Scenario->Link;
                if (send && link.IsNetworked()) {
                    const TActionMessage message =
                        MakeActionMessage(link.ActionCounter.load(), action);
                    // Sent under the lock, so messages leave in counter order.
                    link.SendToPeers(&message, sizeof(message));
                }
                link.TakeActionNumber();
                FPendingAction = action;
                FPendingSender = sender;
                FActionResult = arPending;
                FEndTurnPosted = FEndTurnPosted || action.Code == acEndTurn;
                return;
            }
        }
        // Only the main thread empties the slot; it cannot wait for itself.
        if (!OnWorkerThread())
            throw ClassLib::Exception("An action is still pending.");
        CheckStop();
        const auto empty = [this] { return FPendingAction.Code == acNone; };
        if (SpinForSlot(FLock, FSlotChanges, empty))
            continue;
        std::unique_lock<std::mutex> guard(FLock);
        FSlotChanged.wait_for(guard, Poll, empty);
    }
}

bool TPlayer::TryPostLocalAction(const TPlayerAction& action) {
    if (RefuseEmptyAction(action))
        return true;
    const std::lock_guard<std::mutex> guard(FLock);
    if (FPendingAction.Code != acNone)
        return false;
    Scenario->Link.TakeActionNumber();
    FPendingAction = action;
    FPendingSender = LocalSender;
    FActionResult = arPending;
    FEndTurnPosted = FEndTurnPosted || action.Code == acEndTurn;
    return true;
}

bool TPlayer::HasPendingAction() const {
    const std::lock_guard<std::mutex> guard(FLock);
    return FPendingAction.Code != acNone;
}

TPlayerAction TPlayer::PendingAction() const {
    const std::lock_guard<std::mutex> guard(FLock);
    return FPendingAction;
}

std::optional<uint32_t> TPlayer::NumberWhenIdle() const {
    // Numbers are taken under this lock, so the count read with an empty slot has no
    // action between it and the slot.
    const std::lock_guard<std::mutex> guard(FLock);
    if (FPendingAction.Code != acNone)
        return std::nullopt;
    return Scenario->Link.ActionCounter.load();
}

TPlayerAction TPlayer::TakeAction(uint32_t* sender) {
    TPlayerAction action;
    {
        const std::lock_guard<std::mutex> guard(FLock);
        action = FPendingAction;
        if (sender)
            *sender = FPendingSender;
        FPendingAction = TPlayerAction();
        FPendingSender = LocalSender;
    }
    // The frame loop asks at every frame: an empty slot did not change, and waking the
    // worker for nothing would cost it a switch of threads each time.
    if (action.Code != acNone)
        NotifySlotChanged();
    return action;
}

void TPlayer::SetActionResult(int32_t result) {
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FActionResult = result;
    }
    NotifySlotChanged();
}

int32_t TPlayer::GetActionResult() const {
    const std::lock_guard<std::mutex> guard(FLock);
    return FActionResult;
}

int32_t TPlayer::WaitForAction() {
    const auto answered = [this] { return FActionResult != arPending; };
    const auto settled = [this] { return !Scenario->IsBusyFlagSet(); };
    SpinForSlot(FLock, FSlotChanges, answered);
    int32_t result = arPending;
    for (;;) {
        CheckStop();
        std::unique_lock<std::mutex> guard(FLock);
        if (FSlotChanged.wait_for(guard, Poll, answered)) {
            result = FActionResult;
            break;
        }
    }
    SpinForSlot(FLock, FSlotChanges, settled);
    for (;;) {
        CheckStop();
        std::unique_lock<std::mutex> guard(FLock);
        if (FSlotChanged.wait_for(guard, Poll, settled))
            return result;
    }
}

void TPlayer::WakeWaits() {
    // Taken once so that a worker between its check and its wait does not miss the call.
    { const std::lock_guard<std::mutex> guard(FLock); }
    NotifySlotChanged();
}

void TPlayer::WaitUntilActionTaken() {
    const auto taken = [this] { return FPendingAction.Code == acNone; };
    SpinForSlot(FLock, FSlotChanges, taken);
    for (;;) {
        CheckStop();
        std::unique_lock<std::mutex> guard(FLock);
        if (FSlotChanged.wait_for(guard, Poll, taken))
            return;
    }
}

} // namespace GameData
