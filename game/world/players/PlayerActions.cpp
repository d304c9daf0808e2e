// The pending-action slot and the waits of the worker threads. Workers wake when the
// slot changes, and at least every 10 ms to check for a stop.
#include "engine/app/DPFrame.h"
#include "game/world/players/Player.h"
#include "game/world/players/ThreadTermination.h"
#include "game/world/scenario/Scenario.h"
#include "platform/win32/Clock.h"

#include <chrono>

namespace GameData {

namespace {

constexpr uint32_t PollMs = 10;
constexpr std::chrono::milliseconds Poll{PollMs};

} // namespace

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
    FSlotChanged.notify_all();
    return true;
}

void TPlayer::PostAction(bool send, const TPlayerAction& action) {
    if (RefuseEmptyAction(action))
        return;
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(FLock);
            if (FPendingAction.Code == acNone) {
                if (send && Scenario->IsNetworked()) {
                    TActionMessage message;
                    message.Size = sizeof(TActionMessage);
                    message.Type = ActionMessageType;
                    message.Sequence = Scenario->ActionCounter.load();
                    message.Action = action;
                    // Sent under the lock, so messages leave in counter order.
                    Scenario->SendToPeers(&message, sizeof(message));
                }
                Scenario->TakeActionNumber();
                FPendingAction = action;
                FActionResult = arPending;
                FEndTurnPosted = FEndTurnPosted || action.Code == acEndTurn;
                return;
            }
        }
        // Only the main thread empties the slot; it cannot wait for itself.
        if (!OnWorkerThread())
            throw ClassLib::Exception("An action is still pending.");
        CheckStop();
        std::unique_lock<std::mutex> guard(FLock);
        FSlotChanged.wait_for(guard, Poll, [this] { return FPendingAction.Code == acNone; });
    }
}

bool TPlayer::TryPostLocalAction(const TPlayerAction& action) {
    if (RefuseEmptyAction(action))
        return true;
    const std::lock_guard<std::mutex> guard(FLock);
    if (FPendingAction.Code != acNone)
        return false;
    Scenario->TakeActionNumber();
    FPendingAction = action;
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

TPlayerAction TPlayer::TakeAction() {
    TPlayerAction action;
    {
        const std::lock_guard<std::mutex> guard(FLock);
        action = FPendingAction;
        FPendingAction = TPlayerAction();
    }
    // The frame loop asks at every frame: an empty slot did not change, and waking the
    // worker for nothing would cost it a switch of threads each time.
    if (action.Code != acNone)
        FSlotChanged.notify_all();
    return action;
}

void TPlayer::SetActionResult(int32_t result) {
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FActionResult = result;
    }
    FSlotChanged.notify_all();
}

int32_t TPlayer::GetActionResult() const {
    const std::lock_guard<std::mutex> guard(FLock);
    return FActionResult;
}

int32_t TPlayer::WaitForAction() {
    int32_t result = arPending;
    for (;;) {
        CheckStop();
        std::unique_lock<std::mutex> guard(FLock);
        if (FSlotChanged.wait_for(guard, Poll, [this] { return FActionResult != arPending; })) {
            result = FActionResult;
            break;
        }
    }
    for (;;) {
        CheckStop();
        std::unique_lock<std::mutex> guard(FLock);
        if (FSlotChanged.wait_for(guard, Poll, [this] { return !Scenario->IsBusyFlagSet(); }))
            return result;
    }
}

void TPlayer::WakeWaits() {
    // Taken once so that a worker between its check and its wait does not miss the call.
    { const std::lock_guard<std::mutex> guard(FLock); }
    FSlotChanged.notify_all();
}

void TPlayer::WaitUntilActionTaken() {
    for (;;) {
        CheckStop();
        std::unique_lock<std::mutex> guard(FLock);
        if (FSlotChanged.wait_for(guard, Poll, [this] { return FPendingAction.Code == acNone; }))
            return;
    }
}

} // namespace GameData
