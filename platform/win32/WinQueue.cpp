/*
 * Runs the Windows message loop on the desktop's queue. Every read first pumps SDL so its events
 * join the queue. Waits take the queue's post count before a read and block in WaitForInput until
 * that count moves. PostMessage and PostQuitMessage post and then call Wake, so a wait inside SDL
 * ends.
 */
#include "platform/win32/WinQueue.h"

#include "platform/win32/Clock.h"
#include "platform/win32/DesktopState.h"

#include <chrono>

namespace Win32 {

namespace {

TDesktop::TState& State() {
    return CurrentDesktop().State();
}

// Pumps SDL first so that events still waiting in SDL are in the queue before it is searched.
std::optional<MSG> Take(TDesktop::TState& state, HWND window, UINT first, UINT last, bool remove) {
    state.PumpSdl();
    auto msg = state.Queue.Peek(window, first, last, remove);
    if (!msg)
        return std::nullopt;
    if (msg->message == WM_QUIT) {
        // WM_QUIT is stamped with the time and cursor point when it is read.
        msg->time = timeGetTime();
        const std::lock_guard lock(state.Lock);
        msg->pt = state.CursorScreen;
    }
    // Windows moves the thread's key state along as it reads input.
    if (remove)
        state.Keys.Apply(msg->message, msg->wParam, msg->lParam);
    return msg;
}

} // namespace

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT removeFlags) {
    auto& state = State();
    if (!msg || (window && !state.Exists(window)))
        return FALSE;
    const auto taken = Take(state, window, first, last, (removeFlags & PM_REMOVE) != 0);
    if (!taken)
        return FALSE;
    *msg = *taken;
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
    auto& state = State();
    // -1 is returned through BOOL, as Windows does.
    if (!msg || (window && !state.Exists(window)))
        return -1;
    for (;;) {
        // Taken before the search, so a post landing between the search and the wait changes the
        // count and the wait returns at once.
        const uint64_t posted = state.Queue.PostCount();
        if (const auto taken = Take(state, window, first, last, true)) {
            *msg = *taken;
            return taken->message == WM_QUIT ? 0 : 1;
        }
        // Only something new can match the filter.
        while (state.Queue.PostCount() == posted && state.WaitForInput(posted, INFINITE) == 0) {
        }
    }
}

BOOL WaitMessage() {
    auto& state = State();
    for (;;) {
        // Sent messages count: an activation must wake an inactive loop.
        const uint64_t posted = state.Queue.PostCount();
        if (state.PumpSdl() > 0 || state.Queue.HasMessages())
            return TRUE;
        // Repeats until something arrives, so it returns only with work waiting.
        state.WaitForInput(posted, INFINITE);
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask) {
    // Anything but a bare wait on all input is refused.
    if (count != 0 || handles || waitAll || (wakeMask & QS_ALLINPUT) != QS_ALLINPUT)
        return WAIT_FAILED;
    auto& state = State();
    const auto arrived = [&state](uint64_t posted) {
        return state.PumpSdl() > 0 || state.Queue.HasMessages() ||
               state.Queue.PostCount() != posted;
    };
    uint64_t posted = state.Queue.PostCount();
    if (arrived(posted))
        return WAIT_OBJECT_0;
    if (milliseconds == INFINITE)
        return WaitMessage() ? WAIT_OBJECT_0 : WAIT_FAILED;
    bool woken = false;
    SystemClock().Wait(milliseconds, [&](uint32_t wait) {
        using std::chrono::steady_clock;
        const auto end = steady_clock::now() + std::chrono::milliseconds(wait);
        for (;;) {
            // Rounded up, so 0.4 ms left still waits 1 ms instead of ending early.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(end - steady_clock::now()).count();
            if (left <= 0)
                return;
            if (state.WaitForInput(posted, static_cast<uint32_t>(left)) > 0 || arrived(posted)) {
                woken = true;
                return;
            }
            // Taken again so the next wait blocks until a newer post.
            posted = state.Queue.PostCount();
        }
    });
    return woken ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& state = State();
    if (window && !state.Exists(window))
        return FALSE;
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    {
        const std::lock_guard lock(state.Lock);
        msg.pt = state.CursorScreen;
    }
    state.Queue.Post(msg);
    // Comes after the post, so a wait that sees no new count is woken by the pushed event.
    state.Wake();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    auto& state = State();
    state.Queue.PostQuit(exitCode);
    state.Wake();
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg)
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Key messages report TRUE, though no WM_CHAR is queued here.
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT DispatchMessage(const MSG* msg) {
    // Thread messages, which have a null window, have no procedure to call.
    if (!msg || !msg->hwnd)
        return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

} // namespace Win32
